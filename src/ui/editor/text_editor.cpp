// The widget's state and its edits: the public operations, caret moves,
// replacing text with undo records, the clipboard, undo and redo. Input
// handling is in text_editor_input.cpp, drawing in text_editor_draw.cpp.
#include "ui/editor/text_editor.h"

#include "document/paste_link.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "contracts/clipboard.h"
#include "document/paste_link.h"
#include "document/utf8.h"
#include "text/char_steps.h"
#include "ui/editor/text_editor_frame.h"

namespace tl {

using editor::EditKind;
using editor::EditNote;
using editor::TextChange;

namespace {

// Where position `p` lands after `c`: before it, unchanged; after it, moved
// along; inside what was replaced, at the end of what replaced it.
std::size_t map_through(std::size_t p, const TextChange& c) {
  // With pos 10, removed 3 and inserted 5: position 10 stays, 11 goes to 15 and 13 goes to 15. A
  // position exactly at the change stays in front of what was inserted.
  if (p <= c.pos) return p;
  // The test guarantees p >= removed, so the unsigned subtraction cannot wrap.
  if (p >= c.pos + c.removed) return p - c.removed + c.inserted;
  return c.pos + c.inserted;
}

}  // namespace

// Rounded up to whole pixels: a size of 16 gives 19.2, hence 20.
float TextEditor::row_height(float font_size) { return std::ceil(font_size * 1.2f); }

std::optional<CharSelection> TextEditor::cursor_range() const {
  if (!has_cursor_) return std::nullopt;
  // These are the published character positions. After a move or an edit they lag behind the byte
  // offsets until refresh_chars runs.
  return CharSelection{CharIndex{anchor_chars_}, CharIndex{cursor_chars_}};
}

// Only records the request, in characters; apply_requested_range turns it into byte offsets during
// the next catch_up. Until then the published positions already show the new range.
void TextEditor::set_cursor_range(CharSelection range) {
  if (buffer_) {
    // Clamped at once when the text is known (the buffer of the last draw).
    const std::size_t n = buffer_->lines().char_count();
    range = CharSelection{CharIndex{std::min(range.anchor.value, n)}, CharIndex{std::min(range.cursor.value, n)}};
  }
  requested_ = range;
  requested_follow_ = true;
  // Published at once; clamped to the text when the next draw applies it.
  anchor_chars_ = range.anchor.value;
  cursor_chars_ = range.cursor.value;
  // A recount now would start from the old byte offsets and overwrite the range just published.
  chars_stale_ = false;
  has_cursor_ = true;
  focused_ = true;
  at_row_end_ = false;
  preferred_x_.reset();
  drag_ = DragUnit::None;
  restart_blink_ = true;
  // There may be no buffer yet, so closing the undo step is left to catch_up. Typing after this
  // call then starts a step of its own.
  seal_pending_ = true;
}

void TextEditor::set_cursor_range_at_top(CharSelection range) {
  set_cursor_range(range);
  caret_to_top_ = true;
}

// Moves the range without scrolling to it or changing the focus. set_cursor_range always takes the
// focus and asks to follow, so both are put back afterwards.
void TextEditor::keep_cursor_range(CharSelection range) {
  if (!has_cursor_) return;
  const bool focused = focused_;
  set_cursor_range(range);
  focused_ = focused;
  requested_follow_ = false;
}

// Unlike keep_cursor_range, this lets the view follow the caret; only the focus is preserved.
void TextEditor::show_cursor_range(CharSelection range) {
  const bool focused = focused_;
  set_cursor_range(range);
  focused_ = focused;
}

void TextEditor::release_focus() {
  // Ends the undo step, so that typing after the focus returns does not join what was typed
  // before.
  if (focused_ && buffer_) buffer_->seal_undo();
  focused_ = false;
  drag_ = DragUnit::None;
}

void TextEditor::scroll_to_source(double offset, double toward_end) {
  requested_top_ = std::pair(std::max(offset, 0.0), std::clamp(toward_end, 0.0, 1.0));
}

// Infinity lies past every offset, so the request holds whatever length the text has when it is
// applied.
void TextEditor::scroll_to_end() { requested_top_ = std::pair(std::numeric_limits<double>::infinity(), 1.0); }

// Drops any pending range and scroll request along with the caret, so none made for the earlier
// text reaches the next draw. Focus and the buffer last seen are left alone.
void TextEditor::reset() {
  anchor_ = cursor_ = 0;
  anchor_chars_ = cursor_chars_ = 0;
  requested_.reset();
  chars_stale_ = false;
  at_row_end_ = false;
  preferred_x_.reset();
  drag_ = DragUnit::None;
  scroll_to_top_ = true;
  requested_top_.reset();
}

// Brings the offsets, tracked pairs and layout up to the buffer's current revision. The requested
// range comes last: it is meant for the current text and must not be moved through the changes.
void TextEditor::catch_up(Frame& f) {
  editor::TextBuffer& buffer = *f.buffer;
  if (seal_pending_) {
    buffer.seal_undo();
    seal_pending_ = false;
  }
  const std::string_view text = buffer.text();
  std::optional<std::span<const TextChange>> changes;
  // Revisions can only be compared within one buffer, so another buffer leaves `changes` empty and
  // takes the restart below.
  if (&buffer == buffer_) changes = buffer.changes_since(seen_revision_);
  if (!changes) {
    // Another buffer, or one that changed too much to follow: start over.
    layout_.rebuild(text, buffer.lines());
    pairs_.clear();
    // With no changes to follow, the old offsets are only cut to the new length and moved back to
    // the start of a character, so that they never split one.
    anchor_ = editor::floor_boundary(text, std::min(anchor_, text.size()));
    cursor_ = editor::floor_boundary(text, std::min(cursor_, text.size()));
    at_row_end_ = false;
    drag_ = DragUnit::None;
    chars_stale_ = true;
  } else if (!changes->empty()) {
    // Order matters: each change is given in the text as the one before it left it.
    for (const TextChange& c : *changes) {
      anchor_ = map_through(anchor_, c);
      cursor_ = map_through(cursor_, c);
      drag_begin_ = map_through(drag_begin_, c);
      drag_end_ = map_through(drag_end_, c);
    }
    track_pairs(*changes);
    // The layout takes one edit, so the changes are merged into a single stretch covering them
    // all.
    const TextChange all = editor::TextBuffer::covering(*changes);
    // A whole new text (a file opened) takes the buffer's lines as they are.
    if (all.pos == 0 && all.inserted == text.size())
      layout_.rebuild(text, buffer.lines());
    else
      layout_.edited(text, all.pos, all.removed, all.inserted);
    at_row_end_ = false;
    chars_stale_ = true;
  }
  layout_.sync(text);  // rows counted again when the width or the font changed
  buffer_ = &buffer;
  seen_revision_ = buffer.revision();
  apply_requested_range(f);
}

void TextEditor::apply_requested_range(Frame& f) {
  if (!requested_) return;
  const editor::TextBuffer& buffer = *f.buffer;
  const std::size_t n = buffer.lines().char_count();
  // Clamped again, since the text may have shrunk between the request and this draw.
  const CharIndex anchor{std::min(requested_->anchor.value, n)}, cursor{std::min(requested_->cursor.value, n)};
  anchor_ = buffer.byte_of(anchor).value;
  cursor_ = buffer.byte_of(cursor).value;
  anchor_chars_ = anchor.value;
  cursor_chars_ = cursor.value;
  chars_stale_ = false;
  // Joined with the old flag, so that a request that does not follow leaves an earlier wish to
  // follow in place.
  follow_caret_ = follow_caret_ || requested_follow_;
  requested_.reset();
}

// The counterpart of catch_up for the widget's own edits. It leaves the caret alone because its
// callers set it afterwards, and it records the revision so that the next catch_up does not move
// the caret through the same edit again.
void TextEditor::absorb_own_edit(Frame& f) {
  editor::TextBuffer& buffer = *f.buffer;
  auto changes = buffer.changes_since(seen_revision_);
  if (!changes) {
    layout_.rebuild(buffer.text(), buffer.lines());
    pairs_.clear();
  } else if (!changes->empty()) {
    track_pairs(*changes);
    const TextChange all = editor::TextBuffer::covering(*changes);
    layout_.edited(buffer.text(), all.pos, all.removed, all.inserted);
  }
  seen_revision_ = buffer.revision();
}

void TextEditor::track_pairs(std::span<const TextChange> changes) {
  if (pairs_.empty()) return;
  for (const TextChange& c : changes) move_pairs(pairs_, c.pos, c.removed, c.inserted);
}

// Starts from the character count at the line's start and counts only within the line. If a line
// starts at byte 100, character 90, offset 105 with one two-byte character between adds 4, giving
// 94.
void TextEditor::refresh_chars(std::string_view text) {
  const editor::LineIndex& index = layout_.index();
  auto chars_at = [&](std::size_t offset) {
    offset = std::min(offset, text.size());
    // An index built for another length cannot be used; counting from the start of the text is
    // slower but needs no index.
    if (index.byte_count() != text.size()) return utf8::char_index(text, offset);
    const std::size_t line = index.line_at(ByteOffset{offset});
    const std::size_t start = std::min(index.start<ByteOffset>(line).value, offset);
    return index.start<CharIndex>(line).value + utf8::char_count(text.substr(start, offset - start));
  };
  anchor_chars_ = chars_at(anchor_);
  cursor_chars_ = anchor_ == cursor_ ? anchor_chars_ : chars_at(cursor_);
  chars_stale_ = false;
}

void TextEditor::touch(double time) {
  last_activity_ = time;
  restart_blink_ = false;
}

// `pos` is cut to the text's length but not aligned, so callers pass the start of a character. Any
// move closes the undo step, which keeps typing before and after it apart.
void TextEditor::move_to(Frame& f, std::size_t pos, Select select, WrapSide side, Column column) {
  cursor_ = std::min(pos, f.view().size());
  if (select == Select::Move) anchor_ = cursor_;
  at_row_end_ = side == WrapSide::RowEnd;
  // Moves between rows keep the remembered x, so that passing a short row does not lose the
  // column.
  if (column == Column::Forget) preferred_x_.reset();
  f.buffer->seal_undo();
  touch(f.time);
  follow_caret_ = true;
  chars_stale_ = true;
}

// Insert, erase and apply all end here, so the undo note, layout and caret are kept in step in one
// place.
void TextEditor::replace(Frame& f, std::size_t pos, std::size_t length, std::string_view with, EditKind kind) {
  if (!f.editable()) return;
  editor::TextBuffer& buffer = *f.buffer;
  // The position is clamped first, so that size - pos cannot wrap. In a text of 10 bytes, pos 8
  // with length 5 removes 2.
  pos = std::min(pos, buffer.size());
  length = std::min(length, buffer.size() - pos);
  // Replacing nothing with nothing must not leave an undo record or move the caret.
  if (length == 0 && with.empty()) return;
  const std::size_t caret = pos + with.size();
  // The note pairs the selection before the edit with the caret after it, so selection() must be
  // read before the caret is set below.
  buffer.replace(ByteOffset{pos}, length, with,
                 EditNote{selection(), ByteSelection{ByteOffset{caret}, ByteOffset{caret}}, kind, f.time});
  absorb_own_edit(f);
  anchor_ = cursor_ = caret;
  at_row_end_ = false;
  preferred_x_.reset();
  touch(f.time);
  follow_caret_ = true;
  chars_stale_ = true;
}

void TextEditor::insert(Frame& f, std::string_view with, EditKind kind) {
  replace(f, sel_begin(), sel_end() - sel_begin(), with, kind);
}

void TextEditor::erase(Frame& f, std::size_t from, std::size_t to, EditKind kind) {
  if (from > to) std::swap(from, to);
  replace(f, from, to - from, {}, kind);
}

// Sealed on both sides to make one undo step. The begin and end of `edit` refer to the old text,
// its anchor and cursor to the new one, which is why those are clamped only after the replacement.
void TextEditor::apply(Frame& f, const LocalEdit& edit) {
  if (!f.editable()) return;
  f.buffer->seal_undo();
  replace(f, edit.begin, edit.end - edit.begin, edit.with, EditKind::Other);
  f.buffer->seal_undo();
  const std::size_t size = f.view().size();
  anchor_ = std::min(edit.anchor, size);
  cursor_ = std::min(edit.cursor, size);
}

void TextEditor::copy(Frame& f) {
  if (anchor_ == cursor_) return;
  std::string selected(f.view().substr(sel_begin(), sel_end() - sel_begin()));
  if (f.clipboard)
    f.clipboard->set_text(std::move(selected));
  else
    own_clipboard_ = std::move(selected);
}

void TextEditor::cut(Frame& f) {
  if (anchor_ == cursor_ || !f.editable()) return;
  // Must come before the erase, which removes the selected text.
  copy(f);
  erase(f, anchor_, cursor_, EditKind::Other);
}

void TextEditor::start_paste(Frame& f, ClipboardKind kind) {
  if (!f.editable()) return;
  if (!f.clipboard) {
    // paste takes its string by value, so the widget's own clipboard keeps its text for the next
    // paste.
    paste(f, kind == ClipboardKind::Clipboard ? own_clipboard_ : own_primary_);
    return;
  }
  const Clipboard::Ticket ticket = f.clipboard->request(kind);
  // Text that is ready at once is pasted in this frame and cancels an older waiting paste.
  // Otherwise the new ticket replaces the old, so at most one paste is pending.
  if (auto text = f.clipboard->collect(ticket)) {
    paste_ticket_.reset();
    paste(f, std::move(*text));
  } else {
    paste_ticket_ = ticket;
  }
}

// A paste from another program can take a few frames to arrive: it goes
// where the caret is when it does, as one undo step of its own, and waits
// while a dialog holds the window.
void TextEditor::collect_paste(Frame& f) {
  if (!paste_ticket_ || !f.clipboard || blocked_) return;
  if (auto text = f.clipboard->collect(*paste_ticket_)) {
    // Cleared before pasting, so one request is pasted once.
    paste_ticket_.reset();
    paste(f, std::move(*text));
  }
}

void TextEditor::paste(Frame& f, std::string clip) {
  // Checked again because a paste collected later may find the text no longer editable; the clip
  // is then dropped.
  if (!f.editable()) return;
  // The document is always valid UTF-8 and never holds NUL.
  if (!utf8::is_valid(clip)) clip = utf8::lossy(clip);
  // NUL is valid UTF-8 and passes the check above, so it needs removing separately. A clip of
  // nothing else ends up empty and leaves the selection untouched.
  std::erase(clip, '\0');
  if (clip.empty()) return;
  // With text selected, a fitting clip turns the selection into a link instead of replacing it.
  // apply seals its own undo step, hence the early return.
  if (f.options->wrap_selection_in_pairs && anchor_ != cursor_) {
    if (auto link = link_from_paste(f.view(), sel_begin(), sel_end(), clip)) {
      apply(f, *link);
      return;
    }
  }
  f.buffer->seal_undo();
  insert(f, clip, EditKind::Other);
  f.buffer->seal_undo();
}

void TextEditor::undo(Frame& f) {
  if (f.editable()) restore_selection(f, f.buffer->undo());
}

void TextEditor::redo(Frame& f) {
  if (f.editable()) restore_selection(f, f.buffer->redo());
}

// After an undo or redo step: the selection as it was on that side of the step.
void TextEditor::restore_selection(Frame& f, std::optional<ByteSelection> selection) {
  // The layout is brought up to date even when no selection came back, and before the offsets are
  // set.
  absorb_own_edit(f);
  if (!selection) return;
  const std::string_view text = f.view();
  anchor_ = editor::floor_boundary(text, std::min(selection->anchor.value, text.size()));
  cursor_ = editor::floor_boundary(text, std::min(selection->cursor.value, text.size()));
  at_row_end_ = false;
  preferred_x_.reset();
  touch(f.time);
  follow_caret_ = true;
  chars_stale_ = true;
}

}  // namespace tl
