/*
 * Styles the rows in view from a background parse, whatever edits came since. On the frame, update
 * must come before styles: it takes the worker's result, then posts at most one job, a stretch
 * around the edits or the whole text. styles maps each line back to the parsed text or, where an
 * edit touched it, parses it alone, and colour_listings then splits the code by language. run does
 * the parsing and frees old runs. state_ guards what the two threads exchange (job_, result_,
 * discarded_, parsing_, stopping_); the parsed runs are shared and const.
 */
#include "app/markdown_colours.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "app/listing_place.h"
#include "highlight/listing_colourer.h"
#include "preview/blocks/source_styles.h"
#include "threads/background_priority.h"

namespace tl {
namespace {

// Compared whole: colour_listings splits only stretches of exactly this style, so local_styles
// must give the same one for code.
constexpr SourceStyle kCodeLine{.code = true, .block = true};

bool fence_line(std::string_view line) {
  const std::size_t at = line.find_first_not_of(" \t>");
  if (at == std::string_view::npos) return false;
  line.remove_prefix(at);
  return line.starts_with("```") || line.starts_with("~~~");
}

}  // namespace

MarkdownColours::MarkdownColours(std::function<void()> on_result)
    : on_result_(std::move(on_result)), thread_([this] { run(); }) {}

MarkdownColours::~MarkdownColours() {
  {
    std::lock_guard lock(state_);
    // Set under the lock, or the worker could test its wait condition just before and then sleep
    // through the notify. A whole parse under way ends by stop_parse_ and may still call
    // on_result_, so the callback must work until the join returns.
    stopping_ = true;
    job_.reset();
  }
  stop_parse_ = true;
  wake_.notify_all();
  thread_.join();
}

bool MarkdownColours::busy() const {
  std::lock_guard lock(state_);
  // An untaken result counts as busy, so a job is not posted on top of it. This takes state_, so
  // the caller must not hold it.
  return job_ || parsing_ || result_;
}

void MarkdownColours::forget() {
  std::lock_guard lock(state_);
  if (parsed_) discarded_.push_back(std::move(parsed_));
  parsed_.reset();
  whole_due_ = false;
  // Makes the next update see the text as changed and post it. A parse under way goes on, and its
  // result is taken as usual.
  seen_revision_ = std::numeric_limits<std::uint64_t>::max();
  post_waits_ = false;
  wake_.notify_one();
}

void MarkdownColours::update(const editor::TextBuffer& buffer, double now) {
  buffer_ = &buffer;
  now_ = now;
  std::optional<Result> result;
  {
    std::lock_guard lock(state_);
    result = std::exchange(result_, std::nullopt);
  }
  if (result) {
    // Runs of a text the edit record still reaches back to; else a text
    // loaded since, whose own parse follows.
    std::shared_ptr<const ParsedColours> old;
    if (!result->parsed) {
      whole_due_ = true;
      post_waits_ = true;
    } else if (buffer.changes_since(result->revision)) {
      old = std::exchange(parsed_, std::move(result->parsed));
      runs_revision_ = result->revision;
    } else {
      old = std::move(result->parsed);
    }
    if (old) {  // freed on the worker: millions of runs are milliseconds
      std::lock_guard lock(state_);
      discarded_.push_back(std::move(old));
      wake_.notify_one();
    }
  }

  const std::uint64_t revision = buffer.revision();
  if (caught_up()) {
    runs_revision_ = revision;  // a save changes the revision, not the text
    seen_revision_ = revision;
    post_waits_ = false;
    return;
  }
  if (revision != seen_revision_) {
    seen_revision_ = revision;
    changed_at_ = now;
    post_waits_ = true;
    // The frame that shows a text just loaded colours it from local passes;
    // the copy for its parse waits for the next one. An edit's goes at once.
    if (!parsed_ || !buffer.changes_since(runs_revision_)) return;
  }
  if (!post_waits_ || busy()) return;
  // After edits, the stretch they can change; the whole text when that
  // cannot be read alone.
  if (parsed_ && !whole_due_) {
    // All edits since the runs are taken as one covering change: the runs are patched from their
    // own revision, not from the last post.
    const auto changes = buffer.changes_since(runs_revision_);
    if (changes && !changes->empty()) {
      const editor::TextChange all = editor::TextBuffer::covering(*changes);
      const std::string_view text = buffer.text();
      if (const auto place = patch_place(text, *parsed_, all.pos, all.removed, all.inserted);
          place && place->new_end - place->begin <= kCopyAtOnce) {
        {
          std::lock_guard lock(state_);
          // The job shares parsed_ and copies the stretch, as the buffer may change while the
          // worker reads. The edit goes along only when there was just one, since the redraw test
          // compares around a single change; with more, redraw stays true.
          job_ = Job{.revision = revision,
                     .base = parsed_,
                     .place = *place,
                     .stretch = std::string(text.substr(place->begin, place->new_end - place->begin)),
                     .size = text.size(),
                     .edit = changes->size() == 1 ? std::optional(changes->front()) : std::nullopt};
        }
        wake_.notify_one();
        post_waits_ = false;
        return;
      }
    }
  }
  // post_waits_ stays set, so next_wake_time asks for a frame at the end of the pause: a change at
  // 10.0 s is posted from 10.3 s on. Each new change starts the pause again.
  if (buffer.size() > kCopyAtOnce && now - changed_at_ < kPause) return;
  {
    std::lock_guard lock(state_);
    job_ = Job{.revision = revision, .text = std::make_shared<const std::string>(buffer.text())};
  }
  wake_.notify_one();
  post_waits_ = false;
  whole_due_ = false;
}

bool MarkdownColours::caught_up() const {
  if (!parsed_ || buffer_ == nullptr) return false;
  const auto changes = buffer_->changes_since(runs_revision_);
  // No record back to the runs' revision means the texts cannot be compared; an empty one means
  // they are equal.
  return changes && changes->empty();
}

double MarkdownColours::next_wake_time() const {
  if (!post_waits_ || busy()) return std::numeric_limits<double>::infinity();  // a result wakes the window
  if (buffer_ && buffer_->size() > kCopyAtOnce) return changed_at_ + kPause;
  return now_;
}

void MarkdownColours::local_styles(std::string_view text, std::size_t begin, std::size_t end, std::size_t from,
                                   std::size_t to, bool in_code, std::vector<StyledStretch>& out) const {
  // A line alone cannot show that it lies inside a block, so the caller's word is taken and
  // nothing is parsed.
  if (in_code) {
    out.push_back({from, to, kCodeLine});
    return;
  }
  if (end - begin > kLongLine) {  // parse the part in view
    begin = from;
    end = to;
  }
  // Offsets from the parse start at 0 for begin: a line at 1000 with the view from 1020 asks for
  // 20 on, and the shift of 1000 puts the stretches back.
  const std::vector<StyleRun> runs = source_styles(text.substr(begin, end - begin));
  append_stretches(runs, end - begin, from - begin, to - begin, static_cast<std::ptrdiff_t>(begin), out);
}

void MarkdownColours::styles(std::string_view text, std::size_t from, std::size_t to,
                             std::vector<StyledStretch>& out) {
  to = std::min(to, text.size());
  if (from >= to) return;
  std::optional<std::span<const editor::TextChange>> changes;
  // The edit record speaks of the buffer's own text alone; for another text changes stays unset,
  // and each line is parsed by itself.
  if (parsed_ && buffer_ && buffer_->text().data() == text.data()) changes = buffer_->changes_since(runs_revision_);
  static const StyleRunPieces kNoRuns;
  const StyleRunPieces& pieces = parsed_ ? parsed_->runs : kNoRuns;
  const std::size_t runs_size = parsed_ ? parsed_->size : 0;
  // The stretches of the parsed runs in [b, e) of their text.
  auto parsed_stretches = [&](std::size_t b, std::size_t e, std::ptrdiff_t shift, std::vector<StyledStretch>& into) {
    pieces.append_stretches(runs_size, b, e, shift, into);
  };

  // Where [b, e) of today's text lay in the text of the runs; nothing when
  // an edit touched it.
  auto old_place = [&](std::size_t b, std::size_t e) -> std::optional<std::pair<std::size_t, std::size_t>> {
    // Edits are undone from the newest back. With 5 bytes put in place of 2 at 100, a line at 200
    // to 240 lay at 197 to 237, one ending at 100 did not move, and one starting at 105 counts as
    // touched.
    if (!changes) return std::nullopt;
    for (auto it = changes->rbegin(); it != changes->rend(); ++it) {
      const editor::TextChange& c = *it;
      if (e <= c.pos) continue;
      if (b <= c.pos + c.inserted) return std::nullopt;
      b = b - c.inserted + c.removed;
      e = e - c.inserted + c.removed;
    }
    if (e > runs_size) return std::nullopt;
    return std::pair{b, e};
  };
  // Whether the byte before `begin` was code-block code when parsed.
  auto code_before = [&](std::size_t begin) {
    if (begin == 0) return false;
    const auto place = old_place(begin - 1, begin);
    if (!place) return false;
    std::vector<StyledStretch> one;
    parsed_stretches(place->first, place->second, 0, one);
    return !one.empty() && one.front().style.block;
  };
  // Whether a line starting at `begin` continues a code block.
  auto after_code = [&](std::size_t begin) {
    if (begin == 0) return false;
    // When the line feed before was itself edited, nothing is known of it and the line is read as
    // outside code.
    const auto place = old_place(begin - 1, begin);
    if (!place) return false;
    std::vector<StyledStretch> one;
    parsed_stretches(place->first, place->second, 0, one);
    if (one.empty() || !one.front().style.block) return false;
    std::size_t prev = begin - 1;
    while (prev > 0 && text[prev - 1] != '\n') --prev;
    if (!fence_line(text.substr(prev, begin - 1 - prev))) return true;
    // A fence line after code closes the block; any other opens one.
    return !code_before(prev);
  };

  const std::size_t first_out = out.size();
  std::size_t line = from;
  const std::size_t floor = from > kLongLine ? from - kLongLine : 0;
  while (line > floor && text[line - 1] != '\n') --line;
  while (line < to) {
    // A line running on past the view (a long paragraph of one line) is
    // taken up to the view's end: runs map and lines parse alike in parts.
    const void* found = std::memchr(text.data() + line, '\n', to - line);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) + 1 : to;
    const std::size_t b = std::max(line, from), e = std::min(end, to);
    if (const auto place = old_place(line, end)) {
      // A line now at 200 that lay at 197 has a shift of 3: taken off to look up the runs, added
      // again to what comes out.
      const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(line) - static_cast<std::ptrdiff_t>(place->first);
      parsed_stretches(b - shift, e - shift, shift, out);
    } else {
      local_styles(text, line, end, b, e, after_code(line), out);
    }
    line = end;
  }
  colour_listings(text, first_out, out);
}

