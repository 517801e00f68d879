// One frame of the widget: the child scroll area, bringing the line index up
// to date, input, scrolling, and drawing the visible rows only.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "contracts/clipboard.h"
#include "contracts/frame_input.h"
#include "document/utf8.h"
#include "imgui_internal.h"
#include "look/glyph_draw.h"
#include "look/glyph_text.h"
#include "look/palette.h"
#include "look/code_palette.h"
#include "look/source_colours.h"
#include "text/char_steps.h"
#include "text/typewriter_scroll.h"
#include "ui/editor/font_measure.h"
#include "ui/editor/text_editor.h"
#include "ui/editor/text_editor_frame.h"

namespace tl {
namespace {

constexpr double kBlinkHalfPeriod = 0.5;  // seconds on, seconds off
constexpr double kBlinkFor = 5.0;         // then the caret stays on
constexpr float kCaretWidth = 1.0f;
constexpr std::size_t kMaxDrawnBytes = 4096;  // per AddText call; see draw_row_text
// Focus mode looks this far from the rows in view for a caret out of sight
// (whose paragraph may still reach into view); farther, all rows are dimmed.
constexpr std::size_t kFocusReach = 256 * 1024;

}  // namespace

void TextEditor::draw(ImGuiID id, editor::TextBuffer& buffer, FrameInput& input, FontSet& fonts,
                      const Palette& palette, Clipboard* clipboard, double time, const TextEditorOptions& options) {
  run(id, buffer, input, fonts, palette, clipboard, time, options);
}

void TextEditor::draw_listing(ImGuiID id, std::string_view text, FrameInput& input, FontSet& fonts,
                              const Palette& palette, Clipboard* clipboard, double time, TextEditorOptions options) {
  options.read_only = true;
  options.wrap = false;
  // A listing's text comes from the preview, which may hand in another one
  // any frame; its own buffer follows (code blocks are small).
  if (listing_.text() != text) listing_.load(std::string(text), std::string());
  run(id, listing_, input, fonts, palette, clipboard, time, options);
}

void TextEditor::run(ImGuiID id, editor::TextBuffer& buffer, FrameInput& input, FontSet& fonts,
                     const Palette& palette, Clipboard* clipboard, double time, const TextEditorOptions& options) {
  Frame f;
  f.buffer = &buffer;
  f.start_revision = buffer.revision();
  f.listing = &buffer == &listing_;
  f.clipboard = clipboard;
  f.time = time;
  f.options = &options;
  f.wrap = options.wrap;
  f.font_size = options.font_size > 0 ? options.font_size : kMonoSize;
  f.dt = drawn_ ? std::clamp(time - now_, 0.0, 0.1) : 0.0;
  now_ = time;
  wants_frame_ = false;
  auto_scrolling_ = false;
  read_only_ = !f.editable();
  blocked_ = options.input_blocked;
  if (blocked_) drag_ = DragUnit::None;
  if (restart_blink_) touch(time);

  f.font = fonts.font(options.face, f.font_size);
  row_h_ = row_height(f.font_size);
  if (glyphs_pending_ && !fonts.needs_rebuild()) {
    // Characters baked since the rows were counted may have other widths.
    layout_.forget_breaks();
    glyphs_pending_ = false;
  }

  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  float width = std::max(avail.x, 1.0f);
  if (options.max_width > 0 && options.max_width < width) {
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (width - options.max_width) / 2);
    width = options.max_width;
  }
  // Room for the scrollbar is always kept, so that its coming and going never
  // changes the wrap width (which would change the height, and so on).
  const float wrap_width = f.wrap ? std::max(width - style.ScrollbarSize - 2 * kTextPadX, f.font_size) : 0.0f;
  f.glyphs = &fonts.glyphs();
  layout_.configure(editor::font_measure(f.font, f.font_size, f.glyphs), wrap_width);
  catch_up(f);

  ImVec2 size;
  if (f.wrap) {
    size = {width, std::max({avail.y, options.min_height, row_h_ + 2 * kTextPadY})};
  } else {
    float h = static_cast<float>(layout_.row_count()) * row_h_ + 2 * kTextPadY;
    if (layout_.widest_line(f.view()) + 2 * kTextPadX + kCaretWidth > width) h += style.ScrollbarSize;
    size = {width, std::max(h, options.min_height)};
  }

  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoNav;
  if (!f.wrap) flags |= ImGuiWindowFlags_HorizontalScrollbar;
  ImGui::BeginChild(id, size, false, flags);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();

