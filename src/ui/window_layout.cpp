/*
 * Lays out one frame of the window from top to bottom: the command bars, the editor and preview
 * panes, then the status bar. The order carries data: the bars may hand the keyboard back to the
 * text before the editor reads that flag, and the top bar's measured height places the panes in
 * the same frame. The panes fill the published selection and the command queue, and the status bar
 * is asked for its contents last. Both bar heights live with the caller, and the bottom one is
 * used a frame after it was measured. Each begin helper pushes styles that its end helper pops, so
 * they must be called in pairs.
 */
#include "ui/window_layout.h"

#include <algorithm>

#include "document/utf8.h"
#include "preview/layout/render_preview.h"
#include "imgui_internal.h"
#include "ui/access/access_recorder.h"
#include "ui/preview_nodes.h"
#include "ui/toolbar.h"

namespace tl {
namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse;
constexpr float kColumnGap = 8;

// A full-width bar whose height follows its content.
bool begin_bar(const char* id, float y, float width, ImVec2 padding, ImU32 fill) {
  ImGui::SetNextWindowPos({0, y});
  // Equal minimum and maximum widths fix the width, while the height is left free for the
  // automatic sizing to follow the content.
  ImGui::SetNextWindowSizeConstraints({width, 0}, {width, 1e6f});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
  // End is needed even when Begin returns false, so callers may ignore the result but must still
  // call end_bar.
  return ImGui::Begin(id, nullptr, kPanelFlags | ImGuiWindowFlags_AlwaysAutoResize);
}

void end_bar(float* height_out) {
  *height_out = ImGui::GetWindowHeight();
  // The height had to be read before this call, while the bar was still the current window.
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
}

// The framed box of a pane: fill, 1 px border, rounded corners, inner margin.
void begin_pane(const char* id, ImVec2 size, ImU32 fill, ImU32 border, ImVec2 padding) {
  // These styles stay pushed until end_pane, so child windows opened inside the pane inherit them
  // unless they push their own.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, fill);
  ImGui::PushStyleColor(ImGuiCol_Border, border);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
  ImGui::BeginChild(id, size, true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
}

void end_pane() {
  ImGui::EndChild();
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
}

void editor_pane(WindowPanels& panels, FrameInput& input, ImVec2 size) {
  const Palette& palette = panels.palette;
  begin_pane("##editor_pane", size, palette.editor_background, palette.pane_border, {12, 10});
  // Runs before the options are filled in, so changes it makes to the panels, such as the
  // highlights, already count for this frame's editor.
  if (panels.editor_bar) panels.editor_bar(input);
  TextEditorOptions options;
  options.highlights = panels.highlights;
  options.underlines = panels.underlines;
  options.underline_at_caret = panels.underline_at_caret;
  options.colours = panels.colours;
  options.placeholder = "Escreva seu Markdown aqui…";
  // Typing reaches the text only while no dialog is open and no bar or field holds the keyboard.
  options.input_blocked = panels.dialog_open || !panels.text_has_keyboard;
  options.read_only = panels.text_locked;
  options.continue_lists = panels.continue_lists;
  options.wrap_selection_in_pairs = true;
  options.close_brackets = panels.close_brackets;
  options.focus_paragraph = panels.focus_mode;
  options.typewriter = panels.typewriter;
  options.face = panels.editor_face;
  // A size of 0 or less means the normal one, and the zoom applies to both: 14 points at a zoom of
  // 1.5 gives 21.
  options.font_size = (panels.editor_font_size > 0 ? static_cast<float>(panels.editor_font_size) : kMonoSize) *
                      panels.text_zoom;
  // Turns a width in characters into pixels by the advance of "0". With 80 characters, an advance
  // of 8 and a scroll bar of 14, the limit is 640 + 14 + 16 = 670. Without a font the advance is
  // taken as 0.6 of the size.
  if (panels.line_width > 0) {
    ImFont* font = panels.fonts.font(options.face, options.font_size);
    const float advance = font ? font->CalcTextSizeA(options.font_size, 1e9f, 0, "0").x : options.font_size * 0.6f;
    // The wrap width inside, and the room the widget keeps for its scroll bar and margins.
    options.max_width = static_cast<float>(panels.line_width) * advance + ImGui::GetStyle().ScrollbarSize + 16;
  }
  // The minimum height is 28 rows at the zoomed size, so it grows with the zoom.
  options.min_height = 28 * TextEditor::row_height(options.font_size);
  panels.editor.draw(panels.editor_id, panels.buffer, input, panels.fonts, palette, panels.clipboard, panels.now,
                     options);
  if (access::Recorder* recorder = access::attached_recorder()) {
    // One text node over the whole buffer: its text is read when asked for.
    access::Node node;
    // The editor widget's own ID is reused, so the node and the focus set below name the same
    // control.
    node.id = panels.editor_id;
    node.role = access::Role::Text;
    node.name = "Texto Markdown";
    const ImGuiWindow* pane = ImGui::GetCurrentWindow();
    node.bounds = recorder->to_screen(pane->Pos, ImVec2(pane->Pos.x + pane->Size.x, pane->Pos.y + pane->Size.y));
    node.states = access::kEnabled | access::kShowing | access::kFocusable | access::kMultiLine |
                  (panels.text_locked ? access::kReadOnly : access::kEditable);
    // The find bar's fields take the keyboard from the text while they have it.
    const bool focused = panels.text_has_keyboard && !panels.dialog_open && panels.editor.focused();
    if (focused) node.states |= access::kFocused;
    recorder->add(std::move(node));
    if (focused) recorder->set_focus(panels.editor_id);
  }

  // Publish the selection, then apply a requested one (visible next frame).
  panels.selection = panels.editor.cursor_range();
  // The exchange empties the request as it reads it, so it is applied once and cannot pull the
  // caret back in later frames.
  if (auto request = std::exchange(panels.pending_selection, std::nullopt)) panels.editor.set_cursor_range(*request);
  end_pane();
}

// The caption is wanted only in the split view, where the two panes stand side by side.
void preview_pane(WindowPanels& panels, FrameInput& input, ImVec2 size, bool caption) {
  const Palette& palette = panels.palette;
  begin_pane("##preview_pane", size, palette.panel_background, palette.pane_border, {18, 14});
  if (caption) {
    panels.fonts.push(Face::Regular, 10);
    ImGui::PushStyleColor(ImGuiCol_Text, palette.weak_text);
    ImGui::TextUnformatted("PRÉVIA");
    ImGui::PopStyleColor();
    FontSet::pop();
  }
  // The pane's margin and fill are already in force outside; resetting them keeps the inner child
  // from adding a second margin and painting over the box.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
  // Only this inner child scrolls. The framed pane around it does not, so the caption stays in
  // place above the moving text.
  ImGui::BeginChild("##preview_scroll", {0, 0}, false, 0);
  PreviewOptions options;
  options.clipboard = panels.clipboard;
  options.events = &input.events;
  options.text_revision = panels.buffer.revision();
  options.text_pieces = panels.buffer.pieces();
  // Lets the preview learn what changed since a revision it has seen. Several changes are merged
  // into one edit that covers them all; an empty answer means the buffer has no list of changes
  // for that revision.
  options.edits_since = [&buffer = panels.buffer](std::uint64_t revision) -> std::optional<SourceEdit> {
    auto changes = buffer.changes_since(revision);
    if (!changes) return std::nullopt;
    const editor::TextChange edit = editor::TextBuffer::covering(*changes);
    return SourceEdit{edit.pos, edit.removed, edit.inserted};
  };
  // Filled through a pointer while the preview is drawn, then turned into a command further down,
  // so drawing itself opens nothing.
  std::optional<std::string> clicked_link;
  options.clicked_link = &clicked_link;
  options.zoom = panels.text_zoom;
  options.highlighter = panels.highlighter;
  options.colour_listings = panels.colour_listings;
  options.features = panels.footnotes ? MarkdownFeatures::all() : MarkdownFeatures{};
  std::optional<TaskBox> clicked_task;
  // While the text is locked the preview gets no place to report a ticked task, so no command that
  // would change the text is queued.
  if (!panels.text_locked) options.clicked_task = &clicked_task;
  options.pictures = panels.pictures;
  options.formulas_as_code = panels.formulas_as_code;
  render_preview(panels.preview_cache, panels.buffer.text(), panels.fonts, palette, options);
  if (access::Recorder* recorder = access::attached_recorder()) {
    access::Node node;
    node.id = ImGui::GetID("tintaleaf.preview_document");
    node.role = access::Role::Document;
    node.name = "Prévia";
    const ImGuiWindow* pane = ImGui::GetCurrentWindow();
    node.bounds = recorder->to_screen(pane->Pos, ImVec2(pane->Pos.x + pane->Size.x, pane->Pos.y + pane->Size.y));
    node.states = access::kEnabled | access::kShowing | access::kReadOnly;
    // The document node stays open while the blocks are recorded, which makes them its children.
    // This follows the rendering, because the blocks are read from the cache it fills.
    recorder->open(std::move(node));
    record_preview_blocks(*recorder, panels.preview_cache, panels.queue);
    recorder->close();
  }
  // The link's text is moved into the command, so the queue owns it after this local is gone.
  if (clicked_link) panels.queue.push_back(cmd::OpenLink{std::move(*clicked_link)});
  if (clicked_task) panels.queue.push_back(cmd::ToggleTask{clicked_task->pos, clicked_task->done});
  ImGui::EndChild();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  end_pane();
}

}  // namespace

void draw_window(WindowPanels& panels, FrameInput& input) {
  const Palette& palette = panels.palette;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float width = display.x;

  // Top bar panel: the top bar, 4 px, the formatting toolbar.
  begin_bar("##top_panel", 0, width, {10, 7}, palette.bar_background);
  // The top bar's keys and Escape go in here and its menu state comes out, before the toolbar and
  // the panes are drawn.
  const TopBarResult bar = draw_top_bar(panels.top_bar, panels.fonts, panels.queue, panels.top_bar_keys,
                                        panels.top_bar_escape);
  const bool escape_used = bar.escape_used;
  panels.top_menu_open = bar.menu_open;
  panels.top_menu_closed = bar.menu_closed;
  // A menu closed from the keyboard or by a choice gives the keyboard back to the text.
  if (bar.menu_closed) panels.text_has_keyboard = true;
  // ImGui has already moved the cursor down by the item spacing; that is taken back and 4 px put
  // in its place. With a spacing of 8 the cursor moves up by 4.
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + 4);
  draw_toolbar(panels.view, panels.fonts, panels.queue, panels.toolbar_keys);
  // An Escape that only closed the recent files leaves the keyboard in the bar; a second one, not
  // used there, gives it back to the text. Set before the panes are drawn, so the editor sees it
  // in this frame.
  if (panels.bar_escape && !escape_used) panels.text_has_keyboard = true;
  end_bar(&panels.top_height);

