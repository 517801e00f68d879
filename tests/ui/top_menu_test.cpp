// The top bar's "⋯" menu: where it opens, what it lists, and that each entry
// queues its command, from the pointer and from the keyboard.
#include "ui/top_menu.h"

#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/top_bar.h"
#include "ui/widget_log.h"
#include "ui_fixture.h"

namespace tl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the whole bar, since the menu opens from its "⋯" button. Input is one-shot: open_request,
// keys_ and escape_ are cleared during the frame that uses them, so a test sets them again for
// each frame that needs them, while result_ keeps what the latest frame returned.
class TopMenuTest : public UiTest {
 protected:
  WidgetFinder& bar(float width = 1180) {
    return drive([this, width] {
      in_panel("top", width, [this] {
        TopBarState state{.menu = menu_};
        // Cleared after the state is built, so the request counts for one frame and does not open
        // the menu again after it closes.
        menu_.open_request = false;
        result_ = draw_top_bar(state, context_.fonts(), queue_, keys_, escape_);
        keys_.reset();
        escape_ = false;
      });
    });
  }

  TopMenuState menu_;
  std::optional<FocusKeys> keys_;
  bool escape_ = false;
  TopBarResult result_;
};

TEST_F(TopMenuTest, EachEntryClickedQueuesItsCommandAndClosesTheMenu) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Localizar", "Find"},
      {"Substituir", "Replace"},
      {"Ir para a linha", "GoToLine"},
      {"Títulos", "ShowOutline"},
      {"Estatísticas", "ShowStatistics"},
      {"Exportar HTML…", "ExportHtml"},
      {"Exportar PDF…", "ExportPdf"},
      {"Imprimir…", "Print"},
      {"Modo foco", "ToggleFocusMode"},
      {"Modo máquina de escrever", "ToggleTypewriter"},
      {"Verificação ortográfica", "ToggleSpelling"},
      {"Rolagem sincronizada", "ToggleFollow"},
      {"Tela cheia", "ToggleFullscreen"},
      {"Aumentar o zoom", "ZoomIn"},
      {"Diminuir o zoom", "ZoomOut"},
      {"Zoom 100%", "ZoomReset"},
      {"Preferências…", "ShowPreferences"},
      {"Sobre", "ShowAbout"},
  };
  // The menu lists exactly these, in this order.
  std::vector<std::string> labels;
  for (const TopMenuEntry& e : top_menu_entries({})) labels.push_back(e.label);
  // The sizes are compared first so that the loop cannot read past the end of labels.
  ASSERT_EQ(labels.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(labels[i], cases[i].first);

  WidgetFinder& ui = bar();
  ui.frame();
  // Choosing an entry closes the menu, so each round opens it again. The queue is emptied after
  // opening, so that just the entry's command is compared.
  for (const auto& [label, queued] : cases) {
    ASSERT_TRUE(ui.click("⋯"));
    ui.frames(2);
    ASSERT_TRUE(result_.menu_open) << label;
    queue_.clear();
    ASSERT_TRUE(ui.click(label));
    EXPECT_THAT(describe(queue_), ElementsAre(queued)) << label;
    ui.frame();
    EXPECT_FALSE(result_.menu_open) << label;
    // The first entry stands for the whole list: if it is not drawn, the menu is gone.
    EXPECT_EQ(ui.log().find("Localizar"), nullptr) << label;
  }
}

TEST_F(TopMenuTest, StaysInsideTheWindowBelowItsButton) {
  WidgetFinder& ui = bar(1180);
  ui.frame();
  ASSERT_TRUE(ui.click("⋯"));
  ui.frames(2);
  const WidgetRecord* button = ui.find("⋯");
  ASSERT_NE(button, nullptr);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  for (const TopMenuEntry& e : top_menu_entries({})) {
    const WidgetRecord* r = ui.find(e.label);
    ASSERT_NE(r, nullptr) << e.label;
    EXPECT_GE(r->min.y, button->max.y) << e.label;
    EXPECT_LE(r->max.x, display.x) << e.label;
    EXPECT_GE(r->min.x, 0) << e.label;
    EXPECT_LE(r->max.y, display.y) << e.label;
  }
}

TEST_F(TopMenuTest, TheArrowsWalkTheEntriesEnterQueuesEscapeCloses) {
  WidgetFinder& ui = bar();
  menu_.open_request = true;  // F10
  // An empty FocusKeys differs from no value: it tells the bar that the keyboard is in it although
  // no key was pressed.
  keys_ = FocusKeys{};
  ui.frame();
  // From now on the keyboard is in the bar, and so in the open menu.
  for (int i = 0; i < 2; ++i) {
    keys_ = FocusKeys{};
    ui.frame();
  }
  ASSERT_TRUE(result_.menu_open);
  EXPECT_TRUE(ui.log().find("Localizar")->focused);
  // Four steps from Localizar, entry 0, land on Estatísticas, entry 4. The extra frame without a
  // step lets the log show the new focus and moves it no further.
  keys_ = FocusKeys{.step = 4};
  ui.frame();
  keys_ = FocusKeys{};
  ui.frame();
  EXPECT_TRUE(ui.log().find("Estatísticas")->focused);
  EXPECT_FALSE(ui.log().find("Localizar")->focused);
  queue_.clear();
  keys_ = FocusKeys{.activate = true};
  ui.frame();
  EXPECT_THAT(describe(queue_), ElementsAre("ShowStatistics"));
  EXPECT_TRUE(result_.menu_closed);

  // Opened again, Escape closes it and queues nothing.
  menu_.open_request = true;
  for (int i = 0; i < 3; ++i) {
    keys_ = FocusKeys{};
    ui.frame();
  }
  ASSERT_TRUE(result_.menu_open);
  queue_.clear();
  keys_ = FocusKeys{};
  escape_ = true;
  ui.frame();
  // The frame that handles Escape reports both that it used the key and that the menu closed;
  // menu_open is checked a frame later.
  EXPECT_TRUE(result_.escape_used);
  EXPECT_TRUE(result_.menu_closed);
  ui.frame();
  EXPECT_FALSE(result_.menu_open);
  EXPECT_THAT(queue_, IsEmpty());
}

TEST_F(TopMenuTest, SwitchesShowTheirState) {
  // Two switches are on and Tela cheia is left at its default, so the test would notice if every
  // entry were marked alike.
  menu_.focus_mode = true;
  menu_.follow = true;
  WidgetFinder& ui = bar();
  ui.frame();
  ASSERT_TRUE(ui.click("⋯"));
  menu_.focus_mode = true;
  ui.frames(2);
  EXPECT_TRUE(ui.log().find("Modo foco")->selected);
  EXPECT_TRUE(ui.log().find("Rolagem sincronizada")->selected);
  EXPECT_FALSE(ui.log().find("Tela cheia")->selected);
}

}  // namespace
}  // namespace tl::test