void MarkdownColours::colour_listings(std::string_view text, std::size_t first, std::vector<StyledStretch>& out) {
  if (!listings_ || first >= out.size() || !buffer_ || buffer_->text().data() != text.data()) return;
  const std::uint64_t revision = buffer_->revision();
  // The listings shown before, moved to today's text.
  std::erase_if(shown_, [&](ShownListing& l) {
    if (l.revision == revision) return false;
    const auto changes = buffer_->changes_since(l.revision);
    if (!changes) return true;
    for (const editor::TextChange& c : *changes) {
      const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(c.inserted) - static_cast<std::ptrdiff_t>(c.removed);
      // Code at 500 to 900 with 10 bytes put for 4 at 100 moves to 506 to 906. An insertion right
      // at 500 is not before the code but in it, and goes to the next branch.
      if (c.pos + c.removed <= l.code_begin && c.pos < l.code_begin) {
        l.code_begin = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(l.code_begin) + delta);
        l.code_end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(l.code_end) + delta);
      } else if (c.pos >= l.code_begin && c.pos + c.removed <= l.code_end) {
        l.code_end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(l.code_end) + delta);
        // The earliest edit is kept, as lines before it still match the last colours. Key 0 has
        // the code hashed again once the runs catch up.
        l.edited_from = std::min(l.edited_from, c.pos - l.code_begin);
        l.key = 0;
      } else if (c.pos < l.code_end) {
        return true;  // an edit across its fences
      }
    }
    l.revision = revision;
    return l.code_end > text.size() || l.code_begin > l.code_end;
  });
  const bool exact = caught_up();
  auto lines_in = [&](std::size_t from, std::size_t to) {
    return static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                               text.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
  };

  const std::vector<StyledStretch> drawn(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  out.resize(first);
  ShownListing* listing = nullptr;
  const highlight::ListingColours* colours = nullptr;
  std::size_t edit_line = 0;
  std::ptrdiff_t line_delta = 0;     // lines the edits added since `colours`, past edit_line
  std::size_t counted_to = 0, index = 0;  // lines from the code's start to counted_to
  for (const StyledStretch& st : drawn) {
    if (!(st.style == kCodeLine)) {
      out.push_back(st);
      continue;
    }
    for (std::size_t pos = st.begin; pos < st.end;) {
      // Spans count from the line's start, while pos may be inside it when the view begins there.
      std::size_t line = pos;
      while (line > 0 && text[line - 1] != '\n') --line;
      const std::size_t eol = text.find('\n', pos);
      const std::size_t end = std::min(st.end, eol == std::string_view::npos ? text.size() : eol + 1);
      if (!listing || line < listing->code_begin || line >= listing->code_end) {
        // Cleared before shown_ changes below: its erase and insert can move the elements listing
        // points to.
        listing = nullptr;
        colours = nullptr;
        if (exact) {
          if (const auto place = listing_around(text, parsed_->runs.code_block_window(line, kColouredListingBytes), line)) {
            auto it = std::find_if(shown_.begin(), shown_.end(),
                                   [&](const ShownListing& l) { return l.code_begin == place->code_begin; });
            if (it == shown_.end()) {
              if (shown_.size() >= 16) shown_.erase(shown_.begin());
              it = shown_.insert(shown_.end(), ShownListing{.revision = revision, .code_begin = place->code_begin});
            }
            it->code_end = place->code_end;
            it->language = std::string(place->language);
            listing = &*it;
          }
        } else {
          auto it = std::find_if(shown_.begin(), shown_.end(),
                                 [&](const ShownListing& l) { return l.code_begin <= line && line < l.code_end; });
          if (it != shown_.end()) listing = &*it;
        }
        if (listing) {
          const std::string_view code = text.substr(listing->code_begin, listing->code_end - listing->code_begin);
          if (exact && listing->key == 0)
            listing->key = std::hash<std::string_view>{}(code) * 0x9E3779B97F4A7C15ull ^
                           std::hash<std::string_view>{}(listing->language);
          if (exact) {
            const highlight::ListingColours& now = listings_->colours(listing->key, listing->language, code);
            // An answer with neither leaves the last colours in use below. An accepted one becomes
            // the base later edits are measured from.
            if (now.any() || now.unknown()) {
              colours = &now;
              listing->coloured_key = listing->key;
              listing->coloured_lines = lines_in(listing->code_begin, listing->code_end);
              listing->edited_from = SIZE_MAX;
            }
          }
          if (!colours && listing->coloured_key != 0) {  // its last colours, the lines past the edit moved
            colours = listings_->kept(listing->coloured_key);
            const std::size_t edited = std::min(listing->edited_from, code.size());
            edit_line = lines_in(listing->code_begin, listing->code_begin + edited);
            line_delta = static_cast<std::ptrdiff_t>(lines_in(listing->code_begin, listing->code_end)) -
                         static_cast<std::ptrdiff_t>(listing->coloured_lines);
          } else {
            edit_line = SIZE_MAX;
            line_delta = 0;
          }
          counted_to = listing->code_begin;
          index = 0;
        }
      }
      if (!colours) {
        out.push_back({pos, end, st.style});
        pos = end;
        continue;
      }
      // Counted on from the row before, not from the code's start, which needs the stretches to
      // come in text order.
      index += lines_in(counted_to, line);
      counted_to = line;
      std::size_t shown_index = index;
      if (index > edit_line)
        shown_index = static_cast<std::size_t>(
            std::max(static_cast<std::ptrdiff_t>(edit_line), static_cast<std::ptrdiff_t>(index) - line_delta));
      std::size_t at = pos;
      // On a line at 100 to 120, a span of 4 to 7 gives plain 100 to 104, coloured 104 to 107 and
      // plain 107 to 120. Starting from at trims a span that overlaps the one before.
      for (const CodeSpan& span : colours->line(shown_index)) {
        const std::size_t b = std::max(at, line + span.begin), e = std::min(end, line + span.end);
        if (e <= b) continue;
        if (b > at) out.push_back({at, b, st.style});
        out.push_back({b, e, st.style, static_cast<std::uint8_t>(static_cast<unsigned>(span.role) + 1)});
        at = e;
      }
      if (at < end) out.push_back({at, end, st.style});
      pos = end;
    }
  }
}

