/*
 * Draws the whole window once per frame: the top panel, the status bar, then the editor, the
 * preview or both in the height left between them. Each bar is measured as it is drawn and its
 * height kept in app.panel_heights, which places the central area in this frame and the status bar
 * in the next. The bars and the preview put what the user asks for into app.queue, while the
 * editor pane publishes the selection and raises text_revision, which the preview reads. In Split
 * the editor therefore has to come first.
 */
#include "app/window_layout.h"

#include <algorithm>

#include "app/editor_app.h"
#include "document/path_parts.h"
#include "document/utf8.h"
#include "imgui.h"
#include "look/font_set.h"
#include "preview/layout/render_preview.h"
#include "ui/status_bar.h"
#include "ui/toolbar.h"
#include "ui/top_bar.h"

namespace tl {
namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse;
constexpr float kColumnGap = 8;

// A full-width bar whose height follows its content.
bool begin_bar(const char* id, float y, float width, ImVec2 padding, ImU32 fill) {
  ImGui::SetNextWindowPos({0, y});
  // Equal least and greatest widths pin the bar to the window's width, while its height is free to
  // follow the content.
  ImGui::SetNextWindowSizeConstraints({width, 0}, {width, 1e6f});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
  return ImGui::Begin(id, nullptr, kPanelFlags | ImGuiWindowFlags_AlwaysAutoResize);
}

// Closes what begin_bar opened, whose one colour and three style variables stay pushed for the
// bar's content. The height is read before End, while the bar is still the current window.
void end_bar(float* height_out) {
  *height_out = ImGui::GetWindowHeight();
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
}

// The framed box of a pane: fill, 1 px border, rounded corners, inner margin.
void begin_pane(const char* id, ImVec2 size, ImU32 fill, ImU32 border, ImVec2 padding) {
  ImGui::PushStyleColor(ImGuiCol_ChildBg, fill);
  ImGui::PushStyleColor(ImGuiCol_Border, border);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
  // The pane itself does not scroll; what is drawn inside it does. The border argument also makes
  // ImGui apply the window padding to a child.
  ImGui::BeginChild(id, size, true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
}

void end_pane() {
  ImGui::EndChild();
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
}

void editor_pane(EditorApp& app, FrameInput& input, ImVec2 size) {
  const Palette& palette = app.looks.palette();
  begin_pane("##editor_pane", size, palette.editor_background, palette.pane_border, {12, 10});
  std::uint64_t before_edits = app.editor.edits();
  TextEditorOptions options;
  options.placeholder = "Escreva seu Markdown aqui…";
  options.input_blocked = app.dialog_open() || app.focus_region != FocusRegion::Text;
  options.min_height = 28 * TextEditor::row_height(kMonoSize);
  app.editor.draw(app.editor_id, app.document.text, input, app.fonts, palette, app.services.clipboard, app.now,
                  options);
  // Goes up by one however many edits the draw made. In Split the preview is drawn afterwards and
  // gets the new number in the same frame.
  if (app.editor.edits() != before_edits) ++app.text_revision;

  // Publish the selection, then apply a requested one (visible next frame).
  if (auto range = app.editor.cursor_range())
    app.selection = Selection{std::min(range->first, range->second), std::max(range->first, range->second)};
  else
    app.selection.reset();
  if (auto request = std::exchange(app.pending_selection, std::nullopt)) {
    // Positions count characters, not bytes, and a request may reach past the text: 5 to 50 in a
    // text of 12 characters becomes 5 to 12.
    std::size_t n = utf8::char_count(app.document.text);
    app.editor.set_cursor_range(app.document.text, std::min(request->first, n), std::min(request->second, n));
  }
  end_pane();
}

void preview_pane(EditorApp& app, FrameInput& input, ImVec2 size, bool caption) {
  const Palette& palette = app.looks.palette();
  begin_pane("##preview_pane", size, palette.panel_background, palette.pane_border, {18, 14});
  if (caption) {
    app.fonts.push(Face::Regular, 10);
    ImGui::PushStyleColor(ImGuiCol_Text, palette.weak_text);
    ImGui::TextUnformatted("PRÉVIA");
    ImGui::PopStyleColor();
    FontSet::pop();
  }
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  // Transparent, so that the pane's own fill shows through the scrolling child.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
  ImGui::BeginChild("##preview_scroll", {0, 0}, false, 0);
  PreviewOptions options;
  options.clipboard = app.services.clipboard;
  options.events = &input.events;
  options.text_revision = app.text_revision;
  std::optional<std::string> clicked_link;
  options.clicked_link = &clicked_link;
  render_preview(app.preview_cache, app.document.text, app.fonts, palette, options);
  // The link becomes a command in the queue and is not opened in the middle of drawing.
  if (clicked_link) app.queue.push_back(cmd::OpenLink{std::move(*clicked_link)});
  ImGui::EndChild();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  end_pane();
}

}  // namespace

void draw_window(EditorApp& app, FrameInput& input) {
  const Palette& palette = app.looks.palette();
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float width = display.x;

  // Top bar panel: the top bar, 4 px, the formatting toolbar.
  begin_bar("##top_panel", 0, width, {10, 7}, palette.bar_background);
  TopBarState top_bar{app.settings.recent, app.settings.view, effective_theme(app.settings),
                  app.system_theme};
  const RegionKeys& keys = app.region_keys;
  const bool in_top_bar = app.focus_region == FocusRegion::TopBar;
  const bool escape_used = draw_top_bar(top_bar, app.fonts, app.queue, in_top_bar ? keys.bar : std::nullopt,
                                        in_top_bar && keys.bar_escape);
  // ImGui has already moved the cursor down by the item spacing; taking that back leaves exactly 4
  // px. With a spacing of 8 and a top bar ending at 32, the cursor goes from 40 to 36.
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + 4);
  draw_toolbar(app.settings.view, app.fonts, app.queue,
               app.focus_region == FocusRegion::Toolbar ? keys.bar : std::nullopt);
  // Escape leaves the bars for the text unless the top bar used it itself. This comes before the
  // editor is drawn, so the focus no longer blocks its input in this same frame.
  if (keys.bar_escape && !escape_used) app.focus_region = FocusRegion::Text;
  end_bar(&app.panel_heights.top);

