#include "preview/blocks/chunked_blocks.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "preview/blocks/build_blocks.h"
#include "preview/blocks/footnotes.h"
#include "preview/blocks/front_matter.h"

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

// Where `labels` lead by the definitions of `text` alone (which starts and
// ends at restart points): each is asked for in a paragraph of its own
// after the text. Nothing when md4c did not read the question as asked.
std::optional<std::vector<std::optional<std::string>>> resolve_labels(std::string_view text,
                                                                      const std::vector<std::string>& labels) {
  std::string input(text);
  std::string mark = mark_for(text);
  for (const std::string& label : labels)
    if (label.find(mark) != std::string::npos) return std::nullopt;
  input.append("\n\n").append(mark).append("\n\n");
  for (const std::string& label : labels) input.append("[").append(label).append("]\n\n");
  MarkedBlocks parsed = build_marked_blocks(input, mark);
  if (parsed.mark_blocks.empty()) return std::nullopt;
  const std::size_t after = parsed.mark_blocks.back() + 1;
  if (parsed.blocks.size() - after != labels.size()) return std::nullopt;
  std::vector<std::optional<std::string>> urls;
  for (std::size_t i = after; i < parsed.blocks.size(); ++i) {
    const auto* block = std::get_if<TextBlock>(&parsed.blocks[i]);
    if (!block || block->quoted || block->marker) return std::nullopt;
    const TextRun& run = block->runs.front();
    urls.push_back(run.kind == RunKind::LinkText ? std::optional<std::string>(run.link_url) : std::nullopt);
    if (urls.back() && !urls.back()->empty()) continue;
    if (run.kind == RunKind::LinkText) urls.back() = std::string();  // defined, leading nowhere
  }
  return urls;
}

// Reads what `chunk` (of text `own`) defines; false when md4c could not be asked.
bool read_definitions(std::string_view own, std::vector<std::optional<std::string>>& urls,
                      LinkDefinitions& definitions) {
  definitions = find_link_definitions(own);
  urls.clear();
  if (definitions.labels.empty()) return true;
  auto resolved = resolve_labels(own, definitions.labels);
  if (!resolved) {
    definitions.unreadable = true;
    return false;
  }
  urls = std::move(*resolved);
  return true;
}

// `text` as md4c is given it when footnotes are read: the colons of their
// definition lines patched (footnotes.h), which changes what md4c makes of
// those lines.
std::string with_note_colons(std::string_view text) {
  std::string patched(text);
  for (std::size_t at : definition_colons(text)) patched[at] = kDefinitionColon;
  return patched;
}

// How many of `blocks` (md4c's, from a patched text) are footnote
// definitions, which leave their place for the footnotes at the end.
std::size_t note_definitions(const std::vector<Block>& blocks) {
  return static_cast<std::size_t>(std::count_if(blocks.begin(), blocks.end(), [](const Block& block) {
    const auto* text = std::get_if<TextBlock>(&block);
    if (!text || text->marker || text->quoted || text->indent_level != 0) return false;
    const TextRun& first = text->runs.front();
    return first.kind == RunKind::PlainText && definition_mark(first.content, kDefinitionColon).size > 0;
  }));
}

