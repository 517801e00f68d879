// Changes other programs make to the open file, through whole frames: the
// watcher's news and the window's focus make the editor look; it reloads,
// asks, or marks the document unsaved, and never mistakes its own saves.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "app/app_harness.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

// The first two are looked for in the status, the last two as headings of a question on screen.
constexpr const char* kReloaded = "Arquivo recarregado: alterado por outro programa";
constexpr const char* kGone = "O arquivo foi apagado ou movido por outro programa";
constexpr const char* kChangedHeading = "O arquivo foi alterado por outro programa";
constexpr const char* kOverwriteHeading = "Substituir as alterações do outro programa?";

// How most programs save: a new file renamed over the old one.
void write_as_another_program(const std::string& path, const std::string& bytes) {
  // The new file is written in the same folder, so the rename replaces the old one in a single
  // step. The path then leads to a different file, and a watch tied to the old file alone would
  // miss the change.
  const std::string temp = path + ".outro";
  write_file(temp, bytes);
  ASSERT_EQ(std::rename(temp.c_str(), path.c_str()), 0);
}

// A harness with notas.md open and the editor focused.
struct OpenFile : AppHarness {
  explicit OpenFile(const std::string& path) : AppHarness(path) {
    frame();
    frame();
  }
  void put_caret(std::size_t at) {
    // The selection is handed over and takes effect in the next frame. It counts characters, not
    // bytes: 7 in "um dois três" is just after "dois".
    app().pending_selection = CharSelection{CharIndex{at}, CharIndex{at}};
    frame();
  }
  bool asks(const char* heading) {
    // Draws a frame first, so that a question just raised has appeared and one just answered is
    // gone. Each call therefore moves the app on by one frame.
    frame();
    return log().find(heading) != nullptr;
  }
};

TEST(OutsideChanges, CleanDocumentReloadsKeepingTheCaretWhereItCan) {
  // The caret stays at its index if the new text is long enough, and otherwise goes to the end: 7
  // stays 7 in the longer text, becomes 2 in "um" and 0 in an empty file.
  const struct {
    const char* name;
    std::string on_disk;
    std::size_t caret, caret_after;
  } cases[] = {
      {"longer text", "um dois três\nquatro cinco\n", 7, 7},
      {"shorter text", "um", 7, 2},
      {"empty file", "", 5, 0},
  };
  // Either signal must be enough by itself, since a watcher may miss a change and a window may
  // keep the focus all along.
  for (bool by_focus : {false, true}) {
    for (const auto& c : cases) {
      TempDir dir;
      const std::string path = dir.write("notas.md", "um dois três\n");
      OpenFile h(path);
      h.put_caret(c.caret);
      write_as_another_program(path, c.on_disk);
      if (by_focus)
        h.focus_gained();
      else
        h.file_news();
      h.frame();
      EditorApp& app = h.app();
      EXPECT_EQ(app.buffer.text(), c.on_disk) << c.name;
      EXPECT_FALSE(app.is_dirty()) << c.name;
      EXPECT_EQ(app.status_text, kReloaded) << c.name;
      EXPECT_EQ(app.selection, (CharSelection{CharIndex{c.caret_after}, CharIndex{c.caret_after}})) << c.name;
      EXPECT_EQ(h.log().find(kChangedHeading), nullptr) << c.name;
      // A reload is one outside replacement: undo brings the old text back.
      h.press(Key::Z, true);
      // The saved text is now the one read from disk, so going back to the old text leaves the
      // document unsaved, although that text was once in the file.
      EXPECT_EQ(app.buffer.text(), "um dois três\n") << c.name;
      EXPECT_TRUE(app.is_dirty()) << c.name;
    }
  }
}

