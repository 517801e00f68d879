#include "preview/blocks/chunked_blocks.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "preview/blocks/build_blocks.h"

namespace tl {
namespace {

// Appended after a stretch, on a line of its own after a blank line, to see
// whether md4c closed everything: a word the parsed text does not hold, so
// that a paragraph of just that word can only be the one appended.
std::string mark_for(std::string_view text) {
  std::string mark = "tintaleafmark";
  for (unsigned n = 0; text.find(mark) != std::string_view::npos; ++n) mark = "tintaleafmark" + std::to_string(n);
  return mark;
}

bool is_blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The characters that, at the start of a line after a blank line, may still
// belong to what came before: list items and their continuations, quotes,
// tables, and fences (md4c closes a fence left open in a list item with a
// fence line in column 0, where a fresh parse would open one). A line feed
// or carriage return would make the line blank itself.
bool may_continue(char c) {
  return c == ' ' || c == '\t' || c == '-' || c == '+' || c == '*' || c == '>' || c == '|' || c == '`' ||
         c == '~' || (c >= '0' && c <= '9') || c == '\n' || c == '\r';
}

// Whether a chunk may start at `offset`: the text's start, or the start of a
// line in column 0 after a blank line, with a first character that closes
// whatever a blank line left open. (Whether md4c did close it is checked by
// parsing.) A line ending in a carriage return counts as blank only without
// other carriage returns, which md4c would take for line ends.
bool is_restart_point(std::string_view text, std::size_t offset) {
  if (offset == 0) return true;
  if (offset >= text.size() || text[offset - 1] != '\n' || may_continue(text[offset])) return false;
  std::size_t line_end = offset - 1;
  if (line_end > 0 && text[line_end - 1] == '\r') --line_end;
  std::size_t line_start = text.rfind('\n', line_end == 0 ? std::string_view::npos : line_end - 1);
  line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
  if (line_start > line_end) return false;
  return is_blank(text.substr(line_start, line_end - line_start));
}

// The first restart point at or after `from`, or the text's size when there
// is none.
std::size_t next_restart_point(std::string_view text, std::size_t from) {
  std::size_t at = from;
  if (at > 0 && at < text.size() && text[at - 1] != '\n') {
    at = text.find('\n', at);
    at = at == std::string_view::npos ? text.size() : at + 1;
  }
  while (at < text.size()) {
    if (is_restart_point(text, at)) return at;
    at = text.find('\n', at);
    at = at == std::string_view::npos ? text.size() : at + 1;
  }
  return text.size();
}

// A definition needs a label closed right before a colon; a stretch without
// "]:" neither holds one nor can become one.
bool may_define(std::string_view text) { return text.find("]:") != std::string_view::npos; }

// The chunks holding definitions around the stretch being parsed: their
// text, in order, before it and after it, and how many blocks each side
// gives (their own, which the parse drops again).
struct Surroundings {
  std::string before;
  std::size_t before_blocks = 0;
  std::string after;
  std::size_t after_blocks = 0;
};

// The blocks of `stretch` as a parse of the whole text would give them, with
// their spans counted from the stretch's start.
// Nothing when the stretch does not end clean and more text follows (the
// caller widens it), or when the surroundings did not parse as they should.
// The stretch at the text's end is parsed as it is, without the marking
// line: md4c reads a last line without a line feed differently ("<!--" is
// a paragraph there, an HTML block anywhere else).
std::optional<SpannedBlocks> parse_stretch(std::string_view stretch, const Surroundings& around, bool last) {
  std::string input;
  input.reserve(around.before.size() + stretch.size() + around.after.size() + 64);
  input.append(around.before).append(stretch);
  std::vector<Block> all;
  std::vector<SourceSpan> spans;
  std::size_t end_index = 0;
  if (last && around.after.empty()) {
    SpannedBlocks parsed = build_spanned_blocks(input);
    all = std::move(parsed.blocks);
    spans = std::move(parsed.spans);
    if (all.size() < around.before_blocks) return std::nullopt;
    end_index = all.size();
  } else {
    std::string mark = mark_for(input);
    if (around.after.find(mark) != std::string::npos) mark = mark_for(std::string(input).append(around.after));
    input.append("\n\n").append(mark).append("\n\n").append(around.after);
    MarkedBlocks parsed = build_marked_blocks(input, mark);
    all = std::move(parsed.blocks);
    spans = std::move(parsed.spans);
    if (all.size() < around.before_blocks + around.after_blocks + 1) return std::nullopt;
    end_index = all.size() - around.after_blocks - 1;
    if (std::find(parsed.mark_blocks.begin(), parsed.mark_blocks.end(), end_index) == parsed.mark_blocks.end())
      return std::nullopt;
  }
  const auto from = static_cast<std::ptrdiff_t>(around.before_blocks), to = static_cast<std::ptrdiff_t>(end_index);
  SpannedBlocks kept{
      std::vector<Block>(std::make_move_iterator(all.begin() + from), std::make_move_iterator(all.begin() + to)),
      std::vector<SourceSpan>(spans.begin() + from, spans.begin() + to)};
  // Into the stretch's own bytes: the definitions before it are not part of it.
  for (SourceSpan& s : kept.spans) {
    s.begin = std::clamp(s.begin, around.before.size(), around.before.size() + stretch.size()) - around.before.size();
    s.end = std::clamp(s.end, around.before.size(), around.before.size() + stretch.size()) - around.before.size();
  }
  return kept;
}

// A block without text sits where the block before it ends; one at a chunk's
// start was parsed without the chunks before it, and one after an edited
// stretch follows a block that may have changed. Those from `from` on are
// set, up to `until` and past it for as long as they come.
void settle_textless(std::vector<SourceSpan>& spans, std::size_t from, std::size_t until) {
  for (std::size_t i = from; i < spans.size(); ++i) {
    const bool textless = spans[i].begin == spans[i].end;
    if (!textless && i >= until) break;
    if (!textless) continue;
    const std::size_t before = i == 0 ? 0 : spans[i - 1].end;
    spans[i] = SourceSpan{before, before};
  }
}

template <class T>
void splice_values(std::vector<T>& values, BlockSplice where, std::vector<T> fresh) {
  auto at = values.begin() + static_cast<std::ptrdiff_t>(where.first);
  // Typing changes a block into one block: moved into place, nothing shifts.
  std::size_t kept = std::min(where.removed, fresh.size());
  std::move(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(kept), at);
  if (fresh.size() > where.removed) {
    values.insert(at + static_cast<std::ptrdiff_t>(kept),
                  std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(kept)),
                  std::make_move_iterator(fresh.end()));
  } else {
    values.erase(at + static_cast<std::ptrdiff_t>(kept), at + static_cast<std::ptrdiff_t>(where.removed));
  }
}

}  // namespace

