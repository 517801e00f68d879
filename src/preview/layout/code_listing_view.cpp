/*
 * Measures and draws one code listing: a frame, an optional language label and a scrolling child
 * window with the lines. The widest line is an input: code_width walks the whole code for it, and
 * the height and drawing functions take the result. Inside the child window the mouse is handled
 * before the lines are drawn, so a changed selection shows in the same frame. Hit testing and
 * drawing share the origin and the line height, which keeps a click on the character under it.
 * Selection ends are byte offsets into the whole code, not into a line.
 */
#include "preview/layout/code_listing_view.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "imgui_internal.h"
#include "preview/layout/code_text.h"
#include "preview/layout/preview_metrics.h"
#include "preview/layout/text_metrics.h"
#include "preview/layout/upper_case.h"

namespace tl::preview {
namespace {

// ImGui takes the horizontal scrollbar's height from inside the child window, so a line wider than
// the pane needs that much more height, or the bar would cover the last lines. A line exactly as
// wide as the pane adds nothing.
float scroll_height(std::size_t lines, float inner_width, float widest_line, float listing_size) {
  float h = static_cast<float>(lines) * line_height(listing_size);
  if (widest_line > inner_width) h += ImGui::GetStyle().ScrollbarSize;
  return h;
}

// The part of `line` that falls between x0 and x1 (from the line's start):
// a line can be far wider than the pane, and only what shows is drawn.
struct Slice {
  // Byte offsets in the line, end excluded; equal offsets mean that nothing shows.
  std::size_t begin = 0;
  std::size_t end = 0;
  // Where the character at `begin` starts, measured from the line's start.
  float x = 0;
};

// Adds up character widths from the left. With characters 10 wide, x0 = 25 and x1 = 42, the third
// character (20 to 30) is the first to reach x0, so begin is 2 and x is 20; the walk stops at x =
// 50, so end is 5.
Slice visible_slice(std::string_view line, GlyphTable& glyphs, const ImFont* font, float size, float x0, float x1) {
  Slice s;
  float x = 0;
  std::size_t i = 0;
  bool started = false;
  while (i < line.size()) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the step takes them along and a
    // slice cannot cut a character in two.
    std::size_t next = i + 1;
    while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80) ++next;
    float w = text_width(glyphs, font, size, line.substr(i, next - i));
    if (!started && x + w >= x0) {
      started = true;
      s.begin = i;
      s.x = x;
    }
    // Tested before the width is added, so a character that starts inside the range and runs past
    // x1 is still kept whole.
    if (x > x1) break;
    x += w;
    i = next;
  }
  // The line ends left of x0: an empty slice at its end, which the caller does not draw.
  if (!started) return {line.size(), line.size(), x};
  s.end = i;
  return s;
}

std::size_t hit_offset(std::string_view code, ImVec2 local, GlyphTable& glyphs, const ImFont* font,
                       float listing_size) {
  const float lh = line_height(listing_size);
  std::size_t lines = count_lines(code);
  float row = std::floor(local.y / lh);
  // A negative row is caught before the cast, as converting a negative float to an unsigned type
  // is undefined. There is at least one line even in empty code, so lines - 1 cannot wrap round.
  std::size_t index = row < 0 ? 0 : std::min(lines - 1, static_cast<std::size_t>(row));
  LineSpan span = line_span(code, index);
  if (local.y < 0) return span.begin;  // above the first line: its start
  // Below the last line: the index was clamped above, so this is the end of the code's last line.
  if (row >= static_cast<float>(lines)) return span.end;
  std::string_view line = code.substr(span.begin, span.end - span.begin);
  auto measure = [&](std::string_view ch) { return text_width(glyphs, font, listing_size, ch); };
  return span.begin + boundary_at_x(line, local.x, measure);
}

