// Spell checking in whole frames: the underline of misspelled words, the
// context menu (suggestions, the personal list, ignoring, the clipboard
// commands), F7 and the preferences kept across a restart.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_harness.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

// Drives the whole editor frame by frame with spell checking on, and judges it by the ranges
// marked wrong, the labels on screen, the drawn waves and the files left on disk. The fixture
// pairs a temporary config folder with an application harness that can be torn down and rebuilt,
// so the folder and the copied storage map are all that pass from one run to the next. Checking
// happens on a worker, so a test must settle after each change to the text or the word lists
// before it reads the underlines. Menu tests go through the right click, which waits for the
// suggestions by itself.
struct SpellHarness {
  TempDir config;
  std::unique_ptr<AppHarness> h;

  explicit SpellHarness(const std::string& text, std::optional<std::vector<std::string>> folders = std::nullopt) {
    restart(text, folders);
  }
  // Plays closing and reopening the editor: the stored values are copied out of the old harness
  // and handed to the new one, while the personal list survives as a file in the config folder. On
  // the first call there is no old harness, so the storage starts empty.
  void restart(const std::string& text, std::optional<std::vector<std::string>> folders = std::nullopt) {
    std::map<std::string, std::string> kept;
    if (h) kept = h->storage.values;
    // Destroys the old harness before the next is built; assigning over it would let both live at
    // once for a moment.
    h.reset();
    h = std::make_unique<AppHarness>();
    h->storage.values = kept;
    h->with_spelling = true;
    // Set before the first frame, as are the storage and the folders, so the start already sees
    // them. The subfolder is not created here: a test that plants a list must make it first.
    app().spelling.personal_path = config / "tintaleaf/palavras.txt";
    if (folders) app().spelling.folders = folders;
    h->frame();
    app().load_text(text);
    settle();
  }
  EditorApp& app() { return h->app(); }
  // Frames until every line is checked.
  void settle() {
    // Each pass draws a frame, lets the worker finish and looks again, since results are taken up
    // by a later frame. The line count guards against an idle worker that has not been given the
    // text yet. With no worker there is nothing to wait for; after 500 passes it gives up without
    // failing.
    for (int i = 0; i < 500; ++i) {
      h->frame();
      if (!app().spelling.worker) return;
      app().spelling.worker->wait_idle();
      if (!spelling_busy(app()) && app().spelling.marks.line_count() > 0) break;
    }
    // One more frame, so that the visible ranges are built from the finished marks.
    h->frame();
  }
  std::vector<std::string> underlined() {
    std::vector<std::string> out;
    // The ranges are half-open byte offsets: in "Uma fraze com erro" the range 4 to 9 gives
    // "fraze". Only visible ones are listed, so the texts in these tests stay short.
    for (const ByteRange& r : app().spelling.visible_wrong)
      out.emplace_back(app().buffer.text().substr(r.begin.value, r.end.value - r.begin.value));
    return out;
  }
  // Right-clicks the character at `index` and waits for the menu.
  void right_click(std::size_t index) {
    auto at = app().editor.screen_position(CharIndex{index});
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_TRUE(at);
    const ImVec2 p{at->x + 3, at->y + 8};
    ImGui::GetIO().MousePos = p;
    h->frame({MouseMove{p.x, p.y}});
    // Press and release come in separate frames, after the move, as a real click would.
    h->frame({MouseButtonEvent{MouseButton::Right, true, p.x, p.y, 1, {}}});
    h->frame({MouseButtonEvent{MouseButton::Right, false, p.x, p.y, 1, {}}});
    settle_menu();
  }
  void settle_menu() {
    // A fixed number of rounds, because the menu has no finished state to ask for: each round lets
    // the worker answer and then draws what it found.
    for (int i = 0; i < 5; ++i) {
      if (app().spelling.worker) app().spelling.worker->wait_idle();
      h->frame();
    }
  }
  bool shows(std::string_view label) { return h->log().find(label) != nullptr; }
  // Wavy underlines in the last frame: their quads are drawn in the error colour.
  std::size_t waves_drawn() {
    const ImDrawData* data = h->draw_data();
    const ImU32 colour = app().looks.palette().error_color;
    // Counts every vertex in the error colour, so anything else drawn in that colour would count
    // as a wave too. Without draw data the loop does not run and the result is 0.
    std::size_t vertices = 0;
    for (int n = 0; data && n < data->CmdListsCount; ++n)
      for (const ImDrawVert& v : data->CmdLists[n]->VtxBuffer) vertices += v.col == colour;
    return vertices / 4;
  }
};

using Words = std::vector<std::string>;

TEST(Spelling, UnderlinesOnlyTheMisspelledWords) {
  // The exact comparison also proves that the code span and the address are skipped, though
  // "codigoo" and "abcz" are no words.
  SpellHarness s("Uma fraze com erro.\nUma frase correta, com `codigoo` e https://exemplo.com/abcz.\n");
  EXPECT_EQ(s.underlined(), Words{"fraze"});
}

