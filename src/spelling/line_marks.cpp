#include "spelling/line_marks.h"

#include <algorithm>

namespace tl::spelling {
namespace {

constexpr std::size_t kShiftsKept = 512;

std::string_view line_text(const editor::TextBuffer& buffer, std::size_t line) {
  const auto& index = buffer.lines();
  const std::size_t start = index.start<ByteOffset>(line).value;
  std::string_view text = buffer.text().substr(start, index.line(line).bytes);
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

}  // namespace

// Keeps unchecked_ equal to the number of Unchecked lines, so state changes go through here;
// replace_lines(), which drops and creates whole entries, adjusts the count by hand.
void LineMarks::set_state(Line& line, State state) {
  if (line.state == State::Unchecked) --unchecked_;
  if (state == State::Unchecked) {
    ++unchecked_;
    near_done_ = false;
  }
  line.state = state;
}

// The new stamp makes apply() drop results still on their way for the line as it was. Code has
// nothing to check and is Done at once.
void LineMarks::mark_unchecked(Line& line) {
  line.stamp = next_stamp_++;
  line.wrong.clear();
  set_state(line, line.code ? State::Done : State::Unchecked);
}

void LineMarks::sync(const editor::TextBuffer& buffer) {
  const std::size_t count = buffer.lines().line_count();
  auto changes = synced_ ? buffer.changes_since(seen_revision_) : std::nullopt;
  seen_revision_ = buffer.revision();
  if (synced_ && changes && changes->empty()) return;
  // With no list of changes to go by, the whole table is rebuilt.
  if (!synced_ || !changes) {
    synced_ = true;
    replace_lines(buffer, 0, lines_.size(), count);
    return;
  }
  const editor::TextChange edit = editor::TextBuffer::covering(*changes);
  const auto& index = buffer.lines();
  const std::size_t first = index.line_at(ByteOffset{edit.pos});
  const std::size_t last = index.line_at(ByteOffset{edit.pos + edit.inserted});
  const std::size_t tail = count - 1 - last;
  const std::size_t old_end = std::max(first, lines_.size() >= tail ? lines_.size() - tail : 0);
  // Typing within a line: the words the edit did not touch keep their marks
  // until the line is checked again, so they do not blink off at every key.
  std::vector<WordSpan> kept;
  if (old_end == first + 1 && last == first && first < lines_.size()) {
    const std::size_t at = edit.pos - index.start<ByteOffset>(first).value;
    for (const WordSpan& w : lines_[first].wrong) {
      if (w.end <= at) {
        kept.push_back(w);
      } else if (w.begin >= at + edit.removed) {
        // One letter typed at 4 moves a word at 10..14 to 11..15. The subtraction cannot go below
        // zero, since x is at least at + removed. Words that overlap the edit lose their marks.
        const auto shift = [&](std::uint32_t x) {
          return static_cast<std::uint32_t>(x + edit.inserted - edit.removed);
        };
        kept.push_back({shift(w.begin), shift(w.end)});
      }
    }
  }
  replace_lines(buffer, first, old_end, last + 1);
  // This has to follow replace_lines(), which empties the marks. A line that has become code or
  // blank is Done by now and gets none back.
  if (!kept.empty() && first < lines_.size() && lines_[first].state == State::Unchecked)
    lines_[first].wrong = std::move(kept);
}

void LineMarks::replace_lines(const editor::TextBuffer& buffer, std::size_t first, std::size_t old_end,
                              std::size_t new_end) {
  first = std::min(first, lines_.size());
  old_end = std::clamp(old_end, first, lines_.size());
  // The state a line starts in depends on the lines above it, which the edit left alone, so it
  // outlives the replaced entry.
  const BlockState before = first < lines_.size() ? lines_[first].before : BlockState{};
  for (std::size_t i = first; i < old_end; ++i)
    if (lines_[i].state == State::Unchecked) --unchecked_;
  // The lines in common are overwritten in place, so that typing within a
  // line moves none of the lines after it.
  const std::size_t kept = std::min(old_end, new_end);
  for (std::size_t i = first; i < kept; ++i) lines_[i] = Line{};
  const auto at = [this](std::size_t i) { return lines_.begin() + static_cast<std::ptrdiff_t>(i); };
  if (old_end > new_end) lines_.erase(at(new_end), at(old_end));
  else if (new_end > old_end) lines_.insert(at(old_end), new_end - old_end, Line{});
  // Fresh entries are counted as Unchecked here; settle_blocks() then takes those that are code
  // off the count.
  unchecked_ += new_end - first;
  if (new_end > first) near_done_ = false;
  for (std::size_t i = first; i < new_end; ++i) lines_[i].stamp = next_stamp_++;
  if (first < lines_.size()) lines_[first].before = before;
  ++shape_;
  shifts_.push_back({shape_, first, old_end, new_end});
  // Trimming only at twice the limit spares an erase at every edit.
  if (shifts_.size() > 2 * kShiftsKept) shifts_.erase(shifts_.begin(), shifts_.end() - kShiftsKept);
  settle_blocks(buffer, first, new_end);
}

void LineMarks::settle_blocks(const editor::TextBuffer& buffer, std::size_t first, std::size_t touched_end) {
  // From the first touched line down, until a line past the touched ones
  // starts in the state it started in before. The lines are read in turn,
  // each starting where the one before ended: loading walks them all, and
  // looking each one's start up again would cost the frame a walk through
  // its block of the line index per line.
  const auto& index = buffer.lines();
  const std::string_view all = buffer.text();
  std::size_t start = index.start<ByteOffset>(first).value;
  for (std::size_t i = first; i < lines_.size(); ++i) {
    Line& line = lines_[i];
    BlockState state = line.before;
    const std::size_t bytes = i < index.line_count() ? index.line(i).bytes : 0;
    std::string_view text = all.substr(std::min(start, all.size()), bytes);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    start += bytes;
    // Code, overlong lines and blank lines have nothing to check: an empty
    // document never makes the worker open its dictionary (some 30 MiB).
    const bool blank = text.find_first_not_of(" \t\r") == std::string_view::npos;
    const bool code = is_code_line(text, state) || text.size() > kMaxLineBytes || blank;
    if (i < touched_end || code != line.code) {
      line.code = code;
      mark_unchecked(line);
    }
    if (i + 1 >= lines_.size()) break;
    if (i + 1 >= touched_end && lines_[i + 1].before == state) break;
    lines_[i + 1].before = state;
  }
}

std::optional<CheckBatch> LineMarks::next_batch(const editor::TextBuffer& buffer, std::size_t first_line,
                                                std::size_t end_line, std::size_t max_bytes) {
  // Only one batch is out at a time; apply(), batch_lost() or recheck() makes way for the next.
  if (out_ || unchecked_ == 0) return std::nullopt;
  CheckBatch batch{generation_, shape_, {}, {}};
  batch.text.reserve(max_bytes);
  std::size_t bytes = 0;
  auto take = [&](std::size_t i) {
    Line& line = lines_[i];
    if (line.state != State::Unchecked) return;
    const std::string_view text = line_text(buffer, i);
    // The texts are joined without a separator, so these offsets are what tells them apart: "ab"
    // and "cde" get 0..2 and 2..5.
    batch.lines.push_back({i, line.stamp, batch.text.size(), batch.text.size() + text.size()});
    batch.text += text;
    bytes += text.size() + 1;
    set_state(line, State::Out);
  };
  end_line = std::min(end_line, lines_.size());
  // Lines in view are all taken, even past max_bytes; the limit holds back only the lines around
  // them.
  for (std::size_t i = first_line; i < end_line; ++i) take(i);
  // Then the lines near the view, below it first (where reading goes on),
  // out to kReach lines on either side. Lines further away wait until they
  // come near: underlines show only in view, and a large document costs no
  // work once the editor is left alone.
  const std::size_t lo = first_line > kReach ? first_line - kReach : 0;
  const std::size_t hi = std::min(lines_.size(), end_line + kReach);
  for (std::size_t i = end_line; i < hi && bytes < max_bytes; ++i) take(i);
  for (std::size_t i = std::min(first_line, lines_.size()); i > lo && bytes < max_bytes; --i) take(i - 1);
  near_done_ = batch.lines.empty();
  if (batch.lines.empty()) return std::nullopt;
  out_ = true;
  return batch;
}

std::optional<std::size_t> LineMarks::line_now(std::size_t line, std::uint64_t shape) const {
  if (shape == shape_) return line;
  // The first shift needed is shape + 1; if the oldest one kept is later, there is a gap.
  if (shifts_.empty() || shifts_.front().shape > shape + 1) return std::nullopt;  // too long ago
  for (const Shift& s : shifts_) {
    if (s.shape <= shape) continue;
    if (line >= s.old_end) line = line - s.old_end + s.new_end;
    else if (line >= s.first) return std::nullopt;  // replaced
  }
  return line;
}

void LineMarks::apply(const CheckResults& results) {
  out_ = false;
  // Whatever raised the generation has already put its lines back to be checked.
  if (results.generation != generation_) return;
  bool lost = false;
  for (const CheckedLine& checked : results.lines) {
    const auto now = line_now(checked.line, results.shape);
    if (!now) {
      // A replaced line needs nothing more, as its new entry is checked on its own. When the
      // history is too short, though, lines may be left Out with no result to come, and
      // batch_lost() has to release them.
      lost |= shifts_.empty() || shifts_.front().shape > results.shape + 1;
      continue;
    }
    if (*now >= lines_.size()) continue;
    Line& line = lines_[*now];
    if (line.stamp != checked.stamp || line.state != State::Out) continue;
    line.wrong = checked.wrong;
    set_state(line, State::Done);
  }
  if (lost) batch_lost();
}

bool LineMarks::checked(std::size_t first_line, std::size_t end_line) const {
  end_line = std::min(end_line, lines_.size());
  for (std::size_t i = first_line; i < end_line; ++i)
    if (lines_[i].state != State::Done) return false;
  // Before the first sync() the table is empty and the loop proves nothing.
  return synced_;
}

void LineMarks::batch_lost() {
  out_ = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].state != State::Out) continue;
    set_state(lines_[i], State::Unchecked);
  }
}