// Whether a chunk's text may refer to any label of `changed`.
bool refers_to_any(std::string_view text, const LinkDefinitions& changed) {
  if (changed.unreadable) return true;
  return std::any_of(changed.labels.begin(), changed.labels.end(),
                     [&](const std::string& label) { return may_refer_to(text, label); });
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
  auto parse_whole = [&](const char* why) {
    result.refusal_ = why;
    SpannedBlocks whole = build_spanned_blocks(text, stop, features);
    result.blocks_ = std::move(whole.blocks);
    result.spans_ = std::move(whole.spans);
    result.chunks_.clear();
    result.whole_ = true;
    return std::move(result);
  };
  // md4c measures in 32 bits; such a text is parsed whole (and cut short there).
  if (text.size() >= (std::size_t{1} << 31)) return parse_whole("the text is too long");
  // Front matter is read on its own, and the chunks start after it; a text
  // that opens like it without being one may become one with any edit.
  std::optional<FrontMatter> front;
  if (features.front_matter && text.starts_with("---")) {
    front = read_front_matter(text);
    if (!front) return parse_whole("the text opens like front matter");
  }
  std::string_view body = front ? text.substr(front->end) : text;
  // With footnotes the blocks are the whole parse's; the chunks are cut in
  // the text as md4c reads it then, and counted against that parse.
  std::optional<SpannedBlocks> whole_notes;
  std::string patched_body;
  if (uses_features(body, {false, features.footnotes})) {
    whole_notes = build_spanned_blocks(text, stop, features);
    if (stop && stop->load(std::memory_order_relaxed)) return ChunkedBlocks{};
    patched_body = with_note_colons(body);
    body = patched_body;
    result.notes_ = true;
  }

  // First the chunks, each parsed on its own: md4c's blocks do not depend
  // on definitions elsewhere, only their links do.
  std::vector<std::size_t> starts;
  std::size_t start = 0;
  while (start < body.size()) {
    if (stop && stop->load(std::memory_order_relaxed)) return ChunkedBlocks{};
    std::size_t want = start + std::max<std::size_t>(chunk_bytes, 1);
    while (true) {
      std::size_t end = next_restart_point(body, want);
      bool last = end >= body.size();
      std::string_view own = body.substr(start, end - start);
      std::optional<SpannedBlocks> parsed = parse_stretch(own, Surroundings{}, last);
      if (parsed) {
        starts.push_back(start);
        Chunk chunk{end - start, parsed->blocks.size(), may_define(own), own.find('[') != std::string_view::npos,
                    result.notes_ && own.find("[^") != std::string_view::npos, 0, {}, {}};
        if (chunk.holds_definitions) read_definitions(own, chunk.urls, chunk.definitions);
        result.mark(chunk, own);
        if (result.notes_) {
          chunk.note_blocks = note_definitions(parsed->blocks);
          chunk.block_count -= chunk.note_blocks;
        }
        result.chunks_.push_back(std::move(chunk));
        // With footnotes only the chunk's count is wanted: the whole parse's
        // blocks are the ones kept, and holding both would double the peak.
        if (!result.notes_) {
          result.blocks_.insert(result.blocks_.end(), std::make_move_iterator(parsed->blocks.begin()),
                                std::make_move_iterator(parsed->blocks.end()));
          shift_spans(parsed->spans, static_cast<std::ptrdiff_t>(start));
          result.spans_.insert(result.spans_.end(), parsed->spans.begin(), parsed->spans.end());
        }
        start = end;
        break;
      }
      if (last) return parse_whole("the text's end did not come clean");  // cannot happen: the text's end needs no clean end
      // Not clean there (an open fence, an HTML block): try twice as far,
      // so a text that never comes clean costs a few parses, not one per line.
      want = start + 2 * (end - start);
    }
  }
  // An empty body still has a chunk, for edits to start from.
  if (result.chunks_.empty()) result.chunks_.push_back(Chunk{});
  if (starts.empty()) starts.push_back(0);
  for (const Chunk& chunk : result.chunks_) result.index_definitions(chunk, true);

  // With more definitions than a parse of each chunk among them all could
  // afford, the blocks are a whole parse's too: definitions change links,
  // never which blocks there are, so the chunks still count them.
  std::size_t defining_bytes = 0;
  for (std::size_t i = 0; i < result.chunks_.size(); ++i)
    if (result.chunks_[i].holds_definitions) defining_bytes += result.chunks_[i].size;
  if (!whole_notes && defining_bytes > kEditBytes / 2) {
    whole_notes = build_spanned_blocks(text, stop, features);
    if (stop && stop->load(std::memory_order_relaxed)) return ChunkedBlocks{};
  }

  if (whole_notes) {
    // The whole parse's blocks: the chunks' own, less the definitions, and
    // then the footnotes. Chunks that do not add up to it are not used.
    std::vector<Block>& blocks = whole_notes->blocks;
    std::size_t tail = 0;
    while (tail < blocks.size() && std::holds_alternative<FootnoteBlock>(blocks[blocks.size() - 1 - tail])) ++tail;
    std::size_t counted = tail + (front ? 1 : 0);
    for (const Chunk& chunk : result.chunks_) counted += chunk.block_count;
    if (counted != blocks.size() || whole_notes->spans.size() != blocks.size()) return parse_whole("the chunks did not add up to the whole parse");
    result.blocks_ = std::move(blocks);
    result.spans_ = std::move(whole_notes->spans);
    result.tail_blocks_ = tail;
    if (front) {
      result.body_start_ = front->end;
      result.front_blocks_ = 1;
    }
    return result;
  }

  // Then the chunks that may refer to a definition, again with the chunks
  // holding definitions around them.
  if (defining_bytes > 0) {
    std::vector<Block> blocks;
    std::size_t first_block = 0;
    for (std::size_t i = 0; i < result.chunks_.size(); ++i) {
      const Chunk& chunk = result.chunks_[i];
      std::string_view own = body.substr(starts[i], chunk.size);
      auto first = result.blocks_.begin() + static_cast<std::ptrdiff_t>(first_block);
      first_block += chunk.block_count;
      if (!chunk.refers) {
        blocks.insert(blocks.end(), std::make_move_iterator(first),
                      std::make_move_iterator(first + static_cast<std::ptrdiff_t>(chunk.block_count)));
        continue;
      }
      Surroundings around;
      for (std::size_t k = 0; k < result.chunks_.size(); ++k) {
        if (k == i || !result.chunks_[k].holds_definitions) continue;
        std::string_view other = body.substr(starts[k], result.chunks_[k].size);
        (k < i ? around.before : around.after).append(other);
        (k < i ? around.before_blocks : around.after_blocks) += result.chunks_[k].block_count;
      }
      std::optional<SpannedBlocks> parsed = parse_stretch(own, around, i + 1 == result.chunks_.size());
      if (!parsed || parsed->blocks.size() != chunk.block_count) return parse_whole("definitions changed blocks");
      blocks.insert(blocks.end(), std::make_move_iterator(parsed->blocks.begin()),
                    std::make_move_iterator(parsed->blocks.end()));
      // The same blocks from the same bytes: the spans of the first parse hold,
      // unless the definitions made a block's text start or end elsewhere.
      shift_spans(parsed->spans, static_cast<std::ptrdiff_t>(starts[i]));
      std::copy(parsed->spans.begin(), parsed->spans.end(),
                result.spans_.begin() + static_cast<std::ptrdiff_t>(first_block - chunk.block_count));
    }
    result.blocks_ = std::move(blocks);
  }
  settle_textless(result.spans_, 0, result.spans_.size());
  if (front) {
    shift_spans(result.spans_, static_cast<std::ptrdiff_t>(front->end));
    std::visit([&](auto& shown) { result.blocks_.insert(result.blocks_.begin(), Block(std::move(shown))); },
               front->shown);
    result.spans_.insert(result.spans_.begin(), SourceSpan{0, front->end});
    result.body_start_ = front->end;
    result.front_blocks_ = 1;
  }
  return result;
}

