// Save As writes a name the save dialog never saw when it adds the ".md":
// replacing a file under that name waits for the user's word.
#include <gtest/gtest.h>

#include "app/app_harness.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

// A harness with a dirty untitled document.
struct Dirty : AppHarness {
  Dirty() {
    frame();
    type("novo");
  }
};

TEST(SaveReplace, AsksOnlyWhenTheAddedExtensionNamesAnExistingFile) {
  struct Case {
    std::string chosen;
    std::vector<std::string> existing;
    std::string written;  // the file that holds the text after Save As
    bool asks;
  } cases[] = {
      {"notas", {"notas.md"}, "notas.md", true},
      {"notas", {}, "notas.md", false},
      {"notas", {"notas"}, "notas.md", false},
      {"notas.md", {"notas.md"}, "notas.md", false},  // the desktop's dialog asked about this name
      {"notas.txt", {"notas.txt", "notas.txt.md"}, "notas.txt", false},
      {".notas", {".notas.md"}, ".notas.md", true},
      {"notas.", {"notas.", "notas..md"}, "notas.", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const std::string& name : c.existing) dir.write(name, "antigo");
    Dirty h;
    h.dialogs.save_answers.push_back(dir / c.chosen);
    h.press(Key::S, true, true);
    h.frame();
    EXPECT_EQ(h.app().replace_question.has_value(), c.asks) << c.chosen;
    EXPECT_EQ(h.log().find("Substituir arquivo?") != nullptr, c.asks) << c.chosen;
    if (c.asks) {
      EXPECT_EQ(read_file(dir / c.written), "antigo") << "nothing written before the answer";
      EXPECT_NE(h.log().find("Já existe um arquivo chamado “" + c.written + "” em “" + dir.path() +
                             "”. Se você substituí-lo, o conteúdo atual dele será perdido."),
                nullptr);
      ASSERT_TRUE(h.click("Substituir"));
    }
    EXPECT_EQ(read_file(dir / c.written), "novo") << c.chosen;
    EXPECT_EQ(h.app().document.path, dir / c.written) << c.chosen;
    EXPECT_EQ(h.app().status_text, "Arquivo salvo") << c.chosen;
    EXPECT_FALSE(h.app().replace_question);
  }
}

TEST(SaveReplace, CancelarOrEscapeReplacesNothing) {
  for (bool escape : {false, true}) {
    TempDir dir;
    dir.write("notas.md", "antigo");
    Dirty h;
    h.dialogs.save_answers.push_back(dir / "notas");
    h.press(Key::S, true, true);
    h.frame();
    // Shortcuts wait while the question is open.
    h.press(Key::S, true);
    EXPECT_EQ(h.dialogs.save_requests.size(), 1u);
    if (escape)
      h.press(Key::Escape);
    else
      ASSERT_TRUE(h.click("Cancelar"));
    EXPECT_FALSE(h.app().replace_question);
    EXPECT_EQ(read_file(dir / "notas.md"), "antigo");
    EXPECT_FALSE(h.app().document.path);
    EXPECT_TRUE(h.app().is_dirty());
  }
}

TEST(SaveReplace, SaveAndContinueGoesOnOnlyAfterTheReplaceIsConfirmed) {
  TempDir dir;
  dir.write("notas.md", "antigo");
  Dirty h;
  h.press(Key::N, true);
  h.frame();
  h.dialogs.save_answers.push_back(dir / "notas");
  ASSERT_TRUE(h.click("Salvar e continuar"));
  EXPECT_TRUE(h.app().pending_action);
  EXPECT_NE(h.log().find("Substituir arquivo?"), nullptr);
  EXPECT_EQ(h.log().find("Alterações não salvas"), nullptr) << "the guard's question waits underneath";
  // Escape answers the question about the file only: the guard still asks.
  h.press(Key::Escape);
  EXPECT_FALSE(h.app().replace_question);
  ASSERT_TRUE(h.app().pending_action);
  EXPECT_EQ(read_file(dir / "notas.md"), "antigo");
  h.frame();
  EXPECT_NE(h.log().find("Alterações não salvas"), nullptr);
  // Asked again and confirmed: the file is written, then the new document starts.
  h.dialogs.save_answers.push_back(dir / "notas");
  ASSERT_TRUE(h.click("Salvar e continuar"));
  h.frame();
  ASSERT_TRUE(h.click("Substituir"));
  EXPECT_EQ(read_file(dir / "notas.md"), "novo");
  EXPECT_FALSE(h.app().pending_action);
  EXPECT_EQ(h.app().buffer.text(), "");
  EXPECT_FALSE(h.app().document.path);
  EXPECT_EQ(h.app().status_text, "Novo documento criado");
}

TEST(SaveReplace, AWindowCloseWaitingOnTheQuestionGoesAheadOnceTheFileIsSaved) {
  TempDir dir;
  dir.write("notas.md", "antigo");
  Dirty h;
  h.dialogs.save_answers.push_back(dir / "notas");
  h.press(Key::S, true, true);
  h.request_close();
  EXPECT_TRUE(h.app().pending_action);
  h.frame();
  ASSERT_TRUE(h.click("Substituir"));
  EXPECT_EQ(read_file(dir / "notas.md"), "novo");
  EXPECT_EQ(h.window.closes, 1);
}

}  // namespace
}  // namespace tl::test
