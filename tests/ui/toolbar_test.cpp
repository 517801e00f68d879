/*
 * Draws the formatting toolbar and checks its twelve buttons: their order, height, tooltips, the
 * command each one queues, and how they look and behave when disabled. One table gives label,
 * tooltip and format for each button and drives most of the tests. Hovering and clicking run
 * through the widget finder, and the results are read from the widget records, the command queue
 * or the vertices ImGui produced.
 */
#include "ui/toolbar.h"

#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/widget_log.h"
#include "ui_fixture.h"

namespace tl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class ToolbarTest : public UiTest {
 protected:
  WidgetFinder& toolbar(float width = 1180) {
    // The frames run after this method has returned, so the width is captured by value. The view
    // mode is read through `this` and can change between frames.
    return drive([this, width] { in_panel("toolbar", width, [this] { draw_toolbar(view_, context_.fonts(), queue_); }); });
  }
  ViewMode view_ = ViewMode::Split;
};

struct ButtonCase {
  const char* label;
  const char* tooltip;
  FormatKind kind;
};

// The order matters as well: it is the order in which the buttons are expected on the bar.
const ButtonCase kButtons[] = {
    {"B", "Negrito (Ctrl+B)", FormatKind::Bold},
    {"I", "Itálico (Ctrl+I)", FormatKind::Italic},
    {"S", "Riscado", FormatKind::Strikethrough},
    {"<>", "Código inline (Ctrl+Shift+K)", FormatKind::InlineCode},
    {"Link", "Link (Ctrl+K)", FormatKind::Link},
    {"H1", "Título nível 1 (Ctrl+1)", FormatKind::heading(1)},
    {"H2", "Título nível 2 (Ctrl+2)", FormatKind::heading(2)},
    {"H3", "Título nível 3 (Ctrl+3)", FormatKind::heading(3)},
    {"• Lista", "Lista com marcadores (Ctrl+Shift+L)", FormatKind::BulletList},
    {"1. Lista", "Lista numerada", FormatKind::NumberedList},
    {"Citação", "Citação", FormatKind::Quote},
    {"Código", "Bloco de código", FormatKind::CodeBlock},
};

std::vector<std::string> labels_in_order() {
  std::vector<std::string> out;
  for (const ButtonCase& b : kButtons) out.push_back(b.label);
  return out;
}

TEST_F(ToolbarTest, TwelveButtonsInOrderOnOneRowOfEqualHeight) {
  WidgetFinder& ui = toolbar();
  ui.frames(2);
  EXPECT_THAT(ui.log().labels(WidgetKind::Button), ElementsAreArray(labels_in_order()));
  const auto& records = ui.log().records();
  for (const WidgetRecord& r : records) {
    EXPECT_FLOAT_EQ(r.min.y, records[0].min.y) << r.label;
    EXPECT_FLOAT_EQ(r.max.y - r.min.y, 26.0f) << r.label;
  }
}

TEST_F(ToolbarTest, EachButtonQueuesItsFormatAndShowsItsTooltip) {
  WidgetFinder& ui = toolbar();
  ui.frame();
  for (const ButtonCase& b : kButtons) {
    ui.hover(b.label);
    const WidgetRecord* r = ui.find(b.label);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tooltip, b.tooltip) << b.label;

    // Emptied for each button, so that the single command found below comes from this click.
    queue_.clear();
    ASSERT_TRUE(ui.click(b.label));
    ASSERT_EQ(queue_.size(), 1u) << b.label;
    // Gives null when the queued command is of another type, so the type is checked before the
    // format is compared.
    const auto* format = std::get_if<cmd::Format>(&queue_.front());
    ASSERT_NE(format, nullptr) << b.label;
    EXPECT_EQ(format->kind, b.kind) << b.label;
  }
}

TEST_F(ToolbarTest, TwoClicksQueueTwoCommands) {
  WidgetFinder& ui = toolbar();
  ui.frame();
  ui.click("B");
  ui.click("B");
  // Equal commands are not merged, as each click is an action of its own.
  EXPECT_EQ(queue_.size(), 2u);
}

TEST_F(ToolbarTest, StruckLabelHasALineThroughIt) {
  WidgetFinder& ui = toolbar();
  ui.frames(2);
  const WidgetRecord* s = ui.find("S");
  const WidgetRecord* b = ui.find("B");
  ASSERT_TRUE(s && b);
  // The line is a quad of its own on top of the glyph: more vertices in the text colour.
  auto text_vertices = [&](const WidgetRecord& r) {
    int n = 0;
    const ImU32 text = looks_.palette().text;
    // Counts vertices of the text colour inside the record's rectangle, over all draw lists, so
    // the frame and the neighbouring labels do not count.
    for (int l = 0; l < ui.draw_data()->CmdListsCount; ++l)
      for (const ImDrawVert& v : ui.draw_data()->CmdLists[l]->VtxBuffer)
        if (v.col == text && v.pos.x >= r.min.x && v.pos.x <= r.max.x && v.pos.y >= r.min.y && v.pos.y <= r.max.y) ++n;
    return n;
  };
  EXPECT_EQ(text_vertices(*b), 4);  // one glyph
  // Glyph and line are one quad of four vertices each, so 4 + 4 = 8.
  EXPECT_EQ(text_vertices(*s), 8);  // one glyph and the line
}

TEST_F(ToolbarTest, PreviewModeDimsEveryButtonAndQueuesNothing) {
  WidgetFinder& ui = toolbar();
  ui.frame();
  // Taken while the buttons are enabled, to have the full opacity to compare with.
  const std::set<ImU32> enabled_colors = ui.colors_in(*ui.find("Link"));

  view_ = ViewMode::Preview;
  ui.frame();
  EXPECT_THAT(ui.log().labels(WidgetKind::Button), ElementsAreArray(labels_in_order()));  // never hidden
  for (const WidgetRecord& r : ui.log().records()) EXPECT_FALSE(r.enabled) << r.label;
  // Dimmed: the same label drawn with less opacity.
  const std::set<ImU32> dimmed_colors = ui.colors_in(*ui.find("Link"));
  // Without this an empty set would let the loop below pass with nothing compared.
  ASSERT_FALSE(dimmed_colors.empty());
  // The shift leaves just the alpha. It sits in the top byte, so the largest value in the sorted
  // set is also one with the highest alpha.
  for (ImU32 c : dimmed_colors) EXPECT_LT(c >> IM_COL32_A_SHIFT, *enabled_colors.rbegin() >> IM_COL32_A_SHIFT);

  for (const ButtonCase& b : kButtons) {
    ui.hover(b.label);
    EXPECT_EQ(ui.find(b.label)->tooltip, "") << b.label;
    // The click is aimed at a disabled button; that it had no effect shows in the queue after the
    // loop.
    ui.click(b.label);
  }
  EXPECT_THAT(queue_, IsEmpty());

  // Enabled again in the frame in which the mode changes.
  view_ = ViewMode::Editor;
  // No frame is run between the mode change and the click, so the button must already react in the
  // frames of the click itself.
  ui.click("Citação");
  EXPECT_EQ(queue_.size(), 1u);
}

}  // namespace
}  // namespace tl::test