void ChunkedBlocks::mark(Chunk& chunk, std::string_view own) {
  chunk.id = next_id_++;
  if (!chunk.holds_definitions) return;
  const std::vector<std::string> odd = referred_labels(own).odd;
  const std::vector<std::string>& defined = chunk.definitions.labels;
  std::set_intersection(odd.begin(), odd.end(), defined.begin(), defined.end(), std::back_inserter(chunk.odd_labels));
  chunk.folds_to_ascii = folds_to_ascii(own);
}

namespace {

// `chunk` as a definer of its `i`th label; nothing when md4c said it does not define it.
template <class C, class D>
std::optional<D> definer_of(const C& chunk, std::size_t i) {
  const std::string& label = chunk.definitions.labels[i];
  const bool asked = chunk.urls.size() == chunk.definitions.labels.size();
  if (asked && !chunk.urls[i]) return std::nullopt;
  const bool odd = std::binary_search(chunk.odd_labels.begin(), chunk.odd_labels.end(), label);
  return D{chunk.id, asked ? chunk.urls[i] : std::nullopt, asked && !odd && !chunk.definitions.repeated};
}

}  // namespace

void ChunkedBlocks::index_definitions(const Chunk& chunk, bool add) {
  if (!chunk.holds_definitions) return;
  const std::ptrdiff_t step = add ? 1 : -1;
  auto move = [step](std::size_t& n) { n = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(n) + step); };
  if (chunk.definitions.unreadable) move(unreadable_definers_);
  if (chunk.folds_to_ascii) move(folding_definers_);
  for (std::size_t i = 0; i < chunk.definitions.labels.size(); ++i) {
    const std::string& label = chunk.definitions.labels[i];
    if (add) {
      if (std::optional<Definer> definer = definer_of<Chunk, Definer>(chunk, i))
        definers_[label].push_back(std::move(*definer));
      continue;
    }
    auto at = definers_.find(label);
    if (at == definers_.end()) continue;
    std::erase_if(at->second, [&](const Definer& d) { return d.id == chunk.id; });
    if (at->second.empty()) definers_.erase(at);
  }
}