  window_ = ImGui::GetCurrentWindow();
  view_min_ = window_->InnerRect.Min;
  view_max_ = window_->InnerRect.Max;
  origin_ = {view_min_.x + kTextPadX - window_->Scroll.x, view_min_.y + kTextPadY - window_->Scroll.y};
  f.hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  if (f.hovered && !blocked_) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    if (mouse.x >= view_min_.x && mouse.y >= view_min_.y && mouse.x < view_max_.x && mouse.y < view_max_.y)
      ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
  }

  overscroll_ = options.typewriter && f.wrap ? std::floor((view_max_.y - view_min_.y) / 2) : 0.0f;
  if (!options.typewriter) glide_to_.reset();
  if (scroll_to_top_) {
    set_scroll(f, 0, 0);
    scroll_to_top_ = false;
  }
  collect_paste(f);
  if (auto action = std::exchange(requested_action_, std::nullopt); action && !blocked_) perform(f, *action);
  if (const auto top = std::exchange(requested_top_, std::nullopt)) scroll_to_offset(f, top->first, top->second);
  handle_events(f, input);
  update_drag(f);
  if (scroll_rows_ != 0) {
    set_scroll(f, window_->Scroll.x, window_->Scroll.y + static_cast<float>(scroll_rows_) * row_h_);
    scroll_rows_ = 0;
  }
  if (follow_caret_) {
    if (options.typewriter && f.wrap && !caret_to_top_) aim_at_middle(f);
    else follow_caret(f);
    follow_caret_ = false;
  }
  glide(f);
  if (!window_->SkipItems) {
    draw_rows(f, palette, fonts);
  } else {  // scrolled out of sight
    report_ = {};
    caret_rect_.reset();
  }

  // Tell the scroll area how big the text is, measured from where its content
  // starts whatever the scroll position is now. Set directly rather than with
  // a Dummy item, which a clipped window would skip (and so forget its size).
  const float content_h = static_cast<float>(layout_.row_count()) * row_h_ + 2 * kTextPadY + overscroll_;
  const float content_w = f.wrap ? 1.0f : layout_.widest_line(f.view()) + 2 * kTextPadX + kCaretWidth;
  ImVec2& max = window_->DC.CursorMaxPos;
  max.x = std::max(max.x, window_->DC.CursorStartPos.x + content_w);
  max.y = std::max(max.y, window_->DC.CursorStartPos.y + content_h);
  ImGui::EndChild();

  if (fonts.needs_rebuild()) glyphs_pending_ = true;
  if (chars_stale_) refresh_chars(f.view());
  // A selection made is offered as the X11 primary selection once it settles.
  if (anchor_ != cursor_ && drag_ == DragUnit::None && (!primary_offered_ || !(offered_primary_ == selection()))) {
    std::string selected(f.view().substr(sel_begin(), sel_end() - sel_begin()));
    if (clipboard)
      clipboard->set_primary(std::move(selected));
    else
      own_primary_ = std::move(selected);
    offered_primary_ = selection();
    primary_offered_ = true;
  }
  if (focused_ && f.editable() && !blocked_) GImGui->WantTextInputNextFrame = 1;
  drawn_ = true;
}

void TextEditor::set_scroll(Frame& f, float x, float y) {
  const float view_w = view_max_.x - view_min_.x, view_h = view_max_.y - view_min_.y;
  const float content_h = static_cast<float>(layout_.row_count()) * row_h_ + 2 * kTextPadY + overscroll_;
  const float content_w = f.wrap ? 0.0f : layout_.widest_line(f.view()) + 2 * kTextPadX + kCaretWidth;
  x = std::floor(std::clamp(x, 0.0f, std::max(0.0f, content_w - view_w)));
  y = std::floor(std::clamp(y, 0.0f, std::max(0.0f, content_h - view_h)));
  if (x == window_->Scroll.x && y == window_->Scroll.y) return;
  // Set directly (not as ImGui's scroll target, which would wait a frame) so
  // this frame already draws the new rows; the scrollbar, drawn before, needs
  // one more frame to catch up.
  window_->Scroll = ImVec2(x, y);
  origin_ = {view_min_.x + kTextPadX - x, view_min_.y + kTextPadY - y};
  wants_frame_ = true;
}

