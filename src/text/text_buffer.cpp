#include "text/text_buffer.h"

#include <algorithm>
#include <cstring>

#include <xxhash.h>

#include "document/utf8.h"
#include "document/white_space.h"
#include "text/char_steps.h"

namespace tl::editor {
namespace {

// Edits kept readable for consumers that fall behind; a consumer further
// back reads the whole text again.
constexpr std::size_t kLogLength = 4096;

// Rows belong to the view: here every line is one.
std::uint32_t one_row(std::string_view, bool) { return 1; }

// Length of the common prefix of a and b, compared a page at a time.
std::size_t common_head(std::string_view a, std::string_view b) {
  const std::size_t limit = std::min(a.size(), b.size());
  constexpr std::size_t kChunk = 4096;
  std::size_t n = 0;
  while (n + kChunk <= limit && std::memcmp(a.data() + n, b.data() + n, kChunk) == 0) n += kChunk;
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// Length of the common suffix of a and b, at most `limit`.
std::size_t common_tail(std::string_view a, std::string_view b, std::size_t limit) {
  limit = std::min({limit, a.size(), b.size()});
  constexpr std::size_t kChunk = 4096;
  std::size_t n = 0;
  while (n + kChunk <= limit &&
         std::memcmp(a.data() + a.size() - n - kChunk, b.data() + b.size() - n - kChunk, kChunk) == 0)
    n += kChunk;
  while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}

bool inside_char(std::string_view s, std::size_t at) {
  return at < s.size() && utf8::is_continuation(static_cast<unsigned char>(s[at]));
}

}  // namespace

std::optional<ByteRange> range_after(ByteRange range, std::span<const TextChange> changes) {
  std::size_t begin = range.begin.value, end = range.end.value;
  for (const TextChange& c : changes) {
    if (end <= c.pos) continue;  // the range lies before the edit
    if (begin >= c.pos + c.removed) {  // after it: it moves along
      begin = begin + c.inserted - c.removed;
      end = end + c.inserted - c.removed;
      continue;
    }
    return std::nullopt;
  }
  return ByteRange{ByteOffset{begin}, ByteOffset{end}};
}

TextBuffer::TextBuffer() { lines_.build({}, one_row); }

bool TextBuffer::is_dirty() const {
  if (text_.size() != saved_.size) return true;
  if (touched_begin_ >= touched_end_) return false;
  if (dirty_revision_ == revision_) return dirty_;
  // Only the stretches an edit touched can differ; those that match the
  // saved hashes drop out of the touched range, so a change typed back is
  // found clean and the next look starts where the difference is.
  const std::size_t first = touched_begin_ / kSavedChunk;
  const std::size_t last = (touched_end_ - 1) / kSavedChunk;
  std::optional<std::size_t> first_diff, last_diff;
  for (std::size_t c = first; c <= last && c < saved_.chunks.size(); ++c) {
    const std::size_t at = c * kSavedChunk;
    const std::size_t n = std::min(kSavedChunk, text_.size() - at);
    if (XXH3_64bits(text_.data() + at, n) != saved_.chunks[c]) {
      if (!first_diff) first_diff = c;
      last_diff = c;
    }
  }
  if (!first_diff) {
    touched_begin_ = touched_end_ = 0;
    dirty_ = false;
  } else {
    touched_begin_ = *first_diff * kSavedChunk;
    touched_end_ = std::min(text_.size(), (*last_diff + 1) * kSavedChunk);
    dirty_ = true;
  }
  dirty_revision_ = revision_;
  return dirty_;
}

bool TextBuffer::is_saved_text(std::string_view text) const {
  if (text.size() != saved_.size) return false;
  const XXH128_hash_t h = XXH3_128bits(text.data(), text.size());
  return h.low64 == saved_.whole_low && h.high64 == saved_.whole_high;
}

void TextBuffer::take_saved(std::string_view saved) {
  saved_.size = saved.size();
  const XXH128_hash_t h = XXH3_128bits(saved.data(), saved.size());
  saved_.whole_low = h.low64;
  saved_.whole_high = h.high64;
  saved_.chunks.clear();
  for (std::size_t at = 0; at < saved.size(); at += kSavedChunk)
    saved_.chunks.push_back(XXH3_64bits(saved.data() + at, std::min(kSavedChunk, saved.size() - at)));
  // Everything may differ until looked at.
  touched_begin_ = 0;
  touched_end_ = text_.size();
  dirty_revision_ = UINT64_MAX;
  ++revision_;
}

CaretPosition TextBuffer::position_of(CharIndex index) const {
  const LineIndex::Found at = lines_.find(index);
  return {at.line + 1, at.inside + 1};
}

ByteOffset TextBuffer::byte_of(CharIndex index) const {
  const LineIndex::Found at = lines_.find(index);
  const std::size_t start = lines_.start<ByteOffset>(at.line).value;
  const std::string_view line = std::string_view(text_).substr(start, lines_.line(at.line).bytes);
  return ByteOffset{start + utf8::byte_offset(line, at.inside)};
}

CharIndex TextBuffer::char_of(ByteOffset offset) const {
  const std::size_t byte = floor_boundary(text_, std::min(offset.value, text_.size()));
  const LineIndex::Found at = lines_.find(ByteOffset{byte});
  const std::size_t start = byte - at.inside;
  return CharIndex{lines_.start<CharIndex>(at.line).value + utf8::char_count(std::string_view(text_).substr(start, at.inside))};
}

std::optional<std::span<const TextChange>> TextBuffer::changes_since(std::uint64_t revision) const {
  if (revision < log_floor_ || revision > revision_) return std::nullopt;
  auto first = std::upper_bound(log_revision_.begin(), log_revision_.end(), revision);
  const std::size_t from = static_cast<std::size_t>(first - log_revision_.begin());
  return std::span<const TextChange>(log_).subspan(from);
}

TextChange TextBuffer::covering(std::span<const TextChange> changes) {
  if (changes.empty()) return {};
  // c says: old bytes [pos, pos + removed) became new bytes [pos, pos + inserted).
  TextChange c = changes.front();
  for (const TextChange& e : changes.subspan(1)) {
    // e is in the coordinates of the text after c.
    const std::size_t c_end = c.pos + c.inserted;  // end of c's bytes after it
    const std::size_t end = std::max(c_end, e.pos + e.removed);
    // Back in the old text: past c's end, offsets shift by what c changed.
    const std::size_t old_end = end == c_end ? c.pos + c.removed : end - c.inserted + c.removed;
    const std::size_t pos = std::min(c.pos, e.pos);
    c = TextChange{pos, old_end - pos, end + e.inserted - e.removed - pos};
  }
  return c;
}

std::pair<std::size_t, std::size_t> TextBuffer::word_window(std::size_t from, std::size_t to) const {
  // Out to white space (or the text's ends) on both sides, so that no word
  // crosses the window's edges.
  const std::string_view text(text_);
  while (from > 0) {
    const std::size_t before = prev_char(text, from);
    if (is_white_space(char_at(text, before))) break;
    from = before;
  }
  while (to < text.size() && !is_white_space(char_at(text, to))) to = next_char(text, to);
  return {from, to};
}

void TextBuffer::count_lines() {
  // A final line feed opens no line; an empty text has none.
  const std::size_t lines = lines_.line_count();
  stats_.lines = text_.empty() ? 0 : (text_.back() == '\n' ? lines - 1 : lines);
  stats_.chars = lines_.char_count();
}

void TextBuffer::apply(std::size_t pos, std::size_t removed, std::string_view inserted) {
  const auto [lo, hi] = word_window(pos, pos + removed);
  const std::size_t words_before = tl::stats(std::string_view(text_).substr(lo, hi - lo)).words;
  text_.replace(pos, removed, inserted);
  changed(TextChange{pos, removed, inserted.size()}, lo, hi, words_before);
}

TextChange TextBuffer::splice(std::span<const EditBatch::Piece> pieces, std::string_view inserted,
                              std::string* removed) {
  const EditBatch::Piece& first = pieces.front();
  const std::size_t old_end = pieces.back().pos + pieces.back().removed;
  const auto [lo, hi] = word_window(first.pos, old_end);
  const std::size_t words_before = tl::stats(std::string_view(text_).substr(lo, hi - lo)).words;
  std::size_t taken_out = 0, put_in = 0;
  for (const EditBatch::Piece& p : pieces) {
    taken_out += p.removed;
    put_in += p.inserted;
  }
  // One pass into a new string: the old one is freed right after, so the
  // text is held twice only for the moment of the copy.
  std::string out;
  out.reserve(text_.size() - taken_out + put_in);
  if (removed) removed->reserve(removed->size() + taken_out);
  std::size_t kept = 0, read = 0;
  for (const EditBatch::Piece& p : pieces) {
    out.append(text_, kept, p.pos - kept);
    if (removed) removed->append(text_, p.pos, p.removed);
    out.append(inserted.substr(read, p.inserted));
    read += p.inserted;
    kept = p.pos + p.removed;
  }
  out.append(text_, kept);
  text_ = std::move(out);
  const TextChange change{first.pos, old_end - first.pos, old_end - first.pos - taken_out + put_in};
  changed(change, lo, hi, words_before);
  return change;
}

bool TextBuffer::holds(std::span<const EditBatch::Piece> pieces, std::string_view expected) const {
  std::size_t read = 0;
  for (const EditBatch::Piece& p : pieces) {
    if (p.pos > text_.size() || p.removed > text_.size() - p.pos || p.removed > expected.size() - read ||
        std::string_view(text_).substr(p.pos, p.removed) != expected.substr(read, p.removed))
      return false;
    read += p.removed;
  }
  return read == expected.size();
}

void TextBuffer::keep_pieces_in(LatestText* latest) {
  latest_ = latest;
  pieces_ = latest ? std::make_shared<const TextPieces>(text_) : nullptr;
  publish_pieces();
}

void TextBuffer::publish_pieces() {
  if (latest_) latest_->set_text(pieces_);
}

void TextBuffer::changed(TextChange change, std::size_t lo, std::size_t hi, std::size_t words_before) {
  const auto [pos, removed, inserted] = change;
  if (pieces_) {
    auto next = std::make_shared<TextPieces>(*pieces_);
    next->replace(pos, removed, std::string_view(text_).substr(pos, inserted));
    pieces_ = std::move(next);
    publish_pieces();
  }
  const std::size_t new_hi = hi - removed + inserted;
  stats_.words = stats_.words - words_before + tl::stats(std::string_view(text_).substr(lo, new_hi - lo)).words;
  lines_.update(text_, pos, removed, inserted, one_row);
  count_lines();

  // The touched range grows to cover this edit too, in today's offsets.
  if (touched_begin_ >= touched_end_) {
    touched_begin_ = pos;
    touched_end_ = pos + inserted;
  } else {
    const std::size_t end = std::max(touched_end_, pos + removed);
    touched_begin_ = std::min(touched_begin_, pos);
    touched_end_ = end - removed + inserted;
  }

  ++revision_;
  log_.push_back(change);
  log_revision_.push_back(revision_);
  if (log_.size() > 2 * kLogLength) {
    const auto drop = static_cast<std::ptrdiff_t>(log_.size() - kLogLength);
    log_floor_ = log_revision_[static_cast<std::size_t>(drop) - 1];
    log_.erase(log_.begin(), log_.begin() + drop);
    log_revision_.erase(log_revision_.begin(), log_revision_.begin() + drop);
  }
}

void TextBuffer::replace(ByteOffset at, std::size_t removed, std::string_view inserted, const EditNote& note) {
  const std::string_view text(text_);
  const std::size_t pos = floor_boundary(text, std::min(at.value, text.size()));
  std::size_t end = pos + std::min(removed, text.size() - pos);
  end = floor_boundary(text, end);
  if (end == pos && inserted.empty()) return;
  TextEdit edit{pos, std::string(text.substr(pos, end - pos)), std::string(inserted)};
  apply(pos, end - pos, inserted);
  history_.record(std::move(edit), note.before, note.after, note.kind, note.time);
}

std::optional<TextChange> TextBuffer::replace_all(std::string new_text, ByteSelection before,
                                                  std::optional<ByteSelection> after, double time) {
  const std::string_view old_view(text_), new_view(new_text);
  std::size_t head = common_head(old_view, new_view);
  const std::size_t limit = std::min(old_view.size(), new_view.size()) - head;
  std::size_t tail = common_tail(old_view, new_view, limit);
  // Whole characters only.
  while (head > 0 && (inside_char(old_view, head) || inside_char(new_view, head))) --head;
  while (tail > 0 && (inside_char(old_view, old_view.size() - tail) || inside_char(new_view, new_view.size() - tail)))
    --tail;
  const std::size_t removed = old_view.size() - head - tail, inserted = new_view.size() - head - tail;
  if (removed == 0 && inserted == 0) return std::nullopt;
  const TextChange change{head, removed, inserted};
  if (!after) {
    auto map = [&](ByteOffset p) {
      if (p.value <= head) return p;
      if (p.value >= head + removed) return ByteOffset{p.value - removed + inserted};
      return ByteOffset{head + inserted};
    };
    after = ByteSelection{map(before.anchor), map(before.cursor)};
  }
  TextEdit edit{head, std::string(old_view.substr(head, removed)), std::string(new_view.substr(head, inserted))};
  apply(head, removed, edit.inserted);
  history_.seal();
  history_.record(std::move(edit), before, *after, EditKind::Other, time);
  history_.seal();
  return change;
}

std::optional<TextChange> TextBuffer::replace_each(EditBatch batch, ByteSelection before,
                                                   std::optional<ByteSelection> after, double time) {
  // Keep the pieces that can be made as they stand, in place (a batch may
  // hold a hundred thousand); a dropped piece's new bytes go with it.
  const std::string_view text(text_);
  std::size_t kept_pieces = 0, kept_bytes = 0, read = 0, end = 0;
  for (const EditBatch::Piece& p : batch.pieces) {
    if (p.inserted > batch.inserted.size() - read) break;
    const std::size_t from = read;
    read += p.inserted;
    const bool fits = p.pos >= end && p.pos <= text.size() && p.removed <= text.size() - p.pos &&
                      !inside_char(text, p.pos) && !inside_char(text, p.pos + p.removed);
    if (!fits || (p.removed == 0 && p.inserted == 0)) continue;
    batch.pieces[kept_pieces++] = p;
    if (kept_bytes != from) batch.inserted.replace(kept_bytes, p.inserted, batch.inserted, from, p.inserted);
    kept_bytes += p.inserted;
    end = p.pos + p.removed;
  }
  batch.pieces.resize(kept_pieces);
  batch.inserted.resize(kept_bytes);
  EditBatch& kept = batch;
  if (kept.pieces.empty()) return std::nullopt;
  if (!after) {
    // Each end of the selection moves with the pieces before it; one inside
    // a piece goes to the end of its new bytes.
    auto map = [&](ByteOffset at) {
      std::size_t grown = 0, shrunk = 0;
      for (const EditBatch::Piece& p : kept.pieces) {
        if (at.value <= p.pos) break;
        if (at.value < p.pos + p.removed) return ByteOffset{p.pos + grown - shrunk + p.inserted};
        grown += p.inserted;
        shrunk += p.removed;
      }
      return ByteOffset{at.value + grown - shrunk};
    };
    after = ByteSelection{map(before.anchor), map(before.cursor)};
  }
  std::string removed;
  const TextChange change = splice(kept.pieces, kept.inserted, &removed);
  history_.seal();
  history_.record(std::move(kept), std::move(removed), before, *after, time);
  history_.seal();
  return change;
}

void TextBuffer::load(std::string text) {
  const std::string_view none;
  load_text(std::move(text), none, SavedIs::TheText);
}

void TextBuffer::load(std::string text, std::string_view saved) { load_text(std::move(text), saved, SavedIs::Given); }

void TextBuffer::load_text(std::string text, std::string_view saved, SavedIs which) {
  // One edit that replaces everything, so that every consumer starts over.
  const std::size_t old_size = text_.size();
  text_ = std::move(text);
  make_room_for_typing();
  if (pieces_) {
    pieces_ = std::make_shared<const TextPieces>(text_);
    publish_pieces();
  }
  lines_.build(text_, one_row);
  stats_ = tl::stats(text_);
  history_.clear();
  take_saved(which == SavedIs::TheText ? std::string_view(text_) : saved);
  if (which == SavedIs::TheText) touched_begin_ = touched_end_ = 0;  // known the same
  log_.push_back(TextChange{0, old_size, text_.size()});
  log_revision_.push_back(revision_);
}

void TextBuffer::make_room_for_typing() {
  // A text read from a file fills its string exactly, so the first key would
  // make the string copy itself into a new one twice as large, the old and
  // the new both in memory for a moment, at the worst time: when the first
  // frames and workers of the document hold the most. The copy is made here
  // instead, while little else is held. The room beyond the text is address
  // space the system backs with memory only as typing reaches it.
  const std::size_t wanted = text_.size() + std::max(kTypingRoom, text_.size() / 8);
  if (text_.capacity() < wanted) text_.reserve(wanted);
}

void TextBuffer::mark_saved() {
  take_saved(text_);
  touched_begin_ = touched_end_ = 0;
}

void TextBuffer::set_saved(std::string_view saved) { take_saved(saved); }

std::optional<ByteSelection> TextBuffer::undo() { return step(Direction::Back); }

std::optional<ByteSelection> TextBuffer::redo() { return step(Direction::Forward); }

bool TextBuffer::batch_step(const UndoStep& step, Direction direction) {
  const EditBatch& batch = step.batch;
  if (direction == Direction::Forward) {
    if (!holds(batch.pieces, step.batch_removed)) return false;
    splice(batch.pieces, batch.inserted, nullptr);
    return true;
  }
  // Back: each piece now holds its new bytes, shifted by the pieces before it.
  std::vector<EditBatch::Piece> back;
  back.reserve(batch.pieces.size());
  std::size_t grown = 0, shrunk = 0;
  for (const EditBatch::Piece& p : batch.pieces) {
    back.push_back(EditBatch::Piece{p.pos + grown - shrunk, p.inserted, p.removed});
    grown += p.inserted;
    shrunk += p.removed;
  }
  if (!holds(back, batch.inserted)) return false;
  splice(back, step.batch_removed, nullptr);
  return true;
}

std::optional<ByteSelection> TextBuffer::step(Direction direction) {
  const bool forward = direction == Direction::Forward;
  const UndoStep* step = forward ? history_.redo() : history_.undo();
  if (!step) return std::nullopt;
  // Copy what the step holds: applying may not touch the history, but the
  // step is read while the text changes.
  auto put = [&](const TextEdit& e, const std::string& out, const std::string& in) {
    // Every edit went through here, so the text holds `out` at its place; a
    // mismatch would be a fault, and a wrong splice would corrupt the text.
    if (e.pos > text_.size() || text_.compare(e.pos, out.size(), out) != 0) return false;
    apply(e.pos, out.size(), in);
    return true;
  };
  bool ok = true;
  if (!step->batch.pieces.empty()) {
    ok = batch_step(*step, direction);
  } else if (forward) {
    for (const TextEdit& e : step->edits) ok = ok && put(e, e.removed, e.inserted);
  } else {
    for (auto it = step->edits.rbegin(); it != step->edits.rend(); ++it) ok = ok && put(*it, it->inserted, it->removed);
  }
  const ByteSelection restore = forward ? step->after : step->before;
  if (!ok) {
    history_.clear();
    return std::nullopt;
  }
  auto clamp = [&](ByteOffset p) { return ByteOffset{floor_boundary(text_, std::min(p.value, text_.size()))}; };
  return ByteSelection{clamp(restore.anchor), clamp(restore.cursor)};
}

}  // namespace tl::editor