void splice(std::vector<Block>& blocks, BlockSplice where, std::vector<Block> fresh) {
  splice_values(blocks, where, std::move(fresh));
}

void splice_spans(std::vector<SourceSpan>& spans, BlockSplice where, std::vector<SourceSpan> fresh) {
  if (where.first + where.removed > spans.size()) return;
  splice_values(spans, where, std::move(fresh));
  shift_spans(std::span<SourceSpan>(spans).subspan(where.first + where.inserted), where.shift);
  settle_textless(spans, where.first, where.first + where.inserted);
}

std::vector<std::size_t> stretch_starts(std::string_view text, std::size_t bytes, MarkdownFeatures features) {
  std::vector<std::size_t> starts{0};
  if (text.size() >= (std::size_t{1} << 31) || uses_features(text, features) || may_define(text)) return starts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t want = start + std::max<std::size_t>(bytes, 1);
    while (true) {
      const std::size_t end = next_restart_point(text, want);
      const bool last = end >= text.size();
      if (last) return starts;
      // Clean there when md4c closed everything before it (as build() checks).
      if (parse_stretch(text.substr(start, end - start), Surroundings{}, false)) {
        starts.push_back(end);
        start = end;
        break;
      }
      want = start + 2 * (end - start);
    }
  }
  return starts;
}