  // Bottom bar panel: the status bar. Its height is the last frame's.
  float bottom_y = display.y - (app.panel_heights.bottom > 0 ? app.panel_heights.bottom : 28);
  // Before the first measurement 28 px stands in for the height: on a display 600 high the bar
  // starts at 572, and once 31 is measured, at 569.
  begin_bar("##bottom_panel", bottom_y, width, {10, 4}, palette.bar_background);
  const auto& m = app.metrics();
  StatusBarState status;
  status.dirty = m.dirty;
  status.display_name = display_name(app.document);
  if (app.document.path) status.path = path::display(*app.document.path);
  status.counts = m.stats_text;
  if (app.selection) status.caret = m.caret;
  if (app.status_text && app.now < app.status_until) status.message = app.status_text;
  draw_status_bar(status, app.fonts, palette);
  end_bar(&app.panel_heights.bottom);

  // Central area.
  const float top = app.panel_heights.top;
  // Both heights were measured in this frame, so the area meets the bars' sizes exactly. A display
  // lower than the two bars together gives 0, not a negative height.
  const float height = std::max(0.0f, display.y - app.panel_heights.bottom - top);
  ImGui::SetNextWindowPos({0, top});
  ImGui::SetNextWindowSize({width, height});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {10, 8});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, palette.panel_background);
  ImGui::Begin("##central", nullptr, kPanelFlags | ImGuiWindowFlags_NoScrollbar);
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  switch (app.settings.view) {
    case ViewMode::Editor:
      editor_pane(app, input, avail);
      break;
    case ViewMode::Preview:
      preview_pane(app, input, avail, false);
      break;
    case ViewMode::Split: {
      // The gap comes off before halving: 1000 px give two columns of 496 with 8 between them.
      const float column = std::max(0.0f, (avail.x - kColumnGap) / 2);
      editor_pane(app, input, {column, avail.y});
      ImGui::SameLine(0, kColumnGap);
      preview_pane(app, input, {column, avail.y}, true);
      break;
    }
  }
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
}

}  // namespace tl
