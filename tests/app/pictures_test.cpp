// The editor's pictures: read from the document's folder while the
// preference is on, never while it is off, and read again when the window
// gains focus after a picture changed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app_harness.h"
#include "settings/preferences.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

// A PNG header is all the store reads for a size: signature, IHDR.
std::string png_header(std::uint32_t w, std::uint32_t h) {
  std::string out("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
  out += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
  return out;
}

PictureView settled(AppHarness& h, const std::string& destination) {
  for (int i = 0; i < 3000; ++i) {
    h.frame();
    PictureStore* store = h.app().pictures.get();
    if (store && store->idle() && store->look(destination).state != PictureView::State::Waiting)
      return store->look(destination);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE() << "the picture never came";
  return {};
}

TEST(EditorPictures, OffNothingIsReadOrMade) {
  TempDir dir;
  dir.write("fig.png", png_header(100, 50));
  const std::string doc = dir.write("notas.md", "![Figura](fig.png)\n");
  AppHarness h(doc);
  h.storage.values[preference_key("show_pictures")] = "off";
  h.start();
  for (int i = 0; i < 10; ++i) h.frame();
  EXPECT_FALSE(h.app().preferences.show_pictures);
  EXPECT_EQ(h.app().pictures, nullptr) << "no store, so no picture file is ever opened";
}

TEST(EditorPictures, OnSizedFromTheDocumentsFolderAndReadAgainOnFocus) {
  TempDir dir;
  const std::string picture = dir.write("fig.png", png_header(100, 50));
  const std::string doc = dir.write("notas.md", "![Figura](fig.png)\n");
  AppHarness h(doc);
  EXPECT_EQ(settled(h, "fig.png").natural, (PixelSize{100, 50}));
  write_file(picture, png_header(300, 120));
  h.focus_gained();
  for (int i = 0; i < 3000 && settled(h, "fig.png").natural != PixelSize{300, 120}; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(settled(h, "fig.png").natural, (PixelSize{300, 120}));
}

}  // namespace
}  // namespace tl::test

namespace tl::test {
namespace {

// The pictures the preview shows are watched, so that one changed by another
// program is read again while the window keeps the focus.
TEST(EditorPictures, ThePicturesInViewAreWatchedAndReadAgainWhenTheyChange) {
  TempDir dir;
  const std::string picture = dir.write("fig.png", png_header(100, 50));
  dir.write("longe.png", png_header(10, 10));
  std::string text = "![Figura](fig.png)\n\n";
  for (int i = 0; i < 400; ++i) text += "Parágrafo " + std::to_string(i) + ".\n\n";
  const std::string doc = dir.write("notas.md", text + "![Longe](longe.png)\n");
  AppHarness h(doc);
  EXPECT_EQ(settled(h, "fig.png").natural, (PixelSize{100, 50}));
  EXPECT_EQ(h.picture_watcher.watched, std::vector<std::string>{picture}) << "the one far below is not in view";

  write_file(picture, png_header(300, 120));
  h.picture_watcher.news = true;
  for (int i = 0; i < 3000 && settled(h, "fig.png").natural != PixelSize{300, 120}; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(settled(h, "fig.png").natural, (PixelSize{300, 120}));

  // Without the preview nothing is in view, and nothing is watched.
  h.press(Key::E, true);  // Split → Preview
  h.press(Key::E, true);  // Preview → Editor
  ASSERT_EQ(h.app().settings.view, ViewMode::Editor);
  h.frame();
  EXPECT_TRUE(h.picture_watcher.watched.empty());
}

// A picture not there yet is watched from its placeholder, and shows once
// another program writes it.
TEST(EditorPictures, AMissingPictureInViewShowsWhenItIsWritten) {
  TempDir dir;
  const std::string doc = dir.write("notas.md", "![Gráfico](grafico.png)\n");
  AppHarness h(doc);
  EXPECT_EQ(settled(h, "grafico.png").state, PictureView::State::Failed);
  EXPECT_EQ(h.picture_watcher.watched, std::vector<std::string>{dir / "grafico.png"});
  dir.write("grafico.png", png_header(64, 32));
  h.picture_watcher.news = true;
  for (int i = 0; i < 3000 && settled(h, "grafico.png").natural != PixelSize{64, 32}; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(settled(h, "grafico.png").natural, (PixelSize{64, 32}));
}

}  // namespace
}  // namespace tl::test