void TextEditor::scroll_to_offset(Frame& f, double offset, double toward_end) {
  const std::string_view text = f.view();
  const float content_h = static_cast<float>(layout_.row_count()) * row_h_ + 2 * kTextPadY;
  const double lowest = std::max(0.0f, std::floor(content_h - (view_max_.y - view_min_.y)));
  if (!(offset < static_cast<double>(text.size()))) {  // the end, or past it
    set_scroll(f, window_->Scroll.x, static_cast<float>(lowest));
    return;
  }
  std::size_t at = static_cast<std::size_t>(std::max(offset, 0.0));
  while (at > 0 && utf8::is_continuation(static_cast<unsigned char>(text[at]))) --at;
  const auto place = layout_.place(text, at, false);
  const editor::TextLayout::Row row = layout_.row(text, place.row);
  const std::size_t next = place.row + 1 < layout_.row_count() ? layout_.row(text, place.row + 1).begin : text.size();
  const double share = next > row.begin ? std::clamp((offset - static_cast<double>(row.begin)) /
                                                         static_cast<double>(next - row.begin), 0.0, 1.0)
                                        : 0.0;
  const double y = std::min((static_cast<double>(place.row) + share) * row_h_, lowest);
  set_scroll(f, window_->Scroll.x, static_cast<float>(y + toward_end * (lowest - y)));
}

std::optional<TextEditor::ViewTop> TextEditor::view_top() {
  if (!drawn_ || window_ == nullptr || buffer_ == nullptr || layout_.row_count() == 0) return std::nullopt;
  const std::string_view text = buffer_->text();
  if (layout_.index().byte_count() != text.size()) return std::nullopt;  // not caught up with an edit yet
  const float y = window_->Scroll.y;
  const float view_h = view_max_.y - view_min_.y;
  const float content_h = static_cast<float>(layout_.row_count()) * row_h_ + 2 * kTextPadY;
  const double rows = static_cast<double>(y) / row_h_;
  const std::size_t first = std::min(static_cast<std::size_t>(rows), layout_.row_count() - 1);
  const std::size_t begin = layout_.row(text, first).begin;
  const std::size_t next = first + 1 < layout_.row_count() ? layout_.row(text, first + 1).begin : text.size();
  const double share = std::clamp(rows - static_cast<double>(first), 0.0, 1.0);
  ViewTop top;
  top.offset = static_cast<double>(begin) + share * static_cast<double>(next - begin);
  top.scroll_y = y;
  top.view_height = view_h;
  top.to_end = std::max(0.0f, std::floor(content_h - view_h) - y);
  top.at_start = y <= 0;
  top.at_end = content_h > view_h && top.to_end <= 0.5f;
  return top;
}

void TextEditor::follow_caret(Frame& f) {
  const auto place = layout_.place(f.view(), cursor_, at_row_end_);
  const float view_w = view_max_.x - view_min_.x, view_h = view_max_.y - view_min_.y;
  const float top = static_cast<float>(place.row) * row_h_;  // from the first row
  float y = window_->Scroll.y;
  if (std::exchange(caret_to_top_, false)) y = top;
  else if (top < y) y = top;
  else if (top + row_h_ + 2 * kTextPadY > y + view_h) y = top + row_h_ + 2 * kTextPadY - view_h;
  float x = window_->Scroll.x;
  if (!f.wrap) {
    if (place.x < x) x = place.x;
    else if (place.x + 2 * kTextPadX + kCaretWidth > x + view_w) x = place.x + 2 * kTextPadX + kCaretWidth - view_w;
  }
  set_scroll(f, x, y);
}

void TextEditor::aim_at_middle(Frame& f) {
  const auto place = layout_.place(f.view(), cursor_, at_row_end_);
  const float content_h = static_cast<float>(layout_.row_count()) * row_h_ + 2 * kTextPadY;
  glide_to_ = editor::typewriter_target(kTextPadY + static_cast<float>(place.row) * row_h_, row_h_,
                                        view_max_.y - view_min_.y, content_h);
  glide_at_ = window_->Scroll.y;
}