// Mouse selection: press to place, drag to extend, release to finish (the
// X11 primary selection then receives the text). Ctrl+C copies while the
// listing has the focus.
void handle_selection(ImGuiID id, const CodeListing& listing, std::uint32_t ordinal, ImVec2 origin, ImRect area,
                      const ImFont* font, CodeSelection& sel, const ListingEnv& env) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImGuiIO& io = ImGui::GetIO();
  bool hovered = ImGui::ItemHoverable(area, id);
  // The active ID keeps the text cursor while a drag runs outside the listing.
  if (hovered || ImGui::GetActiveID() == id) ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
  ImVec2 local(io.MousePos.x - origin.x, io.MousePos.y - origin.y);

  if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    // The active ID carries the drag over the next frames; the focus ID and the window focus are
    // what copying asks for below.
    ImGui::SetActiveID(id, window);
    ImGui::SetFocusID(id, window);
    ImGui::FocusWindow(window);
    std::size_t at = hit_offset(listing.code, local, env.text.fonts.glyphs(), font, kCodeListingSize * env.text.zoom);
    // Shift extends only a selection of this same listing, since the anchor is an offset into its
    // code. This has to be read before sel.listing is overwritten.
    bool extend = io.KeyShift && sel.listing == ordinal;
    sel.listing = ordinal;
    sel.owner = id;
    if (!extend) sel.anchor = at;
    sel.caret = at;
  }
  if (ImGui::GetActiveID() == id) {
    // ImGui clears an active ID that nothing keeps alive during a frame, which would end the drag.
    ImGui::KeepAliveID(id);
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
      sel.caret = hit_offset(listing.code, local, env.text.fonts.glyphs(), font, kCodeListingSize * env.text.zoom);
      // Dragging past a side scrolls the listing that way.
      const ImRect& clip = window->InnerClipRect;
      // The step is the distance past the edge, repeated in each frame: 30 points outside scrolls
      // 30 points a frame, so pulling further scrolls faster.
      if (io.MousePos.x > clip.Max.x) ImGui::SetScrollX(window->Scroll.x + (io.MousePos.x - clip.Max.x));
      if (io.MousePos.x < clip.Min.x) ImGui::SetScrollX(window->Scroll.x - (clip.Min.x - io.MousePos.x));
    } else {
      // The button is up: the drag ends here, and the primary selection is set once rather than at
      // each movement.
      ImGui::ClearActiveID();
      if (!sel.empty() && env.clipboard) {
        // The caret lies before the anchor after a drag backwards. Anchor 12 and caret 5 give the
        // 7 bytes from 5.
        auto [b, e] = std::minmax(sel.anchor, sel.caret);
        env.clipboard->set_primary(listing.code.substr(b, e - b));
      }
    }
  }
  // Several listings can see the same copy request; the ordinal and the focus let just the one
  // holding the selection answer it.
  if (env.copy_requested && sel.listing == ordinal && !sel.empty() && env.clipboard && ImGui::GetFocusID() == id &&
      ImGui::IsWindowFocused()) {
    auto [b, e] = std::minmax(sel.anchor, sel.caret);
    env.clipboard->set_text(listing.code.substr(b, e - b));
  }
}

