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
// stripes show. Then the top of every row, the header first.
TableGrid grid_of(const TableBlock& table, float width, FontSet& fonts, float zoom) {
  const float table_size = kTableSize * zoom;
  TableGrid g;
  g.widths = table_columns(table, width, fonts, zoom);
  g.lefts.reserve(g.widths.size());
  double x = 0;  // thousands of columns add up; keep the sum exact
  for (float w : g.widths) {
    g.lefts.push_back(static_cast<float>(x));
    x += w + kTableColumnGap;
  }
  g.width = g.widths.empty() ? 0 : static_cast<float>(x - kTableColumnGap + kTableCellPadX);
  if (g.widths.empty()) return g;

  auto row_height = [&](const std::vector<Cell>& row, bool header) {
    float content = 0;
    for (std::size_t c = 0; c < row.size() && c < g.widths.size(); ++c)
      content = std::max(content, runs_height(row[c], header, table_size, g.widths[c], fonts));
    return content + 2 * kTableCellPadY;
  };
  g.row_tops.reserve(table.rows.size() + 2);
  double y = 0;
  g.row_tops.push_back(y);
  y += row_height(table.header, true);
  g.row_tops.push_back(y);
  for (const auto& row : table.rows) {
    y += row_height(row, false);
    g.row_tops.push_back(y);
  }
  return g;
}

// The grid at `width`, from the view cache when it has it. `scratch` holds
// it when there is no cache.
const TableGrid& grid_at(const TableBlock& table, float width, const RichTextEnv& env, TableGrid& scratch) {
  if (env.views) {
    if (const TableGrid* kept = env.views->grid(&table, width)) return *kept;
  }
  TableGrid grid = grid_of(table, width, env.fonts, env.zoom);
  if (env.trace) env.trace->table_rows_visited += grid.row_tops.size() > 0 ? grid.row_tops.size() - 1 : 0;
  if (env.views) return env.views->keep(&table, width, std::move(grid));
  scratch = std::move(grid);
  return scratch;
}

float rows_height(const TableGrid& grid) { return grid.row_tops.empty() ? 0 : static_cast<float>(grid.row_tops.back()); }

// A grid wider than the pane scrolls sideways in a scroll area of its own.
bool scrolls(const TableGrid& grid, float width) { return grid.width - kTableCellPadX > width; }

float scroll_bar_height(const TableGrid& grid, float width) {
  return scrolls(grid, width) ? ImGui::GetStyle().ScrollbarSize : 0.0f;
}

// Draws the grid rows with the grid's top left at `origin`: only the rows
// and cells that fall in the draw list's clip rectangle, found by halving
// the row tops, so a table of thousands of rows and cells costs only what
// shows. Returns the grid's height.
float draw_rows(ImVec2 origin, const TableBlock& table, const TableGrid& grid, const RichTextEnv& env) {
  const ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 clip_min = list->GetClipRectMin();
  const ImVec2 clip_max = list->GetClipRectMax();
  const std::vector<double>& tops = grid.row_tops;
  const std::size_t rows = tops.size() - 1;
  // A point of slack either side: the exact test below is done in floats.
  const double from = static_cast<double>(clip_min.y) - origin.y - 1;
  const double to = static_cast<double>(clip_max.y) - origin.y + 1;
  // The first row whose bottom reaches the clip rectangle.
  std::size_t r = static_cast<std::size_t>(std::lower_bound(tops.begin() + 1, tops.end(), from) - tops.begin()) - 1;
  for (; r < rows && tops[r] <= to; ++r) {
    const float y = origin.y + static_cast<float>(tops[r]);
    const float h = static_cast<float>(tops[r + 1] - tops[r]);
    if (y > clip_max.y || y + h < clip_min.y) continue;
    if (env.trace) ++env.trace->table_rows_visited;
    const bool header = r == 0;
    const std::vector<Cell>& row = header ? table.header : table.rows[r - 1];
    // Odd grid rows are shaded, the header row counting as row 0.
    if (r % 2 == 1)
      env.canvas().fill_rect(ImVec2(origin.x, y), ImVec2(origin.x + grid.width, y + h), env.palette.row_stripe);
    ImGui::PushID(static_cast<int>(r));
    for (std::size_t c = 0; c < row.size() && c < grid.widths.size(); ++c) {
      const float left = origin.x + grid.lefts[c];
      if (left > clip_max.x) break;
      if (left + grid.widths[c] < clip_min.x) continue;
      ImGui::PushID(static_cast<int>(c));
      draw_runs(ImVec2(left, y + kTableCellPadY), grid.widths[c], row[c], header, std::nullopt, kTableSize * env.zoom, env);
      ImGui::PopID();
    }
    ImGui::PopID();
  }
  return rows_height(grid);
}

}  // namespace

std::size_t column_count(const TableBlock& table) {
  std::size_t n = table.header.size();
  for (const auto& row : table.rows) n = std::max(n, row.size());
  return n;
}

std::vector<float> table_columns(const TableBlock& table, float width, FontSet& fonts, float zoom) {
  const float table_size = kTableSize * zoom;
  std::vector<float> natural(column_count(table), 0.0f);
  for (std::size_t c = 0; c < table.header.size(); ++c)
    natural[c] = std::max(natural[c], runs_natural_width(table.header[c], true, table_size, fonts));
  for (const auto& row : table.rows)
    for (std::size_t c = 0; c < row.size(); ++c)
      natural[c] = std::max(natural[c], runs_natural_width(row[c], false, table_size, fonts));
  float gaps = natural.empty() ? 0 : static_cast<float>(natural.size() - 1) * kTableColumnGap;
  return fit_columns(natural, width - gaps, kTableMinColumnWidth);
}

float table_height(const TableBlock& table, float width, FontSet& fonts, float zoom) {
  TableGrid grid = grid_of(table, width, fonts, zoom);
  if (grid.widths.empty()) return 0;
  return rows_height(grid) + scroll_bar_height(grid, width);
}

std::vector<double> table_row_tops(const TableBlock& table, float width, FontSet& fonts, float zoom) {
  return grid_of(table, width, fonts, zoom).row_tops;
}

float draw_table(ImVec2 pos, float width, const TableBlock& table, std::uint32_t ordinal, const RichTextEnv& env) {
  TableGrid scratch;
  const TableGrid& grid = grid_at(table, width, env, scratch);
  if (grid.widths.empty()) return 0;
  ImGui::PushID("table");
  ImGui::PushID(static_cast<int>(ordinal));
  float height = 0;
  if (!scrolls(grid, width)) {
    height = draw_rows(pos, table, grid, env);
  } else {
    const float rows_h = rows_height(grid);
    height = rows_h + scroll_bar_height(grid, width);
    ImGui::SetCursorScreenPos(pos);
    ImGui::SetNextWindowContentSize(ImVec2(grid.width, rows_h));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    bool open = ImGui::BeginChild(ImGui::GetID("grid"), ImVec2(width, height), false,
                                  ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoNav);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (open) {
      // The child window clips the screen already; other surfaces learn it here.
      const ImRect clip = ImGui::GetCurrentWindow()->InnerClipRect;
      env.canvas().push_clip(clip.Min, clip.Max);
      draw_rows(ImGui::GetCursorScreenPos(), table, grid, env);
      env.canvas().pop_clip();
    }
    ImGui::EndChild();
  }
  ImGui::PopID();
  ImGui::PopID();
  return height;
}

}  // namespace tl::preview