void TextEditor::glide(Frame& f) {
  if (!glide_to_) return;
  // The wheel or the scrollbar moved the view since: the writer's word wins.
  if (window_->Scroll.y != glide_at_) {
    glide_to_.reset();
    return;
  }
  // A frame after a pause has a long time step; the glide starts gently anyway.
  const float y = editor::glide_step(window_->Scroll.y, *glide_to_, std::min(f.dt, 1.0 / 30.0));
  set_scroll(f, window_->Scroll.x, y);
  if (window_->Scroll.y == glide_at_ && y != glide_at_ && f.dt > 0) {
    glide_to_.reset();  // as far as the text reaches
    return;
  }
  glide_at_ = window_->Scroll.y;
  if (window_->Scroll.y == *glide_to_) glide_to_.reset();
  else wants_frame_ = true;
}

std::optional<ParagraphRange> TextEditor::focus_range(Frame& f, std::size_t first, std::size_t end) {
  if (!f.options->focus_paragraph || first >= end) return std::nullopt;
  const std::string_view text = f.view();
  const std::size_t from = layout_.row(text, first).begin, to = layout_.row(text, end - 1).end;
  const std::size_t caret = std::min(cursor_, text.size());
  if (caret + kFocusReach < from || caret > to + kFocusReach) return ParagraphRange{text.size() + 1, text.size() + 1};
  return paragraph_around(text, caret, std::min(from, caret), std::max(to, caret));
}

bool TextEditor::caret_visible(double time, const TextEditorOptions& options) const {
  if (!focused_ || read_only_ || options.input_blocked) return false;
  const double idle = time - last_activity_;
  if (idle >= kBlinkFor || idle < 0) return true;
  return std::fmod(idle, 2 * kBlinkHalfPeriod) < kBlinkHalfPeriod;
}

double TextEditor::next_wake_time() const {
  if (wants_frame_ || requested_top_) return now_;
  if (auto_scrolling_) return now_ + 1.0 / 60.0;
  if (!focused_ || read_only_ || blocked_) return std::numeric_limits<double>::infinity();
  if (restart_blink_) return now_;
  const double idle = now_ - last_activity_;
  if (idle >= kBlinkFor || idle < 0) return std::numeric_limits<double>::infinity();
  const double next = (std::floor(idle / kBlinkHalfPeriod) + 1) * kBlinkHalfPeriod;
  return last_activity_ + std::min(next, kBlinkFor);
}

std::optional<CaretRect> TextEditor::caret_rect() const {
  if (!drawn_ || !focused_ || read_only_) return std::nullopt;
  return caret_rect_;
}

std::optional<ImVec2> TextEditor::screen_position(CharIndex index) {
  if (!drawn_ || !buffer_) return std::nullopt;
  auto changes = buffer_->changes_since(seen_revision_);
  if (!changes || !changes->empty()) return std::nullopt;  // laid out for another text
  const std::string_view text = buffer_->text();
  const auto place = layout_.place(text, buffer_->byte_of(index).value, false);
  return ImVec2(origin_.x + place.x, origin_.y + static_cast<float>(place.row) * row_h_);
}

std::optional<ByteOffset> TextEditor::offset_at(ImVec2 at) {
  if (!drawn_ || !buffer_ || window_ == nullptr || layout_.row_count() == 0) return std::nullopt;
  auto changes = buffer_->changes_since(seen_revision_);
  if (!changes || !changes->empty()) return std::nullopt;  // laid out for another text
  if (!(at.x >= view_min_.x && at.y >= view_min_.y && at.x < view_max_.x && at.y < view_max_.y)) return std::nullopt;
  const std::string_view text = buffer_->text();
  const long row = std::clamp(static_cast<long>(std::floor((at.y - origin_.y) / row_h_)), 0L,
                              static_cast<long>(layout_.row_count()) - 1);
  return ByteOffset{layout_.hit(text, static_cast<std::size_t>(row), at.x - origin_.x).offset};
}

