#include "preview/layout/table_view.h"

#include <algorithm>

#include "imgui_internal.h"
#include "preview/layout/column_widths.h"
#include "preview/layout/preview_metrics.h"

namespace tl::preview {
namespace {

// Where the columns go: the content of column c starts `lefts[c]` from the
// table's left edge and is `widths[c]` wide; columns are kTableColumnGap
// apart, and the last one keeps half a gap of room on its right, as the
// stripes show.
struct Grid {
  std::vector<float> widths;
  std::vector<float> lefts;
  float width = 0;  // of the whole grid, stripes included
};

Grid grid_of(const TableBlock& table, float width, FontSet& fonts) {
  Grid g;
  g.widths = table_columns(table, width, fonts);
  g.lefts.reserve(g.widths.size());
  double x = 0;  // thousands of columns add up; keep the sum exact
  for (float w : g.widths) {
    g.lefts.push_back(static_cast<float>(x));
    x += w + kTableColumnGap;
  }
  g.width = g.widths.empty() ? 0 : static_cast<float>(x - kTableColumnGap + kTableCellPadX);
  return g;
}

// A grid wider than the pane scrolls sideways in a scroll area of its own.
bool scrolls(const Grid& grid, float width) { return grid.width - kTableCellPadX > width; }

float row_height(const std::vector<Cell>& row, bool header, const Grid& grid, FontSet& fonts) {
  float content = 0;
  for (std::size_t c = 0; c < row.size() && c < grid.widths.size(); ++c)
    content = std::max(content, runs_height(row[c], header, kTableSize, grid.widths[c], fonts));
  return content + 2 * kTableCellPadY;
}

float rows_height(const TableBlock& table, const Grid& grid, FontSet& fonts) {
  float h = row_height(table.header, true, grid, fonts);
  for (const auto& row : table.rows) h += row_height(row, false, grid, fonts);
  return h;
}

float scroll_bar_height(const Grid& grid, float width) { return scrolls(grid, width) ? ImGui::GetStyle().ScrollbarSize : 0.0f; }

// Draws the grid rows with the grid's top left at `origin`: only the rows
// and cells that fall in the draw list's clip rectangle, so a table of
// thousands of cells costs only what shows. Returns the grid's height.
float draw_rows(ImVec2 origin, const TableBlock& table, const Grid& grid, const RichTextEnv& env) {
  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 clip_min = list->GetClipRectMin();
  const ImVec2 clip_max = list->GetClipRectMax();
  float y = origin.y;
  auto draw_row = [&](const std::vector<Cell>& row, bool header, std::size_t grid_row) {
    const float h = row_height(row, header, grid, env.fonts);
    if (y <= clip_max.y && y + h >= clip_min.y) {
      // Odd grid rows are shaded, the header row counting as row 0.
      if (grid_row % 2 == 1)
        list->AddRectFilled(ImVec2(origin.x, y), ImVec2(origin.x + grid.width, y + h), env.palette.row_stripe);
      ImGui::PushID(static_cast<int>(grid_row));
      for (std::size_t c = 0; c < row.size() && c < grid.widths.size(); ++c) {
        const float left = origin.x + grid.lefts[c];
        if (left > clip_max.x) break;
        if (left + grid.widths[c] < clip_min.x) continue;
        ImGui::PushID(static_cast<int>(c));
        draw_runs(ImVec2(left, y + kTableCellPadY), grid.widths[c], row[c], header, std::nullopt, kTableSize, env);
        ImGui::PopID();
      }
      ImGui::PopID();
    }
    y += h;
  };
  draw_row(table.header, true, 0);
  for (std::size_t r = 0; r < table.rows.size(); ++r) draw_row(table.rows[r], false, r + 1);
  return y - origin.y;
}

}  // namespace

std::size_t column_count(const TableBlock& table) {
  std::size_t n = table.header.size();
  for (const auto& row : table.rows) n = std::max(n, row.size());
  return n;
}

std::vector<float> table_columns(const TableBlock& table, float width, FontSet& fonts) {
  std::vector<float> natural(column_count(table), 0.0f);
  for (std::size_t c = 0; c < table.header.size(); ++c)
    natural[c] = std::max(natural[c], runs_natural_width(table.header[c], true, kTableSize, fonts));
  for (const auto& row : table.rows)
    for (std::size_t c = 0; c < row.size(); ++c)
      natural[c] = std::max(natural[c], runs_natural_width(row[c], false, kTableSize, fonts));
  float gaps = natural.empty() ? 0 : static_cast<float>(natural.size() - 1) * kTableColumnGap;
  return fit_columns(natural, width - gaps, kTableMinColumnWidth);
}

float table_height(const TableBlock& table, float width, FontSet& fonts) {
  Grid grid = grid_of(table, width, fonts);
  if (grid.widths.empty()) return 0;
  return rows_height(table, grid, fonts) + scroll_bar_height(grid, width);
}

float draw_table(ImVec2 pos, float width, const TableBlock& table, std::uint32_t ordinal, const RichTextEnv& env) {
  Grid grid = grid_of(table, width, env.fonts);
  if (grid.widths.empty()) return 0;
  ImGui::PushID("table");
  ImGui::PushID(static_cast<int>(ordinal));
  float height = 0;
  if (!scrolls(grid, width)) {
    height = draw_rows(pos, table, grid, env);
  } else {
    const float rows_h = rows_height(table, grid, env.fonts);
    height = rows_h + scroll_bar_height(grid, width);
    ImGui::SetCursorScreenPos(pos);
    ImGui::SetNextWindowContentSize(ImVec2(grid.width, rows_h));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    bool open = ImGui::BeginChild(ImGui::GetID("grid"), ImVec2(width, height), false,
                                  ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoNav);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (open) draw_rows(ImGui::GetCursorScreenPos(), table, grid, env);
    ImGui::EndChild();
  }
  ImGui::PopID();
  ImGui::PopID();
  return height;
}

}  // namespace tl::preview