std::optional<std::vector<std::uint64_t>> ChunkedBlocks::definers_for(const ReferredLabels& refs, std::size_t first,
                                                                      std::size_t last, const Chunk& merged,
                                                                      const char*& why) const {
  std::vector<std::uint64_t> out;
  if (refs.labels.empty()) return out;
  // The chunks that could not be read, or may fold to ASCII, once the
  // stretch stands for the chunks it replaces.
  std::size_t unreadable = unreadable_definers_, folding = folding_definers_;
  auto count = [&](const Chunk& chunk, std::ptrdiff_t step) {
    if (!chunk.holds_definitions) return;
    auto move = [step](std::size_t& n) { n = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(n) + step); };
    if (chunk.definitions.unreadable) move(unreadable);
    if (chunk.folds_to_ascii) move(folding);
  };
  for (std::size_t i = first; i <= last; ++i) count(chunks_[i], -1);
  count(merged, 1);
  // A label md4c folds itself may be any of the stretch's.
  const bool any_definitions = unreadable > 0 || !definers_.empty() || merged.holds_definitions;
  if (folding > 0 || (refs.unfolded && unreadable > 0) || (refs.special && any_definitions)) {
    why = "a label only md4c can fold, beside definitions not read";
    return std::nullopt;
  }
  const std::vector<std::string>& own = merged.definitions.labels;
  for (const std::string& label : refs.labels) {
    std::vector<Definer> found;
    if (merged.holds_definitions) {
      const auto at = std::lower_bound(own.begin(), own.end(), label);
      if (at != own.end() && *at == label)
        if (auto d = definer_of<Chunk, Definer>(merged, static_cast<std::size_t>(at - own.begin()))) found.push_back(*d);
    }
    if (auto at = definers_.find(label); at != definers_.end()) {
      for (const Definer& d : at->second) {
        bool replaced = false;
        for (std::size_t i = first; i <= last && !replaced; ++i) replaced = chunks_[i].id == d.id;
        if (!replaced) found.push_back(d);
      }
    }
    if (found.empty()) continue;
    // Defined, and looked up by a label md4c may hash apart from it.
    if (std::binary_search(refs.odd.begin(), refs.odd.end(), label)) {
      why = "a reference ending in white space to a defined label";
      return std::nullopt;
    }
    // Defined more than once: which one md4c finds depends on the buckets
    // of its table, that is on every definition of the text; unless they
    // all lead to the same place.
    for (const Definer& d : found) {
      if (!d.plain || d.url != found.front().url) {
        why = d.plain ? "a label defined apart more than once" : "a label defined in a way md4c may not find";
        return std::nullopt;
      }
    }
    const bool own_one = std::any_of(found.begin(), found.end(), [&](const Definer& d) { return d.id == merged.id; });
    if (!own_one && std::find(out.begin(), out.end(), found.front().id) == out.end()) out.push_back(found.front().id);
  }
  return out;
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
  if (whole_ || chunks_.empty()) return refuse("the text was parsed whole");
  if (edit.pos > text_size_ || edit.removed > text_size_ - edit.pos) return refuse("the edit does not fit the text");
  if (new_text.size() != text_size_ - edit.removed + edit.inserted) return refuse("the edit does not fit the text");
  if (new_text.size() >= (std::size_t{1} << 31)) return refuse("the text is too long");
  // An edit of the front matter, or one that may make the text open with
  // one, reads the text whole. The front matter ends with its line feed
  // (typing after a closing line without one would change that line).
  if (body_start_ > 0) {
    if (edit.pos < body_start_ || new_text[body_start_ - 1] != '\n') return refuse("front matter edited");
  } else if (features_.front_matter && new_text.starts_with("---")) {
    return refuse("front matter may open");
  }
  edit.pos -= body_start_;
  return edit_body(new_text.substr(body_start_), edit, max_bytes);
}

