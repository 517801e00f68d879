/*
 * Drives a PictureStore the way frames would: look asks for a picture and reports its state, show
 * asks for pixels at a given size, and begin_frame is called until the store's worker is idle.
 * Because answers come later, the tests ask, settle, then ask again to read the result. A fake
 * texture backend records the textures alive and their first pixels, so nothing is drawn. Real
 * files in temporary folders cover sizes, failures, the memory budget, changes on disk and a
 * change of folder.
 */
#include "pictures/picture_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "pictures/fake_picture_textures.h"
#include "pictures/picture_fixtures.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

using State = PictureView::State;

// Frames until the worker has nothing left (a bound, not a timing).
void settle(PictureStore& store) {
  // At most 5000 rounds with a pause of at least 1 ms each, so a stuck worker fails the test after
  // some five seconds or more. FAIL returns from this function only; the calling test goes on to
  // its next check.
  for (int i = 0; i < 5000; ++i) {
    store.begin_frame();
    if (store.idle()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  FAIL() << "the worker never finished";
}

// The first look puts the request in, and the second reads what the worker found.
PictureView settled_look(PictureStore& store, const std::string& destination) {
  store.look(destination);
  settle(store);
  return store.look(destination);
}

// The store keeps a pointer to textures, so textures is declared first: members are destroyed in
// reverse order, and the store goes before what it points to.
struct Store {
  FakePictureTextures textures;
  PictureStore store;
  explicit Store(std::size_t budget = std::size_t{256} << 20)
      : store(&textures, PictureStoreOptions{.budget_bytes = budget,
                                             .svg_module_paths = {TINTALEAF_SVG_MODULE}}) {}
};

TEST(PictureStore, SizeFirstThenTextureAtTheSizeShown) {
  TempDir dir;
  dir.write("a.png", png_of({400, 200}, {10, 20, 30, 255}));
  Store s;
  s.store.set_document_folder(dir.path());
  EXPECT_EQ(s.store.look("a.png").state, State::Waiting) << "the frame never waits for the file";
  const PictureView sized = settled_look(s.store, "a.png");
  ASSERT_EQ(sized.state, State::Sized);
  EXPECT_EQ(sized.natural, (PixelSize{400, 200}));
  EXPECT_EQ(sized.texture, 0u) << "no pixels before they are shown";

  // This call asks for the pixels and the one after settle picks them up. The size is half the
  // natural one on each side, so the texture must follow the size shown and not the file's.
  s.store.show("a.png", {200, 100});
  settle(s.store);
  const PictureView shown = s.store.show("a.png", {200, 100});
  ASSERT_NE(shown.texture, 0u);
  EXPECT_EQ(shown.texture_size, (PixelSize{200, 100}));
  EXPECT_EQ(s.textures.first_pixels[shown.texture], (std::vector<std::uint8_t>{10, 20, 30, 255}));
}

struct ProblemRow {
  const char* name;
  std::function<std::string(TempDir&)> make;  // the destination
  PictureProblem expected;
};

// Each row prepares its file in the test's folder and returns the destination to ask for. Opening
// a FIFO for plain reading blocks until someone writes to it, and /dev/zero has no end, so both
// must be turned down without reading them as ordinary files.
const ProblemRow kProblems[] = {
    {"Missing", [](TempDir&) { return std::string("nao-existe.png"); }, PictureProblem::NotFound},
    {"Folder", [](TempDir& d) { ::mkdir((d / "pasta.png").c_str(), 0700); return std::string("pasta.png"); },
     PictureProblem::NotFound},
    {"Fifo", [](TempDir& d) { ::mkfifo((d / "fila.png").c_str(), 0600); return std::string("fila.png"); },
     PictureProblem::NotFound},
    {"DevZero", [](TempDir&) { return std::string("/dev/zero"); }, PictureProblem::NotFound},
    {"SymlinkLoop",
     [](TempDir& d) {
       ::symlink((d / "b.png").c_str(), (d / "a.png").c_str());
       ::symlink((d / "a.png").c_str(), (d / "b.png").c_str());
       // Each link names the other, so the path never resolves to a file.
       return std::string("a.png");
     },
     PictureProblem::NotFound},
    {"Unreadable",
     [](TempDir& d) {
       d.write("fechada.png", png_of({4, 4}, {1, 2, 3, 255}));
       ::chmod((d / "fechada.png").c_str(), 0);
       return std::string("fechada.png");
     },
     PictureProblem::NotFound},
    {"NotAPicture", [](TempDir& d) { d.write("texto.png", "# Markdown\n"); return std::string("texto.png"); },
     PictureProblem::Unsupported},
    {"FileTooLong",
     [](TempDir& d) {
       const std::string path = d / "enorme.png";
       write_file(path, png_of({4, 4}, {1, 2, 3, 255}));
       // Stretches a valid PNG to 67108865 bytes, one more than 64 MiB. The header is still good,
       // so only the length can be the reason for the refusal. The added part is a hole, which
       // takes up little or no disk on most file systems.
       EXPECT_EQ(::truncate(path.c_str(), (std::int64_t{64} << 20) + 1), 0);
       return std::string("enorme.png");
     },
     PictureProblem::TooLarge},
    {"TooManyPixels", [](TempDir& d) { d.write("grande.png", png_claiming({100000, 100000})); return std::string("grande.png"); },
     PictureProblem::TooLarge},
    {"Remote", [](TempDir&) { return std::string("https://example.com/a.png"); }, PictureProblem::Remote},
};

class PictureProblems : public testing::TestWithParam<ProblemRow> {};

TEST_P(PictureProblems, KeepThePlaceholderWithTheirReason) {
  TempDir dir;
  const std::string destination = GetParam().make(dir);
  // Permission bits do not stop root from reading, so the expected failure would not happen.
  if (std::string(GetParam().name) == "Unreadable" && geteuid() == 0) GTEST_SKIP() << "root reads any file";
  Store s;
  s.store.set_document_folder(dir.path());
  const PictureView view = settled_look(s.store, destination);
  EXPECT_EQ(view.state, State::Failed);
  EXPECT_EQ(view.problem, GetParam().expected);
  // Showing a picture that failed must not create a texture either.
  s.store.show(destination, {100, 100});
  settle(s.store);
  EXPECT_EQ(s.textures.live.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureProblems, testing::ValuesIn(kProblems),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureStore, RemotePictureIsNeverAskedOfTheWorker) {
  Store s;
  EXPECT_EQ(s.store.look("http://example.com/a.png").state, State::Failed) << "known at once";
  // Checked with no frame in between: a request handed to the worker would still count as work
  // here.
  EXPECT_TRUE(s.store.idle());
}

TEST(PictureStore, TexturesStayWithinTheBudgetTheOldestDrawnLetGo) {
  TempDir dir;
  for (int i = 0; i < 6; ++i) dir.write("p" + std::to_string(i) + ".png", png_of({256, 256}, {1, 2, 3, 255}));
  // Four bytes a pixel make 262144 bytes for each texture. With room for three, drawing p0 to p5
  // in turn must leave p3, p4 and p5.
  const std::size_t one = 256 * 256 * 4;
  Store s(3 * one);  // room for three
  s.store.set_document_folder(dir.path());
  for (int i = 0; i < 6; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    settled_look(s.store, name);
    s.store.show(name, {256, 256});
    settle(s.store);
    // The limit is checked after each picture, not just at the end, so a store that trims late is
    // caught too.
    EXPECT_LE(s.store.texture_bytes(), 3 * one);
  }
  EXPECT_EQ(s.textures.live.size(), 3u);
  EXPECT_NE(s.store.show("p5.png", {256, 256}).texture, 0u) << "the last drawn kept";
  EXPECT_EQ(s.store.look("p0.png").texture, 0u) << "the first drawn let go";
}

TEST(PictureStore, APictureChangedOnDiskIsReadAgainOnCheck) {
  TempDir dir;
  const std::string path = dir.write("a.png", png_of({40, 20}, {1, 2, 3, 255}));
  Store s;
  s.store.set_document_folder(dir.path());
  ASSERT_EQ(settled_look(s.store, "a.png").natural, (PixelSize{40, 20}));
  const std::uint64_t version = s.store.sizes_version();
  // The new picture has other dimensions, so 60 by 30 can only come from reading the file again.
  // The version is compared for being different, not for a particular step.
  write_file(path, png_of({60, 30}, {1, 2, 3, 255}));
  s.store.check_files();
  settle(s.store);
  EXPECT_EQ(settled_look(s.store, "a.png").natural, (PixelSize{60, 30}));
  EXPECT_NE(s.store.sizes_version(), version);
}

TEST(PictureStore, AnotherFolderForgetsEveryPicture) {
  TempDir a, b;
  a.write("x.png", png_of({10, 10}, {1, 2, 3, 255}));
  Store s;
  s.store.set_document_folder(a.path());
  ASSERT_EQ(settled_look(s.store, "x.png").state, State::Sized);
  s.store.set_document_folder(b.path());
  // The name x.png exists only in the first folder. An entry kept by its relative name would still
  // say Sized.
  EXPECT_EQ(settled_look(s.store, "x.png").problem, PictureProblem::NotFound);
}

}  // namespace
}  // namespace tl::test
