#include "preview/layout/table_view.h"

#include <algorithm>

#include "imgui_internal.h"
#include "preview/layout/column_widths.h"
#include "preview/layout/preview_metrics.h"

namespace tl::preview {
namespace {

float row_height(const std::vector<Cell>& row, bool header, const std::vector<float>& widths, FontSet& fonts) {
  float content = 0;
  for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
    content = std::max(content, runs_height(row[c], header, kTableSize, widths[c], fonts));
  return content + 2 * kTableCellPadY;
}

void draw_row(const std::vector<Cell>& row, int grid_row, bool header, const std::vector<float>& widths,
              const RichTextEnv& env) {
  ImGui::TableNextRow();
  // Odd grid rows are shaded, the header row counting as row 0.
  if (grid_row % 2 == 1) ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, env.palette.row_stripe);
  ImGui::PushID(grid_row);
  for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
    ImGui::TableSetColumnIndex(static_cast<int>(c));
    ImGui::PushID(static_cast<int>(c));
    show_runs(row[c], header, std::nullopt, kTableSize, env, widths[c]);
    ImGui::PopID();
  }
  ImGui::PopID();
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
  std::vector<float> widths = table_columns(table, width, fonts);
  if (widths.empty()) return 0;
  float h = row_height(table.header, true, widths, fonts);
  for (const auto& row : table.rows) h += row_height(row, false, widths, fonts);
  return h;
}

float draw_table(ImVec2 pos, float width, const TableBlock& table, std::uint32_t ordinal, const RichTextEnv& env) {
  std::vector<float> widths = table_columns(table, width, env.fonts);
  if (widths.empty()) return 0;  // ImGui needs at least one column
  ImGui::SetCursorScreenPos(pos);
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(kTableCellPadX, kTableCellPadY));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, ImGui::GetStyle().ItemSpacing.y));
  ImGui::PushID("table");
  ImGui::PushID(static_cast<int>(ordinal));
  float height = 0;
  if (ImGui::BeginTable("grid", static_cast<int>(widths.size()),
                        ImGuiTableFlags_NoHostExtendX | ImGuiTableFlags_NoSavedSettings)) {
    ImGuiTable* t = ImGui::GetCurrentTable();
    for (std::size_t c = 0; c < widths.size(); ++c) {
      ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, widths[c]);
      // ImGui takes a fixed column's width only when the table is first
      // made; the pane's width changes, so set it every frame.
      t->Columns[static_cast<int>(c)].WidthRequest = widths[c];
      t->Columns[static_cast<int>(c)].AutoFitQueue = 0;
    }
    draw_row(table.header, 0, true, widths, env);
    for (std::size_t r = 0; r < table.rows.size(); ++r)
      draw_row(table.rows[r], static_cast<int>(r + 1), false, widths, env);
    ImGui::EndTable();
    height = t->OuterRect.GetHeight();
  }
  ImGui::PopID();
  ImGui::PopID();
  ImGui::PopStyleVar(2);
  return height;
}

}  // namespace tl::preview
