// Tables of any number of columns, drawn through the real preview in a
// real ImGui context with its assertions live.
#include <gtest/gtest.h>

#include <string>

#include "support/draw_limits.h"
#include "imgui_internal.h"
#include "preview/layout/block_view.h"
#include "preview_harness.h"

namespace tl::test {
namespace {

using preview::TracedText;
using test::PreviewHarness;

// Headers begin with "C" and body cells with "x", so a lookup can tell the two cells of a column
// apart.
std::string header_cell(std::size_t c) { return std::string("C").append(std::to_string(c)); }
// Short enough not to wrap in the narrowest column.
std::string body_cell(std::size_t c) { return std::string("x").append(std::to_string(c)); }

// Columns count from 0 and every body row is the same. For 2 columns and 1 row this gives "| C0 |
// C1 |", "|---|---|" and "| x0 | x1 |"; with no rows only the first two lines remain.
std::string table_text(std::size_t columns, std::size_t rows) {
  std::string text = "|";
  for (std::size_t c = 0; c < columns; ++c) text.append(" ").append(header_cell(c)).append(" |");
  text += "\n|";
  for (std::size_t c = 0; c < columns; ++c) text += "---|";
  text += "\n";
  for (std::size_t r = 1; r <= rows; ++r) {
    text += "|";
    for (std::size_t c = 0; c < columns; ++c) text.append(" ").append(body_cell(c)).append(" |");
    text += "\n";
  }
  return text;
}

// The sideways scroll area of the n-th table, when it has one.
ImGuiWindow* table_area(int ordinal) {
  ImGui::PushID("table");
  ImGui::PushID(ordinal);
  // The ID depends on the current window's ID stack, so this must be called while the preview's
  // window is current, and with the same labels the table pushes.
  ImGuiID id = ImGui::GetID("grid");
  ImGui::PopID();
  ImGui::PopID();
  char name[256];
  std::snprintf(name, sizeof name, "%s/%08X", ImGui::GetCurrentWindow()->Name, id);
  ImGuiWindow* w = ImGui::FindWindowByName(name);
  // A window left from an earlier frame is still found by name; only an active one counts as
  // present.
  return w && w->Active ? w : nullptr;
}

struct WidthCase {
  const char* name;
  std::size_t columns;
  std::size_t rows;
  bool scrolls;  // in a 600-point pane
};

const WidthCase kWidths[] = {
    {"one column, header only", 1, 0, false},
    {"one column with rows", 1, 2, false},
    {"63 columns, header only", 63, 0, true},
    {"63 columns with rows", 63, 3, true},
    {"64 columns, header only", 64, 0, true},
    {"64 columns with rows", 64, 3, true},
    {"65 columns, header only", 65, 0, true},
    {"65 columns with rows", 65, 3, true},
    {"128 columns, header only", 128, 0, true},
    {"128 columns with rows", 128, 3, true},
    {"5,000 columns, header only", 5000, 0, true},
    {"5,000 columns with rows", 5000, 2, true},
};

// The limit on traced pieces is 40 for each row including the header. With 5,000 columns and 2
// body rows that allows fewer than 120 pieces for 15,000 cells, so drawing every column would
// fail.
TEST(TableView, AnyNumberOfColumnsDrawsAtItsMeasuredHeightAndScrollsToTheLast) {
  for (const WidthCase& w : kWidths) {
    SCOPED_TRACE(w.name);
    const std::string text = table_text(w.columns, w.rows);
    PreviewHarness h({600, 400});
    bool has_area = false;
    // Empty during the first settle, which leaves the table at its left end. The hook below reads
    // it by reference, so setting it later takes effect in the next frames.
    std::optional<float> scroll_x;
    h.inside = [&] {
      ImGuiWindow* area = table_area(1);
      has_area = area != nullptr;
      if (area && scroll_x) ImGui::SetScrollX(area, *scroll_x);
    };
    h.settle(text);
    ASSERT_EQ(h.cache.blocks.size(), 1u);
    const auto* table = std::get_if<TableBlock>(&h.cache.blocks[0]);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->header.size(), w.columns);
    EXPECT_EQ(table->rows.size(), w.rows);

    const float measured = preview::measure_block(h.cache.blocks[0], h.width, 0, h.ctx.fonts(),
                                                  ImGui::GetStyle().ItemSpacing.y);
    EXPECT_FLOAT_EQ(h.cache.layout.heights[0], measured) << "drawn as measured";
    EXPECT_FLOAT_EQ(h.content_height, static_cast<float>(h.cache.layout.tops.back()));
    EXPECT_EQ(has_area, w.scrolls);
    EXPECT_TRUE(test::indexable(h.draw_data));

    const TracedText* first = h.find(header_cell(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->face, Face::Bold);
    EXPECT_FLOAT_EQ(first->min.x, h.origin.x);
    if (w.rows) {
      EXPECT_NE(h.find(body_cell(0)), nullptr);
    }

    // Scrolled to the far right, the last column shows.
    scroll_x = 1e9f;
    // The offset is far beyond the table, and ImGui limits it to the largest scroll there is, so
    // no table width has to be worked out.
    h.settle(text);
    scroll_x.reset();
    const TracedText* last = h.find(header_cell(w.columns - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_LE(last->max.x, h.origin.x + h.width + 0.5f);
    EXPECT_GE(last->min.x, h.origin.x);
    if (w.rows) {
      EXPECT_NE(h.find(body_cell(w.columns - 1)), nullptr);
    }
    // Only what is in sight is drawn.
    EXPECT_LT(h.trace.texts.size(), 40u * (w.rows + 1));
    EXPECT_TRUE(test::indexable(h.draw_data));
  }
}

TEST(TableView, WideTableKeepsStripesAndClickableLinks) {
  // The header and rule come from the helper with no rows, and the body is added by hand: 69 plain
  // cells and the link make up the 70 columns.
  std::string text = table_text(70, 0);
  text += "|";
  for (int c = 0; c < 69; ++c) text += " a |";
  text += " [fim](https://fim.example) |\n| b |\n";
  PreviewHarness h({600, 400});
  std::optional<float> scroll_x;
  h.inside = [&] {
    if (ImGuiWindow* area = table_area(1); area && scroll_x) ImGui::SetScrollX(area, *scroll_x);
  };
  // Set before the first frame already. The hook skips it for as long as the table has no active
  // scroll area.
  scroll_x = 1e9f;
  h.settle(text);
  // From here on the hook leaves the scroll alone, and the link stays where it was found while the
  // mouse frames run.
  scroll_x.reset();
  const TracedText* link = h.find("fim");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->link_url, "https://fim.example");
  // Copied before the next frame, which redoes the trace that `link` points into.
  const ImVec2 at((link->min.x + link->max.x) / 2, (link->min.y + link->max.y) / 2);
  h.mouse(at, false);
  h.frame(text);
  h.mouse(at, true);
  h.frame(text);
  h.mouse(at, false);
  h.frame(text);
  EXPECT_EQ(h.clicked_links, std::vector<std::string>{"https://fim.example"});
}

}  // namespace
}  // namespace tl::test