TEST(Spelling, ASuggestionReplacesTheWordAsOneUndoStep) {
  SpellHarness s("Uma fraze com erro\n");
  // Character 6 is the "a" of "fraze", which starts at 4.
  s.right_click(6);
  ASSERT_TRUE(s.shows("frase")) << "the suggestions are in the menu";
  EXPECT_TRUE(s.shows("Adicionar ao dicionário"));
  EXPECT_TRUE(s.shows("Ignorar"));
  ASSERT_TRUE(s.h->click("frase"));
  EXPECT_EQ(s.app().buffer.text(), "Uma frase com erro\n");
  s.settle();
  EXPECT_TRUE(s.underlined().empty());
  s.h->press(Key::Z, true);
  EXPECT_EQ(s.app().buffer.text(), "Uma fraze com erro\n") << "one undo brings the word back";
}

TEST(Spelling, TheMenuAppearsOutsideMisspelledWordsWithTheClipboardCommands) {
  SpellHarness s("Uma frase certa\n");
  s.right_click(1);
  EXPECT_FALSE(s.shows("Adicionar ao dicionário"));
  for (const char* label : {"Recortar", "Copiar", "Colar", "Selecionar tudo"}) EXPECT_TRUE(s.shows(label)) << label;
  ASSERT_TRUE(s.h->click("Selecionar tudo"));
  s.h->frame();
  // The text has 16 characters with its line end, so the whole of it is selected, line end
  // included.
  EXPECT_EQ(s.app().selection, (CharSelection{CharIndex{0}, CharIndex{16}}));
  s.right_click(3);  // inside the selection: it stays
  ASSERT_TRUE(s.h->click("Copiar"));
  s.h->frame();
  EXPECT_EQ(s.h->clipboard.clip, "Uma frase certa\n");
}

TEST(Spelling, TheMenuKeyOpensTheMenuAtTheCaret) {
  SpellHarness s("fraze\n");
  // A pending selection takes effect in a frame, so one must pass before the key. Caret 2 lies
  // inside "fraze".
  s.app().pending_selection = CharSelection{CharIndex{2}, CharIndex{2}};
  s.h->frame();
  s.h->press(Key::Menu);
  s.settle_menu();
  EXPECT_TRUE(s.shows("frase"));
  s.h->press(Key::Escape);
  s.h->frame();
  EXPECT_FALSE(s.shows("frase"));
}

TEST(Spelling, AddingAWordRemovesItsUnderlineAndSurvivesARestart) {
  SpellHarness s("O Tintaleaf abre.\n");
  EXPECT_EQ(s.underlined(), Words{"Tintaleaf"});
  s.right_click(4);
  ASSERT_TRUE(s.h->click("Adicionar ao dicionário"));
  s.settle();
  EXPECT_TRUE(s.underlined().empty());
  // Nothing in this test creates the subfolder, so saving the word has to make it along with the
  // file.
  EXPECT_EQ(read_file(s.config / "tintaleaf/palavras.txt"), "Tintaleaf\n");
  s.restart("O Tintaleaf abre.\n");
  EXPECT_TRUE(s.underlined().empty());
}

TEST(Spelling, AddingAWordKeepsTheUsersListAsItWas) {
  // The list used to be written anew from the words that could be read:
  // "São Paulo", the line that is not UTF-8 and the repeated word were gone.
  SpellHarness s("");
  // The first run saved no word, so the folder for the planted list has to be made here.
  ASSERT_EQ(::mkdir((s.config / "tintaleaf").c_str(), 0700), 0);
  const std::string list = s.config / "tintaleaf/palavras.txt";
  // Holds an entry with a space, a line of invalid UTF-8, a repeated word, CRLF line ends and no
  // line end after the last word.
  const std::string mine = "São Paulo\r\nxptoz\r\n\xFF\xFE\r\nxptoz";
  write_file(list, mine);
  s.restart("O Tintaleaf e o xptoz.\n");
  EXPECT_EQ(s.underlined(), Words{"Tintaleaf"}) << "the list's words are known";
  s.right_click(4);
  ASSERT_TRUE(s.h->click("Adicionar ao dicionário"));
  s.settle();
  EXPECT_TRUE(s.underlined().empty());
  // The old bytes stay in front untouched. The last line had no end, so one is added before the
  // new word, and both line ends follow the file's CRLF.
  EXPECT_EQ(read_file(list), mine + "\r\nTintaleaf\r\n");
}