void TextEditor::draw_rows(Frame& f, const Palette& palette, FontSet& fonts) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const std::string_view text = f.view();
  const float view_h = view_max_.y - view_min_.y;
  const float scroll_y = window_->Scroll.y;
  auto visible_rows = [&] {
    const std::size_t rows = layout_.row_count();
    const long first = std::max(0L, static_cast<long>(std::floor((scroll_y - kTextPadY) / row_h_)));
    const long last = static_cast<long>(std::ceil((scroll_y + view_h - kTextPadY) / row_h_));
    return std::pair<std::size_t, std::size_t>{std::min<std::size_t>(first, rows),
                                               std::min<std::size_t>(std::max(last, first + 1), rows)};
  };
  auto [first, end] = visible_rows();

  // Lines in view whose wrapped row count no longer matches their row breaks
  // (characters baked since they were counted) get the right count now.
  bool healed = false;
  const editor::LineIndex& index = layout_.index();
  for (std::size_t r = first; r < end && r < layout_.row_count();) {
    const std::size_t line = index.line_at(RowNumber{r});
    healed |= layout_.refresh_line(text, line);
    if (line + 1 >= index.line_count()) break;
    r = index.start<RowNumber>(line + 1).value;
  }
  if (healed) {
    wants_frame_ = true;
    std::tie(first, end) = visible_rows();
  }

  ImGui::PushClipRect(view_min_, view_max_, true);
  const float text_dy = std::floor((row_h_ - f.font_size) / 2);
  styled_.clear();
  if (f.options->colours && first < end) {
    const std::size_t to = std::min(layout_.row(text, end - 1).end + 1, text.size());
    f.options->colours->styles(text, layout_.row(text, first).begin, to, styled_);
    draw_code_backgrounds(f, palette, first, end);
  }
  std::size_t next_stretch = 0;
  draw_highlights(f, palette, first, end);
  draw_underlines(f, palette, fonts, first, end);
  const std::optional<ParagraphRange> focus = focus_range(f, first, end);
  const std::size_t s = sel_begin(), e = sel_end();
  const float break_w = layout_.measure().ascii[' '];
  for (std::size_t r = first; r < end; ++r) {
    const auto row = layout_.row(text, r);
    const float y = origin_.y + static_cast<float>(r) * row_h_;
    if (s != e) {
      const bool break_selected = row.last && row.line + 1 < index.line_count() && e > row.end && s <= row.end;
      if ((s < row.end && e > row.begin) || break_selected) {
        float x0 = layout_.x_in_row(text, row, std::max(s, row.begin));
        float x1 = layout_.x_in_row(text, row, std::min(e, row.end));
        if (break_selected) x1 += break_w;
        if (x1 > x0)
          dl->AddRectFilled(ImVec2(origin_.x + x0, y), ImVec2(origin_.x + x1, y + row_h_), palette.selection_fill);
      }
    }
    const std::string_view row_text = text.substr(row.begin, row.end - row.begin);
    fonts.require(row_text);
    const bool dimmed = focus && !(focus->begin <= row.begin && row.begin <= focus->end);
    if (dimmed)
      draw_row_text(f, row, ImVec2(origin_.x, y + text_dy), palette.weak_text);
    else if (f.options->colours)
      draw_styled_row(f, palette, fonts, row, ImVec2(origin_.x, y + text_dy), next_stretch);
    else
      draw_row_text(f, row, ImVec2(origin_.x, y + text_dy), palette.text);
  }
  report_.first_row = first;
  report_.rows_drawn = end - first;

  report_.placeholder_drawn = false;
  if (text.empty() && f.options->placeholder && *f.options->placeholder) {
    fonts.require(f.options->placeholder);
    dl->AddText(f.font, f.font_size, ImVec2(origin_.x, origin_.y + text_dy), palette.weak_text,
                f.options->placeholder);
    report_.placeholder_drawn = true;
  }

  report_.caret_drawn = false;
  caret_rect_.reset();
  if (focused_ && !read_only_) {
    const auto place = layout_.place(text, cursor_, at_row_end_);
    const float x = std::floor(origin_.x + place.x);
    const float y = origin_.y + static_cast<float>(place.row) * row_h_;
    caret_rect_ = CaretRect{x, y, row_h_};
    if (caret_visible(f.time, *f.options)) {
      dl->AddRectFilled(ImVec2(x, y), ImVec2(x + kCaretWidth, y + row_h_), palette.text);
      report_.caret_drawn = true;
    }
  }
  ImGui::PopClipRect();
}

// The caller's ranges were worked out before this draw; a key typed in it
// moved the text after the caret, and the ranges move with it (one an edit
// touched is left out until the caller works it out again). Drawn where they
// were, they would be a character off on every row below for a frame.
std::span<const ByteRange> TextEditor::ranges_now(const Frame& f, std::span<const ByteRange> ranges,
                                                  std::vector<ByteRange>& moved) {
  if (f.buffer->revision() == f.start_revision || ranges.empty()) return ranges;
  const auto changes = f.buffer->changes_since(f.start_revision);
  if (!changes) return {};
  moved.clear();
  moved.reserve(ranges.size());
  for (const ByteRange& r : ranges)
    if (auto now = editor::range_after(r, *changes)) moved.push_back(*now);
  return moved;
}