void MarkdownColours::wait_idle() {
  std::unique_lock lock(state_);
  // A finished result may still wait for update, and on_result_ may not have run yet.
  idle_.wait(lock, [this] { return !job_ && !parsing_; });
}

void MarkdownColours::run() {
  lower_own_priority();
  std::unique_lock lock(state_);
  for (;;) {
    wake_.wait(lock, [this] { return job_ || !discarded_.empty() || stopping_; });
    if (stopping_) return;
    std::vector<std::shared_ptr<const ParsedColours>> garbage = std::move(discarded_);
    discarded_.clear();
    std::optional<Job> job = std::exchange(job_, std::nullopt);
    // Set under the same lock that emptied job_, so busy never finds a gap between the two.
    parsing_ = job.has_value();
    lock.unlock();
    garbage.clear();
    if (!job) {
      lock.lock();
      continue;
    }
    Result result;
    result.revision = job->revision;
    // The whole parse can be stopped by the flag; a stretch runs to its end. Without a value the
    // result still goes out, and update then posts the whole text.
    std::optional<ParsedColours> parsed = job->text ? parse_colours(*job->text, &stop_parse_)
                                                    : patched_colours(*job->base, job->place, job->stretch, job->size);
    // A stretch that comes out as the editor draws it already waits for
    // the next frame (a key, the caret's blink) rather than making one.
    if (parsed && job->base && job->edit)
      result.redraw = !shown_before_taking(*job->base, *parsed, job->place, job->stretch, job->edit->pos,
                                           job->edit->removed, job->edit->inserted);
    if (parsed) result.parsed = std::make_shared<const ParsedColours>(std::move(*parsed));
    job.reset();  // the copy goes here, not on the frame

    lock.lock();
    std::optional<Result> replaced = std::exchange(result_, std::move(result));
    parsing_ = false;
    idle_.notify_all();
    // Read before unlocking: update may take result_ the moment the lock is free.
    const bool wake = on_result_ != nullptr && result_->redraw;
    lock.unlock();
    replaced.reset();
    if (wake) on_result_();
    lock.lock();
  }
}

}  // namespace tl
