// The top bar's menu, the Preferences dialog and the Estatísticas window in
// the running editor: reached by the pointer, by F10, by the F6 cycle and by
// Ctrl+,; a preference changed there is stored under its key and is there
// again after a restart.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/app_harness.h"
#include "settings/preferences.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

// These tests press keys and click labels, then judge the result from three places: the log of
// drawn widgets, the editor's own state and the stored values. The log tells what the frames drew,
// so a change made directly in the state needs a frame before its widgets can be looked up. The
// helpers find the focused widget by its label and walk the open menu with it. With nothing
// focused the label is empty, and with several focused records the last one counts.
std::string focused(const AppHarness& h) {
  std::string label;
  for (const WidgetRecord& r : h.log().records())
    if (r.focused) label = r.label;
  return label;
}

// Presses Down until `label` has the focus in the open menu (at most `limit` times).
bool walk_to(AppHarness& h, const std::string& label, int limit = 20) {
  // The focus is read again after each press, so a label already focused costs no press, and a
  // label the menu lacks ends the walk at the limit instead of looping for ever.
  for (int i = 0; i < limit && focused(h) != label; ++i) h.press(Key::Down);
  return focused(h) == label;
}

// Draws once before the key and twice after it, so that callers can read the menu's entries and
// focus from the log at once.
void open_menu_with_f10(AppHarness& h) {
  h.frame();
  h.press(Key::F10);
  h.frame();
  h.frame();
}

TEST(Menu, F10OpensItWithTheKeyboardInItAndEnterRunsTheEntry) {
  AppHarness h;
  h.type("abc");
  open_menu_with_f10(h);
  ASSERT_NE(h.log().find("Localizar"), nullptr);
  EXPECT_EQ(focused(h), "Localizar");
  ASSERT_TRUE(walk_to(h, "Modo foco"));
  h.press(Key::Enter);
  h.frame();
  EXPECT_TRUE(h.app().preferences.focus_mode);
  // The choice must reach the storage as well as the running state; a switch is stored as "on" or
  // "off".
  EXPECT_EQ(h.storage.values[preference_key("focus_mode")], "on");
  EXPECT_EQ(h.log().find("Localizar"), nullptr) << "a choice closes the menu";
  // The keyboard is back in the text: arrows and letters reach it again.
  h.type("d");
  // The text also shows that the Down and Enter pressed in the menu did not reach it: a leaked
  // Enter would have left a line break before the "d".
  EXPECT_EQ(h.app().buffer.text(), "abcd");
}

TEST(Menu, EscapeClosesItAndGivesTheKeyboardBackToTheText) {
  AppHarness h;
  open_menu_with_f10(h);
  ASSERT_NE(h.log().find("Sobre"), nullptr);
  h.press(Key::Down);  // an arrow in the menu moves nothing in the text
  h.press(Key::Escape);
  h.frame();
  EXPECT_EQ(h.log().find("Sobre"), nullptr);
  // Moving through the entries and leaving with Escape must not run the one that had the focus.
  EXPECT_FALSE(h.app().show_about);
  h.type("x");
  EXPECT_EQ(h.app().buffer.text(), "x");
}

TEST(Menu, TheF6CycleReachesTheButtonAndEnterOpensIt) {
  AppHarness h;
  h.frame();
  h.press(Key::F6);  // the top bar
  // Tabs until the button has the focus, so buttons may be added before it in the bar as long as
  // twelve presses still reach it.
  for (int i = 0; i < 12 && focused(h) != "⋯"; ++i) h.press(Key::Tab);
  ASSERT_EQ(focused(h), "⋯");
  h.press(Key::Enter);
  h.frame();
  h.frame();
  ASSERT_NE(h.log().find("Sobre"), nullptr);
  ASSERT_TRUE(walk_to(h, "Sobre"));
  h.press(Key::Enter);
  h.frame();
  EXPECT_TRUE(h.app().show_about);
}

TEST(Menu, ClickedOpenItTakesTheArrowsToo) {
  AppHarness h;
  h.frame();
  ASSERT_TRUE(h.click("⋯"));
  h.frame();
  ASSERT_NE(h.log().find("Estatísticas"), nullptr);
  ASSERT_TRUE(walk_to(h, "Estatísticas"));
  h.press(Key::Enter);
  h.frame();
  EXPECT_TRUE(h.app().statistics.open);
}