TEST(Spelling, AListThatCannotBeReadIsSaidAndNeverReplaced) {
  SpellHarness s("");
  ASSERT_EQ(::mkdir((s.config / "tintaleaf").c_str(), 0700), 0);
  const std::string list = s.config / "tintaleaf/palavras.txt";
  // Opening a FIFO for reading normally blocks until a writer comes, so a plain read of the list
  // would hang the test.
  ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
  s.restart("O Tintaleaf abre.\n");
  EXPECT_EQ(s.app().status_text, "Não foi possível ler a lista de palavras: não é um arquivo comum (é um FIFO)");
  s.right_click(4);
  ASSERT_TRUE(s.h->click("Adicionar ao dicionário"));
  s.settle();
  EXPECT_EQ(s.app().status_text, "Não foi possível salvar a lista de palavras: não é um arquivo comum (é um FIFO)");
  EXPECT_TRUE(s.underlined().empty()) << "the word still counts until the editor closes";
  struct stat info {};
  // Looks at the path itself: a save that renamed a new file over it would have left a regular
  // file here.
  ASSERT_EQ(::lstat(list.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(Spelling, IgnoringAWordLastsUntilTheEditorCloses) {
  SpellHarness s("Uma xptoz aqui.\n");
  s.right_click(5);
  ASSERT_TRUE(s.h->click("Ignorar"));
  s.settle();
  EXPECT_TRUE(s.underlined().empty());
  // The restart keeps both storage and the config folder, so the word coming back shows that
  // ignoring it was written to neither.
  s.restart("Uma xptoz aqui.\n");
  EXPECT_EQ(s.underlined(), Words{"xptoz"});
}

TEST(Spelling, F7TurnsCheckingOffAndOnAndIsRemembered) {
  SpellHarness s("Uma fraze.\n");
  s.h->press(Key::F7);
  s.settle();
  EXPECT_TRUE(s.underlined().empty());
  // The choice is in storage before any restart, so it does not depend on an orderly close.
  EXPECT_EQ(s.h->storage.values["tintaleaf.spelling"], "enabled=false\n");
  s.restart("Uma fraze.\n");
  EXPECT_TRUE(s.underlined().empty()) << "still off after a restart";
  s.h->press(Key::F7);
  s.settle();
  EXPECT_EQ(s.underlined(), Words{"fraze"});
}

TEST(Spelling, WithoutADictionaryTheFeatureIsOffAndSaysSoOnce) {
  TempDir empty;
  // An empty folder as the only place to search means that no dictionary is found.
  SpellHarness s("Uma fraze.\n", std::vector<std::string>{empty.path()});
  EXPECT_TRUE(s.underlined().empty());
  EXPECT_EQ(s.app().status_text, "Nenhum dicionário encontrado: a verificação ortográfica está desligada");
  s.right_click(5);
  EXPECT_TRUE(s.shows("Colar")) << "the clipboard commands still work";
  EXPECT_FALSE(s.shows("Verificar ortografia"));
}

TEST(Spelling, TypingRechecksTheEditedLine) {
  SpellHarness s("Uma frase.\n");
  EXPECT_TRUE(s.underlined().empty());
  // Position 9 is between "frase" and the full stop, so the text becomes "Uma frase caza." and the
  // new word stands at the caret.
  s.app().pending_selection = CharSelection{CharIndex{9}, CharIndex{9}};
  s.h->frame();
  s.h->type(" caza");
  s.settle();
  EXPECT_EQ(s.underlined(), Words{"caza"});
}

// The check of a word being typed comes back a moment after each key; its
// underline waits until the caret leaves the word or typing pauses, so it
// does not flash on and off while the word is typed.
TEST(Spelling, TheWordBeingTypedIsUnderlinedOnceTheCaretLeavesItOrTypingPauses) {
  struct Row {
    const char* name;
    std::function<void(SpellHarness&)> then;
  };
  // Each row gets a fresh harness and ends the wait in its own way; the steps before and after are
  // the same.
  const Row rows[] = {
      {"typing pauses", [](SpellHarness& s) { s.h->frame({}, SpellingSession::kTypingPause + 0.1); }},
      {"the caret moves away", [](SpellHarness& s) { s.h->press(Key::Home); }},
      {"a space ends the word", [](SpellHarness& s) { s.h->type(" "); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SpellHarness s("Uma frase.\n");
    s.app().pending_selection = CharSelection{CharIndex{9}, CharIndex{9}};
    s.h->frame();
    s.h->type(" caz");
    s.h->type("a");
    for (int i = 0; i < 3; ++i) {  // the check comes back; no time for a pause passes
      s.app().spelling.worker->wait_idle();
      s.h->frame({}, 0.01);
    }
    // The range is already listed as wrong while nothing is drawn, which is why this test counts
    // waves as well as reading the ranges.
    ASSERT_EQ(s.underlined(), Words{"caza"}) << "the check has come back";
    EXPECT_EQ(s.waves_drawn(), 0u) << "the word at the caret is not marked yet";
    row.then(s);
    s.h->frame({}, 0.01);
    EXPECT_GT(s.waves_drawn(), 0u);
  }
}

}  // namespace
}  // namespace tl::test