ChunkedBlocks ChunkedBlocks::build(std::string_view text, std::size_t chunk_bytes, const std::atomic<bool>* stop,
                                   MarkdownFeatures features) {
  ChunkedBlocks result;
  result.text_size_ = text.size();
  result.features_ = features;
  auto parse_whole = [&] {
    SpannedBlocks whole = build_spanned_blocks(text, stop, features);
    result.blocks_ = std::move(whole.blocks);
    result.spans_ = std::move(whole.spans);
    result.chunks_.clear();
    result.whole_ = true;
    return std::move(result);
  };
  // md4c measures in 32 bits; such a text is parsed whole (and cut short there).
  if (text.size() >= (std::size_t{1} << 31)) return parse_whole();
  if (uses_features(text, features)) return parse_whole();

  // First the chunks, each parsed on its own: md4c's blocks do not depend
  // on definitions elsewhere, only their links do.
  std::vector<std::size_t> starts;
  std::size_t start = 0;
  do {
    if (stop && stop->load(std::memory_order_relaxed)) return ChunkedBlocks{};
    std::size_t want = start + std::max<std::size_t>(chunk_bytes, 1);
    while (true) {
      std::size_t end = next_restart_point(text, want);
      bool last = end >= text.size();
      std::optional<SpannedBlocks> parsed = parse_stretch(text.substr(start, end - start), Surroundings{}, last);
      if (parsed) {
        starts.push_back(start);
        Chunk chunk{end - start, parsed->blocks.size(), may_define(text.substr(start, end - start))};
        result.chunks_.push_back(chunk);
        result.blocks_.insert(result.blocks_.end(), std::make_move_iterator(parsed->blocks.begin()),
                              std::make_move_iterator(parsed->blocks.end()));
        shift_spans(parsed->spans, static_cast<std::ptrdiff_t>(start));
        result.spans_.insert(result.spans_.end(), parsed->spans.begin(), parsed->spans.end());
        start = end;
        break;
      }
      if (last) return parse_whole();  // cannot happen: the text's end needs no clean end
      // Not clean there (an open fence, an HTML block): try twice as far,
      // so a text that never comes clean costs a few parses, not one per line.
      want = start + 2 * (end - start);
    }
  } while (start < text.size());

  // Then the chunks that may refer to a definition, again with the chunks
  // holding definitions around them.
  std::size_t defining_bytes = 0;
  for (std::size_t i = 0; i < result.chunks_.size(); ++i)
    if (result.chunks_[i].holds_definitions) defining_bytes += result.chunks_[i].size;
  if (defining_bytes == 0) {
    settle_textless(result.spans_, 0, result.spans_.size());
    return result;
  }
  if (defining_bytes > kEditBytes / 2) return parse_whole();
  std::vector<Block> blocks;
  std::size_t first_block = 0;
  for (std::size_t i = 0; i < result.chunks_.size(); ++i) {
    const Chunk& chunk = result.chunks_[i];
    std::string_view own = text.substr(starts[i], chunk.size);
    auto first = result.blocks_.begin() + static_cast<std::ptrdiff_t>(first_block);
    first_block += chunk.block_count;
    if (own.find('[') == std::string_view::npos) {
      blocks.insert(blocks.end(), std::make_move_iterator(first),
                    std::make_move_iterator(first + static_cast<std::ptrdiff_t>(chunk.block_count)));
      continue;
    }
    Surroundings around;
    for (std::size_t k = 0; k < result.chunks_.size(); ++k) {
      if (k == i || !result.chunks_[k].holds_definitions) continue;
      std::string_view other = text.substr(starts[k], result.chunks_[k].size);
      if (k < i) {
        around.before.append(other);
        around.before_blocks += result.chunks_[k].block_count;
      } else {
        around.after.append(other);
        around.after_blocks += result.chunks_[k].block_count;
      }
    }
    std::optional<SpannedBlocks> parsed = parse_stretch(own, around, i + 1 == result.chunks_.size());
    if (!parsed || parsed->blocks.size() != chunk.block_count) return parse_whole();
    blocks.insert(blocks.end(), std::make_move_iterator(parsed->blocks.begin()),
                  std::make_move_iterator(parsed->blocks.end()));
    // The same blocks from the same bytes: the spans of the first parse hold,
    // unless the definitions made a block's text start or end elsewhere.
    shift_spans(parsed->spans, static_cast<std::ptrdiff_t>(starts[i]));
    std::copy(parsed->spans.begin(), parsed->spans.end(),
              result.spans_.begin() + static_cast<std::ptrdiff_t>(first_block - chunk.block_count));
  }
  result.blocks_ = std::move(blocks);
  settle_textless(result.spans_, 0, result.spans_.size());
  return result;
}