void TextEditor::draw_highlights(Frame& f, const Palette& palette, std::size_t first, std::size_t end) {
  TextHighlights marks = f.options->highlights;
  std::vector<ByteRange> moved;
  marks.ranges = ranges_now(f, marks.ranges, moved);
  if (marks.current) {
    std::vector<ByteRange> current_moved;
    const auto now = ranges_now(f, std::span<const ByteRange>(&*marks.current, 1), current_moved);
    marks.current = now.empty() ? std::nullopt : std::optional<ByteRange>(now.front());
  }
  if ((marks.ranges.empty() && !marks.current) || first >= end) return;
  const std::string_view text = f.view();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The accent, faint for every match and stronger for the current one.
  const ImU32 rgb = palette.accent & ~IM_COL32_A_MASK;
  const ImU32 weak = rgb | (IM_COL32(0, 0, 0, 70) & IM_COL32_A_MASK);
  const ImU32 strong = rgb | (IM_COL32(0, 0, 0, 150) & IM_COL32_A_MASK);
  const std::size_t from = layout_.row(text, first).begin;
  const std::size_t to = layout_.row(text, end - 1).end;
  auto mark = [&](std::size_t b, std::size_t e, ImU32 colour) {
    b = std::min(b, text.size());
    e = std::min(e, text.size());
    if (e <= b || e <= from || b >= to) return;
    // From the first row of the line the range starts in.
    const editor::LineIndex& index = layout_.index();
    const std::size_t line_row = index.start<RowNumber>(index.line_at(ByteOffset{b})).value;
    for (std::size_t r = std::max(first, line_row); r < end; ++r) {
      const auto row = layout_.row(text, r);
      if (row.begin >= e) break;
      if (row.end <= b) continue;
      const float x0 = layout_.x_in_row(text, row, std::clamp(b, row.begin, row.end));
      const float x1 = layout_.x_in_row(text, row, std::clamp(e, row.begin, row.end));
      if (x1 <= x0) continue;
      const float y = origin_.y + static_cast<float>(r) * row_h_;
      dl->AddRectFilled(ImVec2(origin_.x + x0, y), ImVec2(origin_.x + x1, y + row_h_), colour);
    }
  };
  // The first range that ends inside the visible rows, by binary search.
  const auto ranges = marks.ranges;
  auto it = std::partition_point(ranges.begin(), ranges.end(), [&](const ByteRange& r) { return r.end.value <= from; });
  for (; it != ranges.end() && it->begin.value < to; ++it) mark(it->begin.value, it->end.value, weak);
  if (marks.current) mark(marks.current->begin.value, marks.current->end.value, strong);
}