void draw_code_lines(const CodeListing& listing, std::uint32_t ordinal, ImVec2 origin, const ImFont* font,
                     const CodeSelection& sel, const ListingEnv& env) {
  // Read for its clip rectangle; the drawing itself goes through the canvas.
  const ImDrawList* list = ImGui::GetWindowDrawList();
  GlyphTable& glyphs = env.text.fonts.glyphs();
  const float listing_size = kCodeListingSize * env.text.zoom;
  const float lh = line_height(listing_size);
  // Centres the type in its line: size 14 in a line of 20 starts 3 points down.
  const float text_dy = (lh - listing_size) * 0.5f;
  const ImVec2 clip_min = list->GetClipRectMin();
  const ImVec2 clip_max = list->GetClipRectMax();
  std::string_view code = listing.code;
  std::size_t lines = count_lines(code);
  if (clip_max.y <= origin.y) return;
  std::size_t first = clip_min.y > origin.y ? static_cast<std::size_t>((clip_min.y - origin.y) / lh) : 0;
  if (first >= lines) return;

  bool selected = sel.listing == ordinal && !sel.empty();
  auto [sel_b, sel_e] = std::minmax(sel.anchor, sel.caret);
  float space = text_width(glyphs, font, listing_size, " ");
  const ImU32 colour = env.text.palette.text;

  // Looked up by index once; the loop then finds each following line from the end of the one
  // before.
  LineSpan span = line_span(code, first);
  for (std::size_t index = first; index < lines; ++index) {
    float top = origin.y + static_cast<float>(index) * lh;
    if (top > clip_max.y) break;
    std::string_view line = code.substr(span.begin, span.end - span.begin);
    // Both comparisons include equality, so a selection that starts at the line's end still marks
    // its line feed.
    if (selected && sel_b <= span.end && sel_e >= span.begin) {
      // For a line at 10 to 20 and a selection of 14 to 30, b is 4 and e is 10, and the line feed
      // adds a space's width. An empty line inside a selection shows as that one space.
      std::size_t b = std::clamp(sel_b, span.begin, span.end) - span.begin;
      std::size_t e = std::clamp(sel_e, span.begin, span.end) - span.begin;
      float x0 = text_width(glyphs, font, listing_size, line.substr(0, b));
      float x1 = text_width(glyphs, font, listing_size, line.substr(0, e));
      if (sel_e > span.end) x1 += space;  // the line feed is selected too
      if (x1 > x0)
        env.text.canvas().fill_rect(ImVec2(origin.x + x0, top), ImVec2(origin.x + x1, top + lh),
                                    env.text.palette.selection_fill);
    }
    // The origin moves with the scrolling, so subtracting it turns the clip's screen edges into
    // distances from the line's start.
    Slice slice = visible_slice(line, glyphs, font, listing_size, clip_min.x - origin.x, clip_max.x - origin.x);
    if (slice.end > slice.begin) {
      ImVec2 pos(origin.x + slice.x, top + text_dy);
      env.text.fonts.require(line.substr(slice.begin, slice.end - slice.begin));
      // Pieces of the line in their colours, left to right: plain between
      // the coloured spans.
      auto piece = [&](std::size_t b, std::size_t e, ImU32 c) {
        // `pos` is shared by the calls and moves on by each piece's width, so pieces must come
        // from left to right. An empty piece leaves it where it is.
        if (e <= b) return;
        std::string_view shown = line.substr(b, e - b);
        const float w = text_width(glyphs, font, listing_size, shown);
        env.text.canvas().text(pos, Face::Mono, listing_size, c, shown);
        // The traced box covers the full line height, while `pos` is where the type itself starts.
        if (env.text.trace)
          env.text.trace->texts.push_back({std::string(shown), ImVec2(pos.x, top), ImVec2(pos.x + w, top + lh), pos,
                                           Face::Mono, listing_size, c, RunKind::PlainText, false, std::nullopt,
                                           std::nullopt, env.text.trace->current_block});
        pos.x += w;
      };
      std::span<const CodeSpan> spans = env.colours ? env.colours->line(index) : std::span<const CodeSpan>();
      if (spans.empty()) {
        piece(slice.begin, slice.end, colour);
      } else {
        const CodePalette& roles = env.text.palette.dark ? dark_code_palette() : light_code_palette();
        // The first byte not drawn yet. For a slice of 10 to 40 with spans 5 to 15 and 20 to 25,
        // the pieces are 10 to 15 coloured, 15 to 20 plain, 20 to 25 coloured and 25 to 40 plain.
        std::size_t at = slice.begin;
        for (const CodeSpan& s : spans) {
          if (s.end <= at) continue;
          // Ending here relies on the spans being in ascending order.
          if (s.begin >= slice.end) break;
          const std::size_t b = std::max<std::size_t>(at, s.begin), e = std::min<std::size_t>(s.end, slice.end);
          piece(at, b, colour);
          piece(b, e, roles.colour(s.role));
          at = e;
        }
        piece(at, slice.end, colour);
      }
    }
    // The last line ends at the end of the code, with no line feed to step over. Code that ends in
    // a line feed still gets its empty last line.
    if (span.end >= code.size()) break;
    std::size_t next = span.end + 1;
    std::size_t nl = code.find('\n', next);
    span = {next, nl == std::string_view::npos ? code.size() : nl};
  }
}

}  // namespace