bool ChunkedBlocks::edit_body(std::string_view body, SourceEdit edit, std::size_t max_bytes) {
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
    if (!is_restart_point(body, from)) {
      --first;  // the text's start always is one
      continue;
    }
    bool at_end = last + 1 == chunks_.size();
    std::size_t to = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts[last + 1]) + grown);
    if (!at_end && !is_restart_point(body, to)) {
      ++last;
      continue;
    }
    if (to - from > max_bytes) return refuse("the stretch grew past the bytes allowed");
    std::string_view stretch = body.substr(from, to - from);
    // A footnote typed: the text is read whole from now on. With footnotes,
    // an edit of a chunk with them, or of the last (the footnotes follow
    // it), reads the text whole too, as does one that may change what a
    // chunk with them refers to (below).
    if (uses_features(stretch, {false, features_.footnotes})) return refuse("a footnote in the stretch");
    if (notes_) {
      if (at_end) return refuse("footnotes follow the stretch");
      for (std::size_t i = first; i <= last; ++i)
        if (chunks_[i].notes) return refuse("the stretch holds footnotes");
      // Nor where nothing but footnotes follows: their places are the
      // text's end, not the end of the blocks before them.
      if (std::all_of(chunks_.begin() + static_cast<std::ptrdiff_t>(last) + 1, chunks_.end(),
                      [](const Chunk& c) { return c.block_count == 0; }))
        return refuse("only footnotes follow the stretch");
    }

    // The chunks as they will be: the stretch one chunk in place of
    // first..last, and where each starts in the new text.
    Chunk merged{to - from, 0, may_define(stretch), stretch.find('[') != std::string_view::npos, false, 0, {}, {}};
    if (merged.holds_definitions) read_definitions(stretch, merged.urls, merged.definitions);
    mark(merged, stretch);
    auto new_start = [&](std::size_t k) {  // k indexes the old chunks, outside first..last
      return k < first ? starts[k] : static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts[k]) + grown);
    };
    // Whether the edit made, changed or unmade a definition: the old
    // chunks' labels (the first that defines a label gives it) against the
    // stretch's. When it did, the chunks that may refer to one are parsed
    // again.
    LinkDefinitions changed;
    {
      std::vector<std::string> labels = merged.definitions.labels;
      for (std::size_t i = first; i <= last; ++i) {
        const LinkDefinitions& d = chunks_[i].definitions;
        labels.insert(labels.end(), d.labels.begin(), d.labels.end());
        changed.unreadable |= d.unreadable || d.repeated;
      }
      changed.unreadable |= merged.definitions.unreadable || merged.definitions.repeated;
      std::sort(labels.begin(), labels.end());
      labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
      auto url_in = [](const Chunk& chunk, const std::string& label) -> std::optional<std::string> {
        const auto& l = chunk.definitions.labels;
        auto at = std::lower_bound(l.begin(), l.end(), label);
        if (at == l.end() || *at != label) return std::nullopt;
        const std::size_t i = static_cast<std::size_t>(at - l.begin());
        return i < chunk.urls.size() ? chunk.urls[i] : std::nullopt;
      };
      for (const std::string& label : labels) {
        std::optional<std::string> before;
        for (std::size_t i = first; i <= last && !before; ++i) before = url_in(chunks_[i], label);
        if (before != url_in(merged, label)) changed.labels.push_back(label);
      }
      // md4c finds a reference's definition in a hash table of all of them
      // (a label twice is there twice), and whether it finds one can depend
      // on how many there are ("[y  ]" stops finding "[y]" once there are
      // three): any change reaches every reference. The count can change
      // with the labels' destinations alike only where a label is defined
      // twice in the stretch, which counts as a change above.
      if (!changed.labels.empty()) changed.unreadable = true;
    }
    // The definitions around chunk `k` (an old index; first stands for the
    // stretch) in the new text: those of every chunk holding some, or of
    // the chunks `only` names.
    std::optional<std::size_t> defining_bytes;
    auto around_of = [&](std::size_t k, const std::vector<std::uint64_t>* only = nullptr) {
      Surroundings around;
      for (std::size_t j = 0; j < chunks_.size(); ++j) {
        if (j > first && j <= last) continue;
        const bool stretch_chunk = j == first;
        if (j == k || !(stretch_chunk ? merged.holds_definitions : chunks_[j].holds_definitions)) continue;
        if (only && (stretch_chunk || std::find(only->begin(), only->end(), chunks_[j].id) == only->end())) continue;
        std::string_view other = stretch_chunk ? stretch : body.substr(new_start(j), chunks_[j].size);
        const std::size_t blocks = stretch_chunk ? merged.block_count : chunks_[j].block_count;
        // Footnote definitions among them are read as the whole parse reads
        // them; their blocks are dropped with the others.
        if (!stretch_chunk && chunks_[j].notes) {
          (j < k ? around.before : around.after).append(with_note_colons(other));
          (j < k ? around.before_blocks : around.after_blocks) += blocks + chunks_[j].note_blocks;
          continue;
        }
        (j < k ? around.before : around.after).append(other);
        (j < k ? around.before_blocks : around.after_blocks) += blocks;
      }
      return around;
    };

    // The other chunks' definitions, counted before they are gathered: a
    // text full of them is not copied only to find it too long.
    auto all_defining_bytes = [&] {
      if (!defining_bytes) {
        defining_bytes = 0;
        for (std::size_t j = 0; j < chunks_.size(); ++j)
          if ((j < first || j > last) && chunks_[j].holds_definitions) *defining_bytes += chunks_[j].size;
      }
      return *defining_bytes;
    };
    // The stretch is parsed with the definitions of what it may refer to,
    // when that tells how md4c resolves its links; else with them all.
    Surroundings around;
    if (merged.refers) {
      const char* why = "";
      std::optional<std::vector<std::uint64_t>> definers =
          definers_for(referred_labels(stretch), first, last, merged, why);
      const bool plain = definers.has_value();
      if (plain && !definers->empty()) {
        around = around_of(first, &*definers);
      } else if (!plain) {
        if (stretch.size() + all_defining_bytes() > max_bytes) return refuse(why);
        around = around_of(first);
      }
    }
    std::size_t parsed_bytes = stretch.size() + around.before.size() + around.after.size();
    if (parsed_bytes > max_bytes) return refuse("the stretch and its definitions grew past the bytes allowed");
    std::optional<SpannedBlocks> parsed = parse_stretch(stretch, around, at_end);
    if (!parsed) {
      if (at_end) return refuse("the text's end did not come clean");
      ++last;
      continue;
    }
    merged.block_count = parsed->blocks.size();

    // The chunks whose links the changed definitions may reach.
    struct Reparsed {
      std::size_t chunk;  // old index
      SpannedBlocks blocks;
    };
    std::vector<Reparsed> users;
    if (!changed.empty()) {
      for (std::size_t k = 0; k < chunks_.size(); ++k) {
        if ((k >= first && k <= last) || !chunks_[k].refers) continue;
        std::string_view own = body.substr(new_start(k), chunks_[k].size);
        if (!refers_to_any(own, changed)) continue;
        if (chunks_[k].notes) return refuse("a changed definition reaches footnotes");  // its footnotes are numbered by the whole text
        if (parsed_bytes + own.size() + all_defining_bytes() > max_bytes + chunks_[k].size)
          return refuse("the places a changed definition reaches grew past the bytes allowed");
        Surroundings others = around_of(k);
        parsed_bytes += own.size() + others.before.size() + others.after.size();
        if (parsed_bytes > max_bytes) return refuse("the places a changed definition reaches grew past the bytes allowed");
        std::optional<SpannedBlocks> again = parse_stretch(own, others, k + 1 == chunks_.size());
        // Definitions change links, never which blocks there are.
        if (!again || again->blocks.size() != chunks_[k].block_count) return refuse("a changed definition changed blocks");
        shift_spans(again->spans, static_cast<std::ptrdiff_t>(new_start(k) + body_start_));
        users.push_back({k, std::move(*again)});
      }
    }

    // The splices in text order; the stretch's moves the blocks after it.
    std::vector<std::size_t> first_blocks(chunks_.size() + 1, front_blocks_);
    for (std::size_t i = 0; i < chunks_.size(); ++i) first_blocks[i + 1] = first_blocks[i] + chunks_[i].block_count;
    std::size_t old_blocks = first_blocks[last + 1] - first_blocks[first];
    const std::ptrdiff_t moved = static_cast<std::ptrdiff_t>(merged.block_count) - static_cast<std::ptrdiff_t>(old_blocks);
    shift_spans(parsed->spans, static_cast<std::ptrdiff_t>(from + body_start_));
    last_splices_.clear();
    fresh_.clear();
    fresh_spans_.clear();
    bool stretch_placed = false;
    auto place_stretch = [&] {
      last_splices_.push_back(BlockSplice{first_blocks[first], old_blocks, merged.block_count, grown});
      fresh_.push_back(std::move(parsed->blocks));
      fresh_spans_.push_back(std::move(parsed->spans));
      stretch_placed = true;
    };
    for (Reparsed& user : users) {
      if (user.chunk > last && !stretch_placed) place_stretch();
      std::size_t at = first_blocks[user.chunk];
      if (user.chunk > last) at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + moved);
      last_splices_.push_back(BlockSplice{at, user.blocks.blocks.size(), user.blocks.blocks.size(), 0});
      fresh_.push_back(std::move(user.blocks.blocks));
      fresh_spans_.push_back(std::move(user.blocks.spans));
    }
    if (!stretch_placed) place_stretch();
    if (keeps_blocks_) {
      for (std::size_t i = 0; i < last_splices_.size(); ++i) {
        splice(blocks_, last_splices_[i], std::move(fresh_[i]));
        splice_spans(spans_, last_splices_[i], std::move(fresh_spans_[i]));
      }
      fresh_.clear();
      fresh_spans_.clear();
    }
    for (std::size_t i = first; i <= last; ++i) index_definitions(chunks_[i], false);
    index_definitions(merged, true);
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                  chunks_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    chunks_[first] = std::move(merged);
    text_size_ = body.size() + body_start_;
    return true;
  }
}

}  // namespace tl
