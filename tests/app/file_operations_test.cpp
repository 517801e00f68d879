// Opening and saving through the app, with fake dialogs and real files.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_harness.h"
#include "app/dispatch.h"
#include "app/file_operations.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

TEST(FileOperations, OpenRemovesLeadingByteOrderMarksAndSavesWithoutThem) {
  TempDir dir;
  // Two byte order marks (EF BB BF) in front of the word and one behind it. The leading run goes,
  // six bytes in all, while the last one is ordinary text and has to survive both the load and the
  // save.
  std::string path = dir.write("notas.md", "\xEF\xBB\xBF\xEF\xBB\xBFola\xEF\xBB\xBF");
  AppHarness h(path);
  h.frame();
  EditorApp& app = h.app();
  EXPECT_EQ(app.buffer.text(), "ola\xEF\xBB\xBF");
  // Dropping the marks is not an edit, though the buffer now differs from the file.
  EXPECT_FALSE(app.is_dirty());
  EXPECT_EQ(app.status_text, "Aberto: notas.md");
  EXPECT_EQ(app.settings.recent, std::vector<std::string>{path});
  EXPECT_EQ(app.settings.last_dir, dir.path());
  EXPECT_EQ(h.window.titles.back(), "notas.md — Tintaleaf");
  h.press(Key::S, true);
  EXPECT_EQ(read_file(path), "ola\xEF\xBB\xBF");
  EXPECT_EQ(app.status_text, "Arquivo salvo");
}