void LineMarks::wrong_words(const editor::TextBuffer& buffer, std::size_t first_line, std::size_t end_line,
                            std::vector<ByteRange>& out) const {
  const auto& index = buffer.lines();
  end_line = std::min({end_line, lines_.size(), index.line_count()});
  for (std::size_t i = first_line; i < end_line; ++i) {
    const Line& line = lines_[i];
    // The state is not looked at, so marks kept through an edit show while the line waits for its
    // check.
    if (line.wrong.empty()) continue;
    const std::size_t start = index.start<ByteOffset>(i).value;
    const std::size_t length = index.line(i).bytes;
    for (const WordSpan& w : line.wrong)
      if (w.end <= length) out.push_back({ByteOffset{start + w.begin}, ByteOffset{start + w.end}});
  }
}

std::optional<ByteRange> LineMarks::wrong_word_at(const editor::TextBuffer& buffer, ByteOffset at) const {
  const auto& index = buffer.lines();
  const std::size_t line = index.line_at(at);
  if (line >= lines_.size()) return std::nullopt;
  std::vector<ByteRange> words;
  wrong_words(buffer, line, line + 1, words);
  // Both ends count: for a word at 4..9, a position of 9, just behind it, still finds it.
  for (const ByteRange& w : words)
    if (w.begin <= at && at <= w.end) return w;
  return std::nullopt;
}

void LineMarks::recheck(Recheck which) {
  ++generation_;
  out_ = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    Line& line = lines_[i];
    // Lines that are Out are always included, because the new generation makes apply() refuse
    // their results. Without Recheck::All, finished lines are checked again only if they have
    // marks.
    const bool again = line.state == State::Out || (line.state == State::Done && !line.code &&
                                                    (which == Recheck::All || !line.wrong.empty()));
    if (!again) continue;
    mark_unchecked(line);
  }
}

void LineMarks::clear() {
  // Results still out must not match the lines of the fresh table.
  const std::uint64_t generation = generation_ + 1, stamp = next_stamp_;
  *this = LineMarks{};
  generation_ = generation;
  next_stamp_ = stamp;
}

}  // namespace tl::spelling