void TextEditor::draw_underlines(Frame& f, const Palette& palette, FontSet& fonts, std::size_t first,
                                 std::size_t end) {
  std::vector<ByteRange> moved;
  const std::span<const ByteRange> ranges = ranges_now(f, f.options->underlines, moved);
  const std::optional<FontSet::WaveTile>& wave = fonts.wave();
  if (ranges.empty() || first >= end || !wave) return;
  const std::string_view text = f.view();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const std::size_t from = layout_.row(text, first).begin;
  const std::size_t to = layout_.row(text, end - 1).end;
  const editor::LineIndex& index = layout_.index();
  // The atlas's stretch of wave, repeated: a text in another language can
  // underline every word in view, and a zigzag drawn segment by segment
  // costs the software renderer a triangle setup every two pixels.
  constexpr float kTile = FontSet::kWaveWidth, kHeight = FontSet::kWaveHeight;
  dl->PushTextureID(ImGui::GetIO().Fonts->TexID);
  // The word being typed (see TextEditorOptions::underline_at_caret).
  const bool typed_here = f.buffer->revision() != f.start_revision;
  const bool skip_at_caret = has_cursor_ && anchor_ == cursor_ && (typed_here || !f.options->underline_at_caret);
  // The word is the caret's stretch of text between blanks (the mark kept
  // from before a key may cover only the part typed before it), looked for
  // no further than any word runs: a line without blanks costs no more.
  constexpr std::size_t kLongestWord = 256;
  std::size_t word_begin = std::min(cursor_, text.size()), word_end = word_begin;
  if (skip_at_caret) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const std::size_t floor = word_begin > kLongestWord ? word_begin - kLongestWord : 0;
    const std::size_t ceiling = std::min(text.size(), word_end + kLongestWord);
    while (word_begin > floor && !blank(text[word_begin - 1])) --word_begin;
    while (word_end < ceiling && !blank(text[word_end])) ++word_end;
  }
  auto it = std::partition_point(ranges.begin(), ranges.end(), [&](const ByteRange& r) { return r.end.value <= from; });
  for (; it != ranges.end() && it->begin.value < to; ++it) {
    const std::size_t b = std::min(it->begin.value, text.size()), e = std::min(it->end.value, text.size());
    if (e <= b) continue;
    if (skip_at_caret && b < word_end && e > word_begin) continue;
    const std::size_t line_row = index.start<RowNumber>(index.line_at(ByteOffset{b})).value;
    for (std::size_t r = std::max(first, line_row); r < end; ++r) {
      const auto row = layout_.row(text, r);
      if (row.begin >= e) break;
      if (row.end <= b) continue;
      const float x0 = std::floor(origin_.x + layout_.x_in_row(text, row, std::clamp(b, row.begin, row.end)));
      const float x1 = std::floor(origin_.x + layout_.x_in_row(text, row, std::clamp(e, row.begin, row.end)));
      if (x1 <= x0) continue;
      const float top = std::floor(origin_.y + static_cast<float>(r + 1) * row_h_) - kHeight;
      for (float x = x0; x < x1; x += kTile) {
        const float w = std::min(kTile, x1 - x);
        const float u1 = wave->u0 + (wave->u1 - wave->u0) * (w / kTile);
        dl->PrimReserve(6, 4);
        dl->PrimRectUV(ImVec2(x, top), ImVec2(x + w, top + kHeight), ImVec2(wave->u0, wave->v0), ImVec2(u1, wave->v1),
                       palette.error_color);
      }
    }
  }
  dl->PopTextureID();
}

void TextEditor::draw_row_text(Frame& f, const editor::TextLayout::Row& row, ImVec2 at, ImU32 colour) {
  draw_row_piece(f, row, row.begin, row.end, 0, at, colour, f.font);
}

namespace {

ImU32 style_colour(const SourceColours& colours, StyleColour colour) {
  switch (colour) {
    case StyleColour::Weak: return colours.weak;
    case StyleColour::Accent: return colours.accent;
    case StyleColour::Link: return colours.link;
    case StyleColour::Text: break;
  }
  return colours.text;
}

// The monospace faces' bold and italic keep every advance, so a styled
// stretch lines up with the layout measured in the plain face; a
// proportional editor face keeps its own for every style (colour only).
Face style_face(const SourceStyle& style, Face base) {
  if (!is_mono(base)) return base;
  if (style.bold && style.italic) return Face::MonoBoldItalic;
  if (style.bold) return Face::MonoBold;
  if (style.italic) return Face::MonoItalic;
  return Face::Mono;
}

}  // namespace

void TextEditor::draw_code_backgrounds(Frame& f, const Palette& palette, std::size_t first, std::size_t end) {
  if (styled_.empty()) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const std::string_view text = f.view();
  std::size_t s = 0;
  for (std::size_t r = first; r < end; ++r) {
    const auto row = layout_.row(text, r);
    const float y = origin_.y + static_cast<float>(r) * row_h_;
    while (s < styled_.size() && styled_[s].end <= row.begin) ++s;
    // A code block's row is filled across the pane, blank ones too.
    if (s < styled_.size() && styled_[s].begin <= row.begin && styled_[s].style.block) {
      dl->AddRectFilled(ImVec2(view_min_.x, y), ImVec2(view_max_.x, y + row_h_), palette.code_background);
      continue;
    }
    for (std::size_t i = s; i < styled_.size() && styled_[i].begin < row.end; ++i) {
      if (!styled_[i].style.code) continue;
      const float x0 = layout_.x_in_row(text, row, std::max(styled_[i].begin, row.begin));
      const float x1 = layout_.x_in_row(text, row, std::min(styled_[i].end, row.end));
      if (x1 > x0)
        dl->AddRectFilled(ImVec2(origin_.x + x0, y), ImVec2(origin_.x + x1, y + row_h_), palette.code_background);
    }
  }
}