TEST(FileOperations, FailedOpenChangesNothing) {
  TempDir dir;
  // The byte FF occurs nowhere in valid UTF-8, so this file can be read but not taken as text.
  std::string bad = dir.write("bad.md", "ok \xFF");
  ASSERT_EQ(::mkfifo((dir / "fila.md").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {bad, "stream did not contain valid UTF-8"},
      {dir.path(), "não é um arquivo comum (é uma pasta)"},
      {dir / "fila.md", "não é um arquivo comum (é um FIFO)"},
      {"/dev/null", "não é um arquivo comum (é um dispositivo)"},
      {dir / "missing.md", "No such file or directory (os error 2)"},
  };
  // A new harness per case, with text typed first, so that a failed open which cleared the buffer,
  // set a path or added a recent file would show.
  for (const auto& c : cases) {
    AppHarness h;
    h.frame();
    h.type("mine");
    open_file(h.app(), c.path);
    EXPECT_EQ(h.app().error_message, "Não foi possível abrir “" + c.path + "”.\n\n" + c.error);
    EXPECT_EQ(h.app().buffer.text(), "mine");
    EXPECT_FALSE(h.app().document.path);
    EXPECT_TRUE(h.app().settings.recent.empty());
  }
}

TEST(FileOperations, MissingStartupFileShowsTheErrorOverAnEmptyDocument) {
  AppHarness h("/nonexistent/start.md");
  h.frame();
  h.frame();
  EXPECT_TRUE(h.app().error_message);
  EXPECT_EQ(h.app().buffer.text(), "");
  EXPECT_NE(h.log().find("Algo deu errado"), nullptr);
  EXPECT_NE(h.log().find("Fechar"), nullptr);
}

TEST(FileOperations, SaveAsAppendsTheExtensionAndRemembersTheFile) {
  TempDir dir;
  AppHarness h;
  h.frame();
  h.type("# Título\n");
  // Nothing here creates the folder sub, and the name has no extension; the save supplies both and
  // ends up at sub/notas.md.
  h.dialogs.save_answers.push_back(dir / "sub/notas");
  h.press(Key::S, true);  // untitled: Save is Save As
  std::string saved = dir / "sub/notas.md";
  EXPECT_EQ(read_file(saved), "# Título\n");
  EXPECT_EQ(h.app().document.path, saved);
  EXPECT_FALSE(h.app().is_dirty());
  EXPECT_EQ(h.app().settings.recent.front(), saved);
  EXPECT_EQ(h.window.titles.back(), "notas.md — Tintaleaf");
  // The next Save As suggests the current name and starts in its folder.
  h.dialogs.save_answers.push_back(std::nullopt);
  // The dialog gives no file this time, but its request is still recorded. It is the second one,
  // after the Save above that had to ask for a name.
  h.press(Key::S, true, true);
  ASSERT_EQ(h.dialogs.save_requests.size(), 2u);
  EXPECT_EQ(h.dialogs.save_requests[1].suggested_name, "notas.md");
  EXPECT_EQ(h.dialogs.save_requests[1].start_dir, dir / "sub");
}

TEST(FileOperations, FailingSaveKeepsTheDocumentDirtyAndSaysWhy) {
  TempDir dir;
  // A directory that is not empty stands where the file should go, so the save cannot put its text
  // there.
  std::filesystem::create_directories(dir / "blocked.md/x");
  AppHarness h;
  h.frame();
  h.type("abc");
  // Setting the path directly makes save() write to it without asking through the dialog.
  h.app().document.path = dir / "blocked.md";
  EXPECT_FALSE(save(h.app()));
  ASSERT_TRUE(h.app().error_message);
  EXPECT_EQ(h.app().error_message->rfind("Não foi possível salvar o arquivo.\n\n", 0), 0u);
  EXPECT_TRUE(h.app().is_dirty());
  std::vector<std::string> left;
  // Whatever the failed save wrote on the way must be gone again; the blocking directory is the
  // one entry left.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"blocked.md"});
}

TEST(FileOperations, SavingOrExportingThroughALinkToAFifoLeavesTheFifo) {
  // A save renamed a new file over whatever the link led to: the FIFO
  // another program read from became a file of text.
  enum How { Save, SaveAs, Export };
  struct Case {
    How how;
    std::string lead;
  } cases[] = {
      {Save, "Não foi possível salvar o arquivo.\n\n"},
      {SaveAs, "Não foi possível salvar em “{link}”.\n\n"},
      {Export, "Não foi possível exportar para “{link}”.\n\n"},
  };
  // By non-const reference, because the link's path, known only once the temporary directory
  // exists, is written into lead below.
  for (Case& c : cases) {
    TempDir dir;
    const std::string fifo = dir / "fila";
    const std::string link = dir / "notas.md";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link's target is relative and resolves beside the link, yet the error is expected to
    // give the full path of the FIFO.
    ASSERT_EQ(::symlink("fila", link.c_str()), 0);
    AppHarness h;
    h.frame();
    h.type("texto");
    if (c.how == Save) {
      h.app().document.path = link;
      EXPECT_FALSE(save(h.app()));
    } else {
      h.dialogs.save_answers.push_back(link);
      h.press(c.how == Export ? Key::X : Key::S, true, true);
    }
    // The placeholder is six characters long. The Save case has none, so find gives npos and its
    // lead stays as it is.
    if (auto at = c.lead.find("{link}"); at != std::string::npos) c.lead.replace(at, 6, link);
    EXPECT_EQ(h.app().error_message, c.lead + "O link leva a “" + fifo +
                                         "”, que não é um arquivo comum (é um FIFO); só um arquivo comum é "
                                         "substituído ao salvar.")
        << c.how;
    struct stat info {};
    // lstat describes the entry itself, without following a link put in its place.
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << c.how;
    EXPECT_TRUE(h.app().is_dirty()) << c.how;
  }
}

TEST(FileOperations, ADroppedFifoIsRefusedInsteadOfWaitedOn) {
  // Opening a FIFO for reading waits for a writer: the window froze for good.
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fila.md").c_str(), 0600), 0);
  AppHarness h;
  h.frame();
  FrameInput drop;
  drop.dropped_files = {dir / "fila.md"};
  h.frame_with(drop);
  // The / binds tighter than the +, so the path is built before the strings are joined.
  EXPECT_EQ(h.app().error_message,
            "Não foi possível abrir “" + dir / "fila.md" + "”.\n\nnão é um arquivo comum (é um FIFO)");
  EXPECT_FALSE(h.app().document.path);
}

TEST(FileOperations, ReopeningTheOpenFileRereadsIt) {
  TempDir dir;
  std::string path = dir.write("a.md", "one");
  AppHarness h(path);
  h.frame();
  // Changed behind the editor's back: the buffer still holds "one", so "two" can come only from
  // reading the file again.
  dir.write("a.md", "two");
  FrameInput drop;
  drop.dropped_files = {path};
  h.frame_with(drop);
  EXPECT_EQ(h.app().buffer.text(), "two");
}

TEST(FileOperations, RecentFilesThatAreGoneArePrunedAtStart) {
  TempDir dir;
  std::string kept = dir.write("kept.md", "");
  AppHarness h;
  // Stored before the first frame, as the settings of an earlier run would be. One of the two
  // recent files does not exist; the other is empty, which does not make it gone.
  h.storage.values["tintaleaf.settings"] =
      "(theme_choice:None,view:Split,recent:[\"/nonexistent/x.md\",\"" + kept + "\"],last_dir:None)";
  h.frame();
  EXPECT_EQ(h.app().settings.recent, std::vector<std::string>{kept});
  h.frame();
  EXPECT_NE(h.log().find("Recentes"), nullptr);
}

TEST(FileOperations, NewClearsPathAndStartsFresh) {
  TempDir dir;
  std::string path = dir.write("a.md", "one");
  AppHarness h(path);
  h.frame();
  reset_document(h.app());
  h.frame();
  EXPECT_FALSE(h.app().document.path);
  EXPECT_EQ(h.app().buffer.text(), "");
  EXPECT_EQ(h.window.titles.back(), "Sem título — Tintaleaf");
  h.press(Key::Z, true);
  EXPECT_EQ(h.app().buffer.text(), "") << "undo does not reach back across New";
}

}  // namespace
}  // namespace tl::test