TEST(OutsideChanges, WhatIsNotAnotherProgramsChangeChangesNothing) {
  // Each action gets the real file's path, even when the harness opened it through a link. The
  // last two leave the document dirty on purpose: a change wrongly seen there would raise a
  // question, whereas a clean document would quietly reload the same text.
  const struct {
    const char* name;
    std::function<void(OpenFile&, const std::string&)> act;
  } cases[] = {
      {"our own save", [](OpenFile& h, const std::string&) {
         h.type("meu ");
         h.press(Key::S, true);
       }},
      {"our own save through a link", [](OpenFile& h, const std::string&) {
         h.type("meu ");
         h.press(Key::S, true);
       }},
      {"the same text written again", [](OpenFile& h, const std::string& path) {
         h.type("meu ");
         write_as_another_program(path, "texto\n");
       }},
      {"a permission change", [](OpenFile& h, const std::string& path) {
         h.type("meu ");
         // Changes the file's metadata and not one byte of its contents, so a check that went by
         // metadata alone would take it for a change.
         ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
       }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string path = dir.write("notas.md", "texto\n");
    // The case is recognised by its name, so a case with "link" in its name is opened through the
    // link. The link's target is relative and is resolved from the link's own folder.
    if (std::string(c.name).find("link") != std::string::npos) {
      ASSERT_EQ(::symlink("notas.md", (dir / "atalho.md").c_str()), 0);
      path = dir / "atalho.md";
    }
    OpenFile h(path);
    c.act(h, dir / "notas.md");
    const std::string text(h.app().buffer.text());
    const bool dirty = h.app().is_dirty();
    // A save may leave a status of its own. Cleared here, any status found below comes from the
    // two looks at the file that follow.
    h.app().status_text.reset();
    h.file_news();
    h.focus_gained();
    EXPECT_EQ(h.app().buffer.text(), text) << c.name;
    EXPECT_EQ(h.app().is_dirty(), dirty) << c.name;
    EXPECT_FALSE(h.app().status_text) << c.name;
    EXPECT_FALSE(h.asks(kChangedHeading)) << c.name;
    // Nor does saving afterwards ask.
    h.press(Key::S, true);
    // In the two cases still dirty, this save really writes over a file that another program
    // touched. It must still not ask, because the contents are the ones the editor knows.
    EXPECT_FALSE(h.asks(kOverwriteHeading)) << c.name;
  }
}

TEST(OutsideChanges, DirtyDocumentAsksAndKeepingMineIsNotAskedAgain) {
  // Escape has to mean the same as "Manter o meu", the answer that loses nothing, so both go
  // through the same checks.
  for (bool escape : {false, true}) {
    TempDir dir;
    const std::string path = dir.write("notas.md", "texto\n");
    OpenFile h(path);
    h.type("meu ");
    write_as_another_program(path, "do outro\n");
    h.file_news();
    ASSERT_TRUE(h.asks(kChangedHeading));
    EXPECT_NE(h.log().find("Recarregar"), nullptr);
    EXPECT_EQ(h.window.titles.back(), "* notas.md — Tintaleaf");
    // While the question is open, the editor takes no keys.
    h.type("x");
    EXPECT_EQ(h.app().buffer.text(), "meu texto\n");
    if (escape)
      h.press(Key::Escape);
    else
      ASSERT_TRUE(h.click("Manter o meu"));
    EXPECT_FALSE(h.asks(kChangedHeading));
    EXPECT_EQ(h.app().buffer.text(), "meu texto\n");
    EXPECT_TRUE(h.app().is_dirty());
    // Keeping the text only settles the question; the file keeps the other program's text until
    // the user saves.
    EXPECT_EQ(read_file(path), "do outro\n");
    // The same change is reported twice more. The answered version has to be remembered, or the
    // question would return with every change of focus.
    h.file_news();
    h.focus_gained();
    EXPECT_FALSE(h.asks(kChangedHeading));
    // Having chosen to keep it, saving writes it without asking again.
    h.press(Key::S, true);
    EXPECT_FALSE(h.asks(kOverwriteHeading));
    EXPECT_EQ(read_file(path), "meu texto\n");
    // A later change is a new question.
    h.type("e mais ");
    // The save above left the document clean, and the typing made it dirty again; a clean one
    // would reload without a question.
    write_as_another_program(path, "de novo do outro\n");
    h.file_news();
    EXPECT_TRUE(h.asks(kChangedHeading));
  }
}

TEST(OutsideChanges, DirtyDocumentReloadsWhenTheUserSaysSo) {
  TempDir dir;
  const std::string path = dir.write("notas.md", "texto\n");
  OpenFile h(path);
  h.type("meu ");
  write_as_another_program(path, "do outro\n");
  h.file_news();
  ASSERT_TRUE(h.asks(kChangedHeading));
  ASSERT_TRUE(h.click("Recarregar"));
  EXPECT_FALSE(h.asks(kChangedHeading));
  EXPECT_EQ(h.app().buffer.text(), "do outro\n");
  // Reloading makes the text on disk the saved text, so "meu " is dropped and nothing is left to
  // save.
  EXPECT_FALSE(h.app().is_dirty());
  EXPECT_EQ(h.app().status_text, kReloaded);
}

TEST(OutsideChanges, SavingOverAChangedFileAsksFirst) {
  for (bool anyway : {true, false}) {
    TempDir dir;
    const std::string path = dir.write("notas.md", "texto\n");
    OpenFile h(path);
    h.type("meu ");
    write_as_another_program(path, "do outro\n");  // the watcher has not told yet
    // With no news from the watcher, the save itself has to compare the file with what it last
    // knew.
    h.press(Key::S, true);
    ASSERT_TRUE(h.asks(kOverwriteHeading));
    // Nothing may be written while the question is open.
    EXPECT_EQ(read_file(path), "do outro\n");
    ASSERT_TRUE(h.click(anyway ? "Salvar mesmo assim" : "Cancelar"));
    EXPECT_FALSE(h.asks(kOverwriteHeading));
    EXPECT_EQ(read_file(path), anyway ? "meu texto\n" : "do outro\n");
    // Cancelling leaves both texts as they were: the other program's on disk, the user's in the
    // editor and still unsaved.
    EXPECT_EQ(h.app().is_dirty(), !anyway);
    // The watcher's late news about the change the user answered asks nothing.
    if (anyway) {
      // The overwritten change is already answered and the file now holds the editor's own save,
      // so late news must find nothing new.
      h.file_news();
      EXPECT_FALSE(h.asks(kChangedHeading));
    }
  }
}

TEST(OutsideChanges, TheGuardsSaveWaitsForTheAnswerAndItsActionFollowsOnlyASave) {
  for (bool anyway : {true, false}) {
    TempDir dir;
    const std::string path = dir.write("notas.md", "texto\n");
    OpenFile h(path);
    h.type("meu ");
    write_as_another_program(path, "do outro\n");
    h.press(Key::N, true);
    h.frame();
    // Two questions in a row: the guard's answer starts a save, and the save finds the changed
    // file and asks in turn.
    ASSERT_TRUE(h.click("Salvar e continuar"));
    ASSERT_TRUE(h.asks(kOverwriteHeading));
    // The new document has to wait. If it came now, the typed text would be lost without having
    // been written.
    EXPECT_TRUE(h.app().pending_action);
    ASSERT_TRUE(h.click(anyway ? "Salvar mesmo assim" : "Cancelar"));
    h.frame();
    if (anyway) {
      EXPECT_EQ(read_file(path), "meu texto\n");
      EXPECT_FALSE(h.app().pending_action);
      EXPECT_FALSE(h.app().document.path);  // the new document
    } else {
      EXPECT_EQ(read_file(path), "do outro\n");
      // The save did not happen, so the action is still waiting and the guard is back on screen,
      // where the user can choose again.
      EXPECT_TRUE(h.app().pending_action);
      EXPECT_NE(h.log().find("Alterações não salvas"), nullptr);
      EXPECT_EQ(h.app().buffer.text(), "meu texto\n");
    }
  }
}

TEST(OutsideChanges, AFileDeletedOrMovedAwayLeavesTheDocumentUnsavedUntilSaved) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> act;
  } cases[] = {
      {"deleted", [](const std::string& p) { ASSERT_EQ(::unlink(p.c_str()), 0); }},
      {"moved away", [](const std::string& p) { ASSERT_EQ(std::rename(p.c_str(), (p + ".velho").c_str()), 0); }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.write("notas.md", "texto\n");
    OpenFile h(path);
    c.act(path);
    h.file_news();
    h.frame();
    // The text is unchanged but no longer exists on disk, so this window holds the only copy and
    // must count as unsaved.
    EXPECT_TRUE(h.app().is_dirty()) << c.name;
    EXPECT_EQ(h.app().buffer.text(), "texto\n") << c.name;
    EXPECT_EQ(h.app().status_text, kGone) << c.name;
    EXPECT_EQ(h.window.titles.back(), "* notas.md — Tintaleaf") << c.name;
    // Closing asks, like any unsaved change.
    h.request_close();
    // The close was refused once, to let the guard ask.
    EXPECT_EQ(h.window.cancels, 1) << c.name;
    h.frame();
    // Dismisses the guard opened by the close, so that the save below comes from the document and
    // not from a dialog.
    ASSERT_TRUE(h.click("Cancelar"));
    // Saving writes the file anew, without asking about the other program.
    h.press(Key::S, true);
    EXPECT_FALSE(h.asks(kOverwriteHeading)) << c.name;
    EXPECT_EQ(read_file(path), "texto\n") << c.name;
    EXPECT_FALSE(h.app().is_dirty()) << c.name;
    EXPECT_EQ(h.window.titles.back(), "notas.md — Tintaleaf") << c.name;
  }
}

