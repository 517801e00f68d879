/*
 * Brackets the drawing of a frame: begin_access_frame applies what was asked for since the last
 * frame and starts the recorder, and end_access_frame compares the result with the state kept in
 * AccessSession and publishes the difference. EditorText answers reads straight from the app's
 * buffer, but its writes are only queued in the session and wait for the next begin_access_frame.
 * The kept revision, character count, selection and text form one baseline and must move forward
 * together.
 */
#include "app/access_session.h"

#include <algorithm>
#include <utility>

#include "app/editor_app.h"
#include "app/find_session.h"
#include "document/utf8.h"
#include "text/text_stretches.h"
#include "ui/access/access_recorder.h"
#include "ui/access/tree_changes.h"

namespace tl {
namespace {

using access::Boundary;
using access::CharSpan;
using access::TextEvent;

// Inserted text past this size goes out as its length alone: a screen
// reader says no more of it, and the bus would carry megabytes.
constexpr std::size_t kEventTextLimit = 64 * 1024;
// 8 * 1048576 = 8388608 bytes; above this no copy is held, and removals are reported by length
// alone.
constexpr std::size_t kKeptText = std::size_t{8} << 20;

std::optional<std::string> kept_copy(std::string_view text) {
  if (text.size() > kKeptText) return std::nullopt;
  return std::string(text);
}

editor::Stretch stretch_of(Boundary boundary) {
  switch (boundary) {
    case Boundary::Character: return editor::Stretch::Character;
    case Boundary::WordStart: return editor::Stretch::WordStart;
    case Boundary::WordEnd: return editor::Stretch::WordEnd;
    case Boundary::SentenceStart: return editor::Stretch::SentenceStart;
    case Boundary::SentenceEnd: return editor::Stretch::SentenceEnd;
    case Boundary::LineStart: return editor::Stretch::LineStart;
    case Boundary::LineEnd: return editor::Stretch::LineEnd;
  }
  // Reached only by a value outside the enumerators.
  return editor::Stretch::Character;
}

std::size_t characters_of(const editor::TextBuffer& buffer) { return buffer.lines().char_count(); }

}  // namespace

std::size_t EditorText::character_count() const { return characters_of(app_.buffer); }

std::string EditorText::text(CharSpan span) const {
  const std::size_t n = character_count();
  // The begin is capped first, so the clamp's lower bound never exceeds its upper one. With 10
  // characters, {12, 20} becomes {10, 10} and the reversed {4, 2} becomes {4, 4}; both give an
  // empty string.
  const std::size_t begin = std::min(span.begin, n), end = std::clamp(span.end, begin, n);
  const std::size_t b = app_.buffer.byte_of(CharIndex{begin}).value, e = app_.buffer.byte_of(CharIndex{end}).value;
  return std::string(app_.buffer.text().substr(b, e - b));
}

CharSpan EditorText::around(std::size_t offset, Boundary boundary) const {
  // The stretch is found in bytes, so the offset is converted on the way in and both ends on the
  // way out.
  const ByteRange r = editor::stretch_around(app_.buffer.text(), app_.buffer.byte_of(CharIndex{offset}), stretch_of(boundary));
  return CharSpan{app_.buffer.char_of(r.begin).value, app_.buffer.char_of(r.end).value};
}

std::size_t EditorText::caret() const { return app_.selection ? app_.selection->cursor.value : 0; }

std::optional<CharSpan> EditorText::selection() const {
  // A bare caret counts as no selection; caret() reports it instead.
  if (!app_.selection || app_.selection->empty()) return std::nullopt;
  return CharSpan{app_.selection->begin().value, app_.selection->end().value};
}

std::optional<ScreenRect> EditorText::character_bounds(std::size_t offset) const {
  const std::optional<ImVec2> at = app_.editor.screen_position(CharIndex{offset});
  if (!at) return std::nullopt;
  const std::optional<ImVec2> next = app_.editor.screen_position(CharIndex{offset + 1});
  const auto caret = app_.editor.caret_rect();
  const float height = caret ? caret->height : 16.0f;
  // The width is the distance to the next character's position. At a line's end the next one lies
  // on another line or is absent, so half the height stands in: 8 when there is no caret to take a
  // height from.
  const float width = next && next->y == at->y && next->x > at->x ? next->x - at->x : height / 2;
  const float scale = app_.access.pixels_per_point;
  const ScreenPoint origin = app_.access.origin;
  // Window points become screen pixels: at scale 2 and origin 100, x 30.5 gives 100 + 61 = 161.
  // The size is at least 1 pixel, so a zero-width character still has a rectangle.
  return ScreenRect{origin.x + static_cast<int>(at->x * scale), origin.y + static_cast<int>(at->y * scale),
                    std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
}

std::optional<std::size_t> EditorText::offset_at(ScreenPoint point) const {
  const float scale = app_.access.pixels_per_point;
  // The reverse of character_bounds: (161 - 100) / 2 = 30.5.
  const ImVec2 at(static_cast<float>(point.x - app_.access.origin.x) / scale,
                  static_cast<float>(point.y - app_.access.origin.y) / scale);
  const std::optional<ByteOffset> byte = app_.editor.offset_at(at);
  if (!byte) return std::nullopt;
  return app_.buffer.char_of(*byte).value;
}

void EditorText::set_selection(CharSpan span) {
  const std::size_t n = character_count();
  // Only the latest request is kept; a second one before the next frame replaces the first, unlike
  // edits, which queue up.
  app_.access.selection_request = CharSelection{CharIndex{std::min(span.begin, n)}, CharIndex{std::min(span.end, n)}};
  if (app_.services.request_frame) app_.services.request_frame();
}

void EditorText::insert(std::size_t offset, std::string_view text) {
  if (!utf8::is_valid(text)) return;
  app_.access.edits.push_back(AccessSession::Edit{offset, 0, std::string(text)});
  if (app_.services.request_frame) app_.services.request_frame();
}

void EditorText::remove(CharSpan span) {
  // An empty or reversed span is ignored, which also keeps the unsigned subtraction below from
  // wrapping.
  if (span.end <= span.begin) return;
  app_.access.edits.push_back(AccessSession::Edit{span.begin, span.end - span.begin, {}});
  if (app_.services.request_frame) app_.services.request_frame();
}

// Defined here, not in the header, because the header only declares access::Recorder and a
// unique_ptr needs the complete type to delete it.
AccessSession::AccessSession() = default;
AccessSession::~AccessSession() = default;

std::vector<TextEvent> text_events_since(const EditorApp& app, std::uint64_t revision, std::size_t characters,
                                         const std::optional<CharSelection>& selection, std::optional<std::string>* before) {
  std::vector<TextEvent> out;
  const editor::TextBuffer& buffer = app.buffer;
  const std::size_t now_characters = characters_of(buffer);
  if (buffer.revision() != revision) {
    const auto changes = buffer.changes_since(revision);
    // These starting values describe a replacement of the whole text, and stand when the buffer
    // can't list its changes since the revision.
    std::size_t pos = 0, removed = characters, inserted_bytes = buffer.size(), byte_pos = 0, removed_bytes = 0;
    bool known = false;
    if (changes) {
      const editor::TextChange c = editor::TextBuffer::covering(*changes);
      byte_pos = c.pos;
      pos = buffer.char_of(ByteOffset{c.pos}).value;
      inserted_bytes = c.inserted;
      removed_bytes = c.removed;
      known = true;
      const std::size_t inserted = utf8::char_count(buffer.text().substr(c.pos, c.inserted));
      // The buffer no longer holds the removed text, so its character count is worked out from the
      // totals: 10 characters before, 5 inserted and 12 now means 10 + 5 - 12 = 3 removed. Totals
      // that don't fit give 0 instead of wrapping.
      removed = characters + inserted >= now_characters ? characters + inserted - now_characters : 0;
    }
    if (removed > 0) {
      TextEvent e{TextEvent::Kind::Remove, pos, removed, {}};
      // The position is valid in the old text too, since nothing before the covering change
      // differs. If a condition fails, the event keeps its length but has no text.
      if (before && *before && known && byte_pos + removed_bytes <= (*before)->size() && removed_bytes <= kEventTextLimit)
        e.text = (*before)->substr(byte_pos, removed_bytes);
      out.push_back(std::move(e));
    }
    // Must follow the removal event, which reads the old text from this copy. A copy dropped for
    // size is not taken up again here; only a new recorder in begin_access_frame starts another.
    if (before && *before) {
      if (known && byte_pos + removed_bytes <= (*before)->size() && buffer.size() <= kKeptText)
        (*before)->replace(byte_pos, removed_bytes, buffer.text().substr(byte_pos, inserted_bytes));
      else
        *before = kept_copy(buffer.text());
    }
    if (inserted_bytes > 0) {
      const std::string_view bytes = buffer.text().substr(byte_pos, inserted_bytes);
      TextEvent e{TextEvent::Kind::Insert, pos, utf8::char_count(bytes), {}};
      if (bytes.size() <= kEventTextLimit) e.text = std::string(bytes);
      out.push_back(std::move(e));
    }
  }
  const std::optional<CharSelection>& now = app.selection;
  if (now && (!selection || selection->cursor != now->cursor))
    out.push_back(TextEvent{TextEvent::Kind::CaretMoved, now->cursor.value, 0, {}});
  // Moving a bare caret is not a selection change, but clearing a selection is. Going from {3, 3}
  // to a cursor at 5 with 3 to 5 selected gives both events.
  const bool had = selection && !selection->empty(), has = now && !now->empty();
  if ((had || has) && selection != now) out.push_back(TextEvent{TextEvent::Kind::SelectionChanged, 0, 0, {}});
  return out;
}

void begin_access_frame(EditorApp& app, const FrameInput& input) {
  AccessSession& s = app.access;
  access::Adapter* adapter = app.services.accessibility;
  if (!adapter || !adapter->listening()) {
    // Nobody listens (any more): nothing is recorded, and a later listener
    // gets the whole tree.
    if (s.recorder) {
      // The missing recorder also makes end_access_frame do nothing.
      s.recorder.reset();
      s.tree = access::Tree{};
    }
    return;
  }
  if (!s.text) s.text = std::make_unique<EditorText>(app);
  if (!s.text_given) {
    // The adapter gets a plain pointer while the session owns the object, which is therefore kept
    // when listening stops.
    adapter->set_text_source(app.editor_id, s.text.get());
    s.text_given = true;
  }
  // The window coming to the front is what makes a screen reader follow it.
  s.window_activated = input.focus_gained || !s.recorder;
  // The baseline is taken before the queued edits run, so a new listener hears those edits as
  // events but not the text that was already there.
  if (!s.recorder) {
    s.recorder = std::make_unique<access::Recorder>();
    s.revision = app.buffer.revision();
    s.characters = characters_of(app.buffer);
    s.selection = app.selection;
    s.heard = kept_copy(app.buffer.text());
  }
  // Edits asked for between frames, each one undo step, unless the text is
  // read only for now.
  std::vector<AccessSession::Edit> edits = std::exchange(s.edits, {});
  // The queue has already been emptied, so edits that arrive during a replacement are dropped, not
  // postponed.
  if (!replacing(app))
    for (AccessSession::Edit& edit : edits) {
      // Converted inside the loop, so each edit's offsets are read against the buffer as it stands
      // at its turn.
      const std::size_t b = app.buffer.byte_of(CharIndex{edit.offset}).value;
      const std::size_t e = app.buffer.byte_of(CharIndex{edit.offset + edit.removed}).value;
      EditBatch batch;
      // Takes the inserted size before the next line moves the string away.
      batch.pieces.push_back(EditBatch::Piece{b, e - b, edit.inserted.size()});
      batch.inserted = std::move(edit.inserted);
      app.replace_each(std::move(batch));
    }
  if (s.selection_request) app.pending_selection = std::exchange(s.selection_request, std::nullopt);

  std::vector<access::NodeId> clicks;
  for (const access::ActionRequest& r : adapter->take_actions())
    if (r.action == access::kClick) clicks.push_back(r.node);
  const ImGuiIO& io = ImGui::GetIO();
  s.origin = adapter->window_origin().value_or(ScreenPoint{});
  // A scale that isn't positive becomes 1, because offset_at divides by it.
  s.pixels_per_point = io.DisplayFramebufferScale.x > 0 ? io.DisplayFramebufferScale.x : 1.0f;
  s.recorder->begin_frame(app.last_title.empty() ? std::string("Tintaleaf") : app.last_title, s.origin,
                          s.pixels_per_point, io.DisplaySize, std::move(clicks));
}

void end_access_frame(EditorApp& app) {
  AccessSession& s = app.access;
  if (!s.recorder || !app.services.accessibility) return;
  access::Tree tree = s.recorder->end_frame();
  access::TreeChanges changes = access::changes_between(s.tree, tree);
  changes.window_activated = s.window_activated;
  // Needs the old baseline, so it runs before the three assignments that follow.
  const std::vector<TextEvent> events = text_events_since(app, s.revision, s.characters, s.selection, &s.heard);
  s.revision = app.buffer.revision();
  s.characters = characters_of(app.buffer);
  s.selection = app.selection;
  if (!changes.empty() || !events.empty()) app.services.accessibility->publish(tree, changes, events);
  // The tree is moved only after publishing has used it, and becomes the base of the next
  // comparison.
  s.tree = std::move(tree);
}

}  // namespace tl