TEST(Preferences, OpensWithCtrlCommaAndFromTheMenu) {
  {
    AppHarness h;
    h.frame();
    // The key and the character it types arrive in the same frame, so the shortcut has to swallow
    // the text input too.
    h.frame({AppHarness::key(Key::Comma, true), TextInput{","}});
    h.frame();
    EXPECT_TRUE(h.app().show_preferences);
    EXPECT_NE(h.log().find("Preferências"), nullptr);
    EXPECT_EQ(h.app().buffer.text(), "") << "the comma Ctrl typed goes with the shortcut";
  }
  {
    AppHarness h;
    h.frame();
    ASSERT_TRUE(h.click("⋯"));
    h.frame();
    ASSERT_TRUE(h.click("Preferências…"));
    h.frame();
    EXPECT_TRUE(h.app().show_preferences);
  }
}

TEST(Preferences, ShowsEveryPreference) {
  AppHarness h;
  h.frame();
  h.app().show_preferences = true;
  h.frame();
  h.frame();
  for (const char* label : {"Colorir o Markdown", "Continuar listas", "Fechar ( [ { e `", "Modo foco",
                            "Máquina de escrever", "Fonte", "Tamanho da fonte", "Largura da linha", "Zoom do texto",
                            "Verificar a ortografia", "Idioma", "Rolagem sincronizada", "Mostrar imagens",
                            "Notas de rodapé e metadados", "Colorir listagens", "Mostrar fórmulas como código", "Reabrir o último"})
    EXPECT_NE(h.log().find(label), nullptr) << label;
  // Every stored preference has its row (spelling, following and zoom are kept by their sessions).
  std::size_t count = 0;
  preference_fields(count);
  // The list above has seventeen labels for thirteen fields: the four extra are zoom, spelling,
  // its language and synchronised scrolling. A new field changes this count even if nobody adds
  // its label above.
  EXPECT_EQ(count, 13u) << "a new preference needs its row in the dialog";
}

TEST(Preferences, TabMovesSpaceTogglesEscapeCloses) {
  AppHarness h;
  h.frame();
  h.frame({AppHarness::key(Key::Comma, true)});
  h.frame();
  h.frame();
  EXPECT_EQ(focused(h), "Colorir o Markdown");
  h.press(Key::Space);
  h.frame();
  EXPECT_FALSE(h.app().preferences.colour_markdown);
  EXPECT_EQ(h.storage.values[preference_key("colour_markdown")], "off");
  h.press(Key::Tab);
  EXPECT_EQ(focused(h), "Continuar listas");
  h.press(Key::Space);
  EXPECT_FALSE(h.app().preferences.continue_lists);
  // Shift+Tab goes back one row, so the next Space turns on again the switch that was turned off
  // first.
  h.press(Key::Tab, false, true);
  EXPECT_EQ(focused(h), "Colorir o Markdown");
  h.press(Key::Space);
  EXPECT_TRUE(h.app().preferences.colour_markdown);
  EXPECT_EQ(h.storage.values[preference_key("colour_markdown")], "on");
  h.press(Key::Escape);
  h.frame();
  EXPECT_FALSE(h.app().show_preferences);
  EXPECT_EQ(h.log().find("Preferências"), nullptr);
  // The count is tested first because operator[] would insert an empty entry for a missing key.
  // The check passes when the key is absent or its text does not mention "colour".
  EXPECT_FALSE(h.storage.values.count("tintaleaf.settings") &&
               h.storage.values["tintaleaf.settings"].find("colour") != std::string::npos)
      << "the settings text keeps its form";
}

TEST(Preferences, SteppersAndChoicesChangeTheirValues) {
  AppHarness h;
  h.frame();
  h.app().show_preferences = true;
  h.frame();
  h.frame();
  // The steppers' "+" buttons, in the order of the rows: font size, line width, zoom.
  ASSERT_TRUE(h.click("+", 0));
  EXPECT_EQ(h.app().preferences.editor_font_size, 15);
  ASSERT_TRUE(h.click("+", 1));
  // One step goes from 0 straight to 40, and one step down returns to 0, so the stepper never
  // stops at a width between them.
  EXPECT_EQ(h.app().preferences.line_width, 40);
  ASSERT_TRUE(h.click("−", 1));
  EXPECT_EQ(h.app().preferences.line_width, 0);
  ASSERT_TRUE(h.click("+", 2));
  // Zoom has a key of its own and is not looked up through preference_key.
  EXPECT_EQ(h.storage.values["tintaleaf.zoom"], "110");
  // The button is labelled with the present font, and clicking it moves to the next choice, hence
  // the different value expected below.
  ASSERT_TRUE(h.click("Monoespaçada"));
  EXPECT_EQ(h.app().preferences.editor_font, "sans-serif");
  EXPECT_EQ(h.storage.values[preference_key("editor_font")], "sans-serif");
  EXPECT_EQ(h.storage.values[preference_key("editor_font_size")], "15");
}