std::vector<Block> ChunkedBlocks::take_blocks() {
  keeps_blocks_ = false;
  return std::move(blocks_);
}

std::vector<SourceSpan> ChunkedBlocks::take_spans() {
  keeps_blocks_ = false;
  return std::move(spans_);
}

bool ChunkedBlocks::edit(std::string_view new_text, SourceEdit edit, std::size_t max_bytes) {
  if (whole_ || chunks_.empty()) return false;
  if (edit.pos > text_size_ || edit.removed > text_size_ - edit.pos) return false;
  if (new_text.size() != text_size_ - edit.removed + edit.inserted) return false;
  if (new_text.size() >= (std::size_t{1} << 31)) return false;

  // Old offsets of the chunk starts, and the last one.
  std::vector<std::size_t> starts(chunks_.size() + 1);
  for (std::size_t i = 0; i < chunks_.size(); ++i) starts[i + 1] = starts[i] + chunks_[i].size;
  auto chunk_at = [&](std::size_t offset) {
    auto after = std::upper_bound(starts.begin() + 1, starts.end() - 1, offset);
    return static_cast<std::size_t>(after - (starts.begin() + 1));
  };
  std::size_t first = chunk_at(edit.pos);
  std::size_t last = chunk_at(edit.pos + edit.removed);
  const std::ptrdiff_t grown = static_cast<std::ptrdiff_t>(edit.inserted) - static_cast<std::ptrdiff_t>(edit.removed);

  while (true) {
    // The stretch's ends must still be restart points in the new text; the
    // bytes before its start are unchanged, those after its end moved.
    std::size_t from = starts[first];
    if (!is_restart_point(new_text, from)) {
      --first;  // the text's start always is one
      continue;
    }
    bool at_end = last + 1 == chunks_.size();
    std::size_t to = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts[last + 1]) + grown);
    if (!at_end && !is_restart_point(new_text, to)) {
      ++last;
      continue;
    }
    if (to - from > max_bytes) return false;
    for (std::size_t i = first; i <= last; ++i)
      if (chunks_[i].holds_definitions) return false;
    std::string_view stretch = new_text.substr(from, to - from);
    if (may_define(stretch)) return false;
    // Front matter or a footnote typed: the text is read whole from now on.
    if (uses_features(stretch, {from == 0 && features_.front_matter, features_.footnotes})) return false;

    Surroundings around;
    for (std::size_t k = 0; k < chunks_.size(); ++k) {
      if ((k >= first && k <= last) || !chunks_[k].holds_definitions) continue;
      std::size_t start = starts[k];
      if (k > last) start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(start) + grown);
      std::string_view other = new_text.substr(start, chunks_[k].size);
      (k < first ? around.before : around.after).append(other);
      (k < first ? around.before_blocks : around.after_blocks) += chunks_[k].block_count;
    }
    if (stretch.size() + around.before.size() + around.after.size() > max_bytes) return false;

    std::optional<SpannedBlocks> parsed = parse_stretch(stretch, around, at_end);
    if (!parsed) {
      if (at_end) return false;
      ++last;
      continue;
    }

    std::size_t first_block = 0;
    for (std::size_t i = 0; i < first; ++i) first_block += chunks_[i].block_count;
    std::size_t old_blocks = 0;
    for (std::size_t i = first; i <= last; ++i) old_blocks += chunks_[i].block_count;
    last_splice_ = BlockSplice{first_block, old_blocks, parsed->blocks.size(), grown};
    shift_spans(parsed->spans, static_cast<std::ptrdiff_t>(from));
    if (keeps_blocks_) {
      splice(blocks_, last_splice_, std::move(parsed->blocks));
      splice_spans(spans_, last_splice_, std::move(parsed->spans));
    } else {
      fresh_ = std::move(parsed->blocks);
      fresh_spans_ = std::move(parsed->spans);
    }
    Chunk merged{to - from, last_splice_.inserted, false};
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                  chunks_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    chunks_[first] = merged;
    text_size_ = new_text.size();
    return true;
  }
}

}  // namespace tl