void TextEditor::draw_styled_row(Frame& f, const Palette& palette, FontSet& fonts, const editor::TextLayout::Row& row,
                                 ImVec2 at, std::size_t& next_stretch) {
  const std::string_view text = f.view();
  if (coloured_for_ != &palette) {  // worked out once a look
    source_colours_ = source_colours(palette);
    coloured_for_ = &palette;
  }
  const SourceColours& colours = source_colours_;
  while (next_stretch < styled_.size() && styled_[next_stretch].end <= row.begin) ++next_stretch;
  std::size_t pos = row.begin;
  float x = 0;
  auto piece = [&](std::size_t stop, ImU32 colour, ImFont* font) {
    if (stop <= pos) return;
    const float x_end = layout_.x_in_row(text, row, stop);
    if (origin_.x + x <= view_max_.x && origin_.x + x_end >= view_min_.x)
      draw_row_piece(f, row, pos, stop, x, at, colour, font);
    pos = stop;
    x = x_end;
  };
  for (std::size_t i = next_stretch; i < styled_.size() && styled_[i].begin < row.end && pos < row.end; ++i) {
    const StyledStretch& st = styled_[i];
    if (st.end <= pos) continue;
    piece(std::min(std::max(st.begin, pos), row.end), colours.text, f.font);
    const ImU32 colour =
        st.listing_role > 0 && st.listing_role <= kCodeRoleCount
            ? (palette.dark ? dark_code_palette() : light_code_palette()).colour(static_cast<CodeRole>(st.listing_role - 1))
            : style_colour(colours, st.style.colour);
    piece(std::min(st.end, row.end), colour, fonts.font(style_face(st.style, f.options->face), f.font_size));
  }
  piece(row.end, colours.text, f.font);
}

void TextEditor::draw_row_piece(Frame& f, const editor::TextLayout::Row& row, std::size_t begin, std::size_t end,
                                float x0, ImVec2 at, ImU32 colour, ImFont* font) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const std::string_view text = f.view();
  const char* base = text.data();
  if (end <= begin) return;
  // Short pieces without tabs go out whole; others are cut at tabs (which
  // ImGui would draw as four spaces, not to the next stop), to the visible
  // part (a long unwrapped line) and into pieces of at most kMaxDrawnBytes:
  // ImGui reserves four vertices a byte, and glyphs that take no room
  // (combining marks) all land in sight, so one call of more than 16,383 of
  // them would pass what a draw command's 16-bit indices reach. Characters
  // ImGui cannot draw (emoji…) go between the pieces, from the glyph table.
  const bool has_tab = std::memchr(base + begin, '\t', end - begin) != nullptr;
  const std::size_t length = end - begin;
  if (!has_tab && length <= kMaxDrawnBytes && (f.wrap || row.end - row.begin < 256) &&
      !has_chars_drawn_apart(text.substr(begin, length))) {
    dl->AddText(font, f.font_size, ImVec2(at.x + x0, at.y), colour, base + begin, base + end);
    return;
  }
  const editor::TextMeasure& m = layout_.measure();
  const float left = view_min_.x - at.x, right = view_max_.x - at.x;
  float x = x0, seg_x = x0;
  std::size_t seg = begin;
  auto flush = [&](std::size_t stop) {
    if (stop > seg) dl->AddText(font, f.font_size, ImVec2(at.x + seg_x, at.y), colour, base + seg, base + stop);
  };
  for (std::size_t pos = begin; pos < end;) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    const char32_t cp = b < 0x80 ? b : editor::char_at(text, pos);
    const std::size_t next = b < 0x80 ? pos + 1 : editor::next_char(text, pos);
    const float adv = m.advance(cp, x);
    if (x > right) {
      flush(pos);
      return;
    }
    if (cp == '\t' || drawn_apart(cp) || (seg == pos && x + adv < left)) {
      if (cp == '\t' || drawn_apart(cp)) flush(pos);
      if (drawn_apart(cp) && x + adv >= left)
        draw_apart(dl, *f.glyphs, font, f.font_size, ImVec2(at.x + x, at.y), colour, cp);
      seg = next;
      seg_x = x + adv;
    } else if (pos - seg >= kMaxDrawnBytes) {
      flush(pos);
      seg = pos;
      seg_x = x;
    }
    x += adv;
    pos = next;
  }
  flush(end);
}

}  // namespace tl
