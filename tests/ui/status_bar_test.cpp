/*
 * Draws the status bar in a panel of fixed width and checks its texts, colours, sizes and
 * positions through the widget records. Tests fill the state before running frames, and the
 * fixture hands that state to the bar at each frame. The left group holds the name and the place
 * on disk, the right group the optional message and caret and then the counts at the edge.
 */
#include "ui/status_bar.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/widget_log.h"
#include "ui_fixture.h"

namespace tl::test {
namespace {

using ::testing::ElementsAre;

constexpr float kBarWidth = 900;

class StatusBarTest : public UiTest {
 protected:
  WidgetFinder& bar() {
    return drive([this] {
      in_panel("status", kBarWidth, [this] { draw_status_bar(state_, context_.fonts(), looks_.palette()); });
    });
  }
  // The texts left to right.
  static std::vector<std::string> texts(const WidgetLog& log) {
    std::vector<const WidgetRecord*> records;
    for (const WidgetRecord& r : log.records()) records.push_back(&r);
    std::sort(records.begin(), records.end(), [](auto* a, auto* b) { return a->min.x < b->min.x; });
    std::vector<std::string> out;
    for (const WidgetRecord* r : records) out.push_back(r->label);
    return out;
  }

  float height_ = 0;
  // The state of a new document: no path, caret or message is set, and tests add what they need.
  StatusBarState state_{.display_name = "Sem título", .counts = "0 palavras · 0 caracteres · 0 linhas"};
};

TEST_F(StatusBarTest, NewDocumentIsUntitledAndNotOnDisk) {
  WidgetFinder& ui = bar();
  ui.frames(2);
  EXPECT_THAT(texts(ui.log()), ElementsAre("Sem título", "não salvo no disco", "0 palavras · 0 caracteres · 0 linhas"));
  const Palette& palette = looks_.palette();
  const WidgetRecord* name = ui.find("Sem título");
  const WidgetRecord* where = ui.find("não salvo no disco");
  const WidgetRecord* counts = ui.find("0 palavras · 0 caracteres · 0 linhas");
  ASSERT_TRUE(name && where && counts);
  EXPECT_EQ(name->color, palette.weak_text);
  EXPECT_EQ(name->size, 12.0f);
  EXPECT_EQ(where->size, 11.0f);
  EXPECT_EQ(counts->size, 11.0f);
  // The counts stand alone at the right edge.
  EXPECT_NEAR(counts->max.x, kBarWidth - ImGui::GetStyle().WindowPadding.x, 0.5f);
  // One row, items centred on the same line.
  EXPECT_FLOAT_EQ((name->min.y + name->max.y) / 2, (counts->min.y + counts->max.y) / 2);
}

TEST_F(StatusBarTest, DirtySavedDocumentIsMarkedInTheWarningColour) {
  state_.dirty = true;
  state_.display_name = "notas.md";
  state_.path = "/home/ana/notas.md";
  state_.counts = "1 palavras · 1 caracteres · 1 linhas";
  WidgetFinder& ui = bar();
  ui.frames(2);
  // The star and the space are part of the name's label, so a dirty document has to be looked up
  // with them.
  EXPECT_THAT(texts(ui.log()), ElementsAre("* notas.md", "/home/ana/notas.md", "1 palavras · 1 caracteres · 1 linhas"));
  const WidgetRecord* name = ui.find("* notas.md");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->color, looks_.palette().warning_color);
  EXPECT_EQ(ui.find("/home/ana/notas.md")->color, looks_.palette().weak_text);
}

TEST_F(StatusBarTest, RightGroupReadsCountsAtTheEdgeThenCaretThenMessage) {
  state_.counts = "3 palavras · 20 caracteres · 2 linhas";
  // The numbers are shown as they are given, with nothing added: {2, 4} reads "Ln 2, Col 4".
  state_.caret = CaretPosition{2, 4};
  state_.message = "Arquivo salvo";
  WidgetFinder& ui = bar();
  ui.frames(2);
  EXPECT_THAT(texts(ui.log()), ElementsAre("Sem título", "não salvo no disco", "Arquivo salvo", "Ln 2, Col 4",
                                           "3 palavras · 20 caracteres · 2 linhas"));
  const WidgetRecord* message = ui.find("Arquivo salvo");
  const WidgetRecord* caret = ui.find("Ln 2, Col 4");
  const WidgetRecord* counts = ui.find("3 palavras · 20 caracteres · 2 linhas");
  ASSERT_TRUE(message && caret && counts);
  EXPECT_EQ(message->color, looks_.palette().accent);
  EXPECT_EQ(caret->color, looks_.palette().weak_text);
  // Neighbours stand the item spacing apart.
  EXPECT_NEAR(counts->min.x - caret->max.x, 8.0f, 0.5f);
  EXPECT_NEAR(caret->min.x - message->max.x, 8.0f, 0.5f);
}

TEST_F(StatusBarTest, TheBarIsOneRowHigh) {
  WidgetFinder& ui = drive([this] {
    in_panel("status", kBarWidth, [this] {
      const float top = ImGui::GetCursorPosY();
      draw_status_bar(state_, context_.fonts(), looks_.palette());
      // After an item ImGui moves the cursor down by the item's height plus the vertical spacing,
      // so the spacing is taken off to leave the bar's own height. The 12 px expected are the size
      // of the name, its largest text.
      height_ = ImGui::GetCursorPosY() - top - ImGui::GetStyle().ItemSpacing.y;
    });
  });
  ui.frame();
  EXPECT_FLOAT_EQ(height_, 12.0f);
}

}  // namespace
}  // namespace tl::test