  // Central area.
  const float top = panels.top_height;
  // With a display 720 high, a top bar of 70 and a bottom bar of 28, the panes get 622. The clamp
  // keeps a very small window from giving a negative height.
  const float height = std::max(0.0f, display.y - panels.bottom_height - top);
  ImGui::SetNextWindowPos({0, top});
  ImGui::SetNextWindowSize({width, height});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {10, 8});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, palette.panel_background);
  ImGui::Begin("##central", nullptr, kPanelFlags | ImGuiWindowFlags_NoScrollbar);
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  switch (panels.view) {
    case ViewMode::Editor:
      editor_pane(panels, input, avail);
      break;
    case ViewMode::Preview:
      preview_pane(panels, input, avail, false);
      break;
    case ViewMode::Split: {
      // The gap is taken off before halving: 1208 px gives two columns of 600 with 8 between them.
      // A window narrower than the gap gives columns of 0 rather than negative ones.
      const float column = std::max(0.0f, (avail.x - kColumnGap) / 2);
      editor_pane(panels, input, {column, avail.y});
      ImGui::SameLine(0, kColumnGap);
      preview_pane(panels, input, {column, avail.y}, true);
      break;
    }
  }
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);

  // Bottom bar panel: the status bar, after the panes (it tells what their
  // keys did). Its height is the last frame's.
  float bottom_y = display.y - (panels.bottom_height > 0 ? panels.bottom_height : 28);
  begin_bar("##bottom_panel", bottom_y, width, {10, 4}, palette.bar_background);
  draw_status_bar(panels.status ? panels.status() : StatusBarState{}, panels.fonts, palette);
  // Stores the height just measured, for placing both the panes and this bar in the next frame.
  end_bar(&panels.bottom_height);
}

}  // namespace tl