// The result holds for one zoom only, because the type is measured at its zoomed size. Empty code
// gives 0.
float code_width(const CodeListing& listing, FontSet& fonts, float zoom) {
  const float listing_size = kCodeListingSize * zoom;
  ImFont* font = fonts.font(Face::Mono, listing_size);
  GlyphTable& glyphs = fonts.glyphs();
  std::string_view code = listing.code;
  float widest = 0;
  std::size_t begin = 0;
  while (true) {
    std::size_t end = code.find('\n', begin);
    std::string_view line = code.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    widest = std::max(widest, text_width(glyphs, font, listing_size, line));
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return widest;
}

// Has to follow the same steps as `y` in draw_code_listing: the margin, then the label's line and
// the item spacing when there is a language.
float code_lines_top(const CodeListing& listing, float item_spacing, float zoom) {
  const float label_size = kLanguageLabelSize * zoom;
  return kListingMarginTop + (listing.language ? line_height(label_size) + item_spacing : 0.0f);
}

// The margins stay the same at any zoom; the label and the lines grow with it.
float code_listing_height(const CodeListing& listing, float width, float widest_line, float item_spacing, float zoom) {
  const float listing_size = kCodeListingSize * zoom, label_size = kLanguageLabelSize * zoom;
  float h = kListingMarginTop + kListingMarginBottom;
  if (listing.language) h += line_height(label_size) + item_spacing;
  h += scroll_height(count_lines(listing.code), width - 2 * kListingMarginX, widest_line, listing_size);
  return h;
}

float draw_code_listing(ImVec2 pos, float width, const CodeListing& listing, std::uint32_t ordinal,
                        float widest_line, CodeSelection& selection, const ListingEnv& env) {
  const float listing_size = kCodeListingSize * env.text.zoom, label_size = kLanguageLabelSize * env.text.zoom;
  const float height = code_listing_height(listing, width, widest_line, env.item_spacing, env.text.zoom);
  // At least 1, because BeginChild reads a zero or negative width as a request to fill the space
  // left.
  const float inner_w = std::max(1.0f, width - 2 * kListingMarginX);
  Canvas& canvas = env.text.canvas();
  GlyphTable& glyphs = env.text.fonts.glyphs();
  ImVec2 frame_max(pos.x + width, pos.y + height);
  canvas.fill_rect(pos, frame_max, env.text.palette.code_background, kListingRounding);
  canvas.stroke_rect(pos, frame_max, env.text.palette.pane_border, kListingRounding, kListingBorder);

  float y = pos.y + kListingMarginTop;
  if (listing.language) {
    std::string label = upper_case(*listing.language);
    ImFont* font = env.text.fonts.font(Face::Regular, label_size);
    env.text.fonts.require(label);
    ImVec2 text_pos(pos.x + kListingMarginX, y + (line_height(label_size) - label_size) * 0.5f);
    // A label wider than the frame is cut at the side margins.
    canvas.push_clip(ImVec2(pos.x + kListingMarginX, y), ImVec2(pos.x + width - kListingMarginX, frame_max.y));
    canvas.text(text_pos, Face::Regular, label_size, env.text.palette.weak_text, label);
    canvas.pop_clip();
    if (env.text.trace)
      env.text.trace->texts.push_back(
          {label, ImVec2(text_pos.x, y),
           ImVec2(text_pos.x + text_width(glyphs, font, label_size, label), y + line_height(label_size)),
           text_pos, Face::Regular, label_size, env.text.palette.weak_text, RunKind::PlainText, false,
           std::nullopt, std::nullopt, env.text.trace->current_block});
    y += line_height(label_size) + env.item_spacing;
  }

  const std::size_t lines = count_lines(listing.code);
  const float code_h = static_cast<float>(lines) * line_height(listing_size);
  // The ordinal goes into the ID, so that listings keep separate scroll positions and focus. A
  // listing whose ordinal changes between frames loses both.
  ImGui::PushID("code");
  ImGui::PushID(static_cast<int>(ordinal));
  ImGuiID id = ImGui::GetID("scroll");
  ImGui::PopID();
  ImGui::PopID();

  ImGui::SetCursorScreenPos(ImVec2(pos.x + kListingMarginX, y));
  // The scroll range is given outright: draw_code_lines leaves out what lies outside the clip, so
  // the drawn text could not tell its extent.
  ImGui::SetNextWindowContentSize(ImVec2(widest_line, code_h));
  // Without padding the first line starts exactly at `y`, and the child's inner width is the one
  // scroll_height was asked about.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
  bool open = ImGui::BeginChild(id, ImVec2(inner_w, scroll_height(lines, inner_w, widest_line, listing_size)), false,
                                ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoNav);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
  if (open) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Already shifted by the scroll position, so an offset in a line plus origin.x is a screen
    // position.
    ImVec2 origin = ImGui::GetCursorScreenPos();
    ImFont* font = env.text.fonts.font(Face::Mono, listing_size);
    handle_selection(id, listing, ordinal, origin, window->InnerClipRect, font, selection, env);
    // The child window clips the screen already; other surfaces learn it here.
    canvas.push_clip(window->InnerClipRect.Min, window->InnerClipRect.Max);
    draw_code_lines(listing, ordinal, origin, font, selection, env);
    canvas.pop_clip();
  }
  // ImGui wants EndChild after every BeginChild, also when that returned false.
  ImGui::EndChild();
  return height;
}

}  // namespace tl::preview