TEST(Preferences, AChangedPreferenceSurvivesARestart) {
  TempDir dir;
  const std::string path = dir.write("notas.md", "# Notas\n");
  std::map<std::string, std::string> stored;
  {
    AppHarness h(path);
    h.frame();
    h.app().show_preferences = true;
    h.frame();
    h.frame();
    ASSERT_TRUE(h.click("Reabrir o último", 1));  // its switch, beside the label
    EXPECT_TRUE(h.app().preferences.reopen_last);
    h.press(Key::Escape);
    h.frame();
    h.app().save_hook(h.storage);  // as the shell does at close
    // Copied after the save hook has written its values, and before the block's end destroys the
    // harness that holds them.
    stored = h.storage.values;
  }
  AppHarness again;  // no file named
  // The values go in after construction but before the first frame, which is when the editor must
  // take up the preference and reopen the file.
  again.storage.values = stored;
  again.frame();
  EXPECT_TRUE(again.app().preferences.reopen_last);
  ASSERT_TRUE(again.app().document.path);
  EXPECT_EQ(*again.app().document.path, path);
  EXPECT_EQ(again.app().buffer.text(), "# Notas\n");

  // Off (the default), the editor starts with an empty document.
  stored[preference_key("reopen_last")] = "off";
  AppHarness plain;
  plain.storage.values = stored;
  plain.frame();
  // Only the switch differs from the restart above; the other stored values are the same, so the
  // switch alone decides.
  EXPECT_FALSE(plain.app().document.path);
}

TEST(Statistics, CountsTheDocumentAndTheSelectionWhenTheWindowOpens) {
  AppHarness h;
  h.type("# Título\n\nUma frase com [um link](https://x.y). Outra.");
  h.frame();
  // The selection counts characters, not bytes: the heading has 8 and the two line breaks make 10,
  // though "í" takes two bytes. The 14 characters of the phrase end at 24. The frame that follows
  // applies the selection before the window opens.
  h.app().pending_selection = CharSelection{CharIndex{10}, CharIndex{24}};  // "Uma frase com "
  h.frame();
  h.frame({AppHarness::key(Key::T, true, true)});
  h.frame();
  ASSERT_TRUE(h.app().statistics.open);
  ASSERT_TRUE(h.app().statistics.document);
  // The seven are Título, Uma, frase, com, um, link and Outra; the heading's mark and the link's
  // address do not count.
  EXPECT_EQ(h.app().statistics.document->words, 7u);
  EXPECT_EQ(h.app().statistics.document->headings, 1u);
  EXPECT_EQ(h.app().statistics.document->links, 1u);
  ASSERT_TRUE(h.app().statistics.selection);
  EXPECT_EQ(h.app().statistics.selection->words, 3u);
  EXPECT_NE(h.log().find("Seleção"), nullptr);
  EXPECT_NE(h.log().find("menos de 1 min"), nullptr);
  h.press(Key::Escape);
  h.frame();
  EXPECT_FALSE(h.app().statistics.open);
}

TEST(Statistics, ALargeDocumentIsCountedOffTheFrame) {
  AppHarness h;
  std::string text;
  while (text.size() < 2 * 1024 * 1024) text += "Uma palavra e outra. ";
  h.app().load_text(text);
  h.frame();
  h.frame({AppHarness::key(Key::T, true, true)});
  // The job must still be pending right after the shortcut's frame, which shows that the frame did
  // not wait for the count.
  EXPECT_TRUE(h.app().statistics.job.valid());
  // Frames are drawn until the result is taken up, with a limit so that a count that never arrives
  // fails the next check instead of hanging.
  for (int i = 0; i < 500 && !h.app().statistics.document; ++i) h.frame();
  ASSERT_TRUE(h.app().statistics.document);
  // The sentence is 21 bytes long and has 4 words. It is added whole, so the division is exact:
  // 99865 copies make 2097165 bytes and 399460 words.
  EXPECT_EQ(h.app().statistics.document->words, text.size() / 21 * 4);
}

}  // namespace
}  // namespace tl::test