TEST(OutsideChanges, AFileMovedBackUntouchedIsCleanAgain) {
  TempDir dir;
  const std::string path = dir.write("notas.md", "texto\n");
  OpenFile h(path);
  ASSERT_EQ(std::rename(path.c_str(), (path + ".velho").c_str()), 0);
  h.file_news();
  // Makes sure the loss was noticed, since otherwise the clean state at the end would prove
  // nothing.
  ASSERT_TRUE(h.app().is_dirty());
  ASSERT_EQ(std::rename((path + ".velho").c_str(), path.c_str()), 0);
  // The file is back with the text the editor last knew. The look must clear the unsaved mark and
  // not take the return for a change to ask about.
  h.file_news();
  EXPECT_FALSE(h.app().is_dirty());
}

TEST(OutsideChanges, TheWatcherFollowsTheDocumentsFile) {
  TempDir dir;
  const std::string path = dir.write("notas.md", "texto\n");
  ASSERT_EQ(::symlink("notas.md", (dir / "atalho.md").c_str()), 0);
  OpenFile h(dir / "atalho.md");
  // Both the link and the file it leads to are watched, the link first: the text can change by
  // writing to the one or by pointing the other elsewhere.
  EXPECT_EQ(h.watcher.watched, (std::vector<std::string>{dir / "atalho.md", path}));
  // The answer is queued before the shortcut, because the dialog opens and returns within that key
  // press. The chosen name is a plain file, so one path replaces the two watched before.
  h.dialogs.save_answers.push_back(dir / "outro.md");
  h.press(Key::S, true, true);
  EXPECT_EQ(h.watcher.watched, std::vector<std::string>{dir / "outro.md"});
  // The save left the document clean, so the new one comes without a guard.
  h.press(Key::N, true);
  EXPECT_TRUE(h.watcher.watched.empty());
  // A new document has no file to look at.
  h.file_news();
  h.focus_gained();
  EXPECT_FALSE(h.app().is_dirty());
}

}  // namespace
}  // namespace tl::test
