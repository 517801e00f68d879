#include "preview/blocks/build_blocks.h"

#include <md4c.h>

#include <algorithm>
#include <limits>

#include "preview/blocks/block_builder.h"
#include "preview/blocks/parser_flags.h"
#include "preview/blocks/footnotes.h"
#include "preview/blocks/front_matter.h"

namespace tl {
namespace {

// The builder, and what is needed to spot the marking paragraph: md4c's
// open blocks (the document counts as one), and the plain text of the open
// top-level paragraph.
struct Parse {
  BlockBuilder builder;
  std::string_view mark;
  bool watching = false;
  unsigned depth = 0;
  bool in_top_paragraph = false;
  bool paragraph_plain = false;
  std::string paragraph_text;
  std::vector<std::size_t> mark_blocks;
  const std::atomic<bool>* stop = nullptr;
  // The text parsed, and the bytes its pieces covered since the builder last
  // made a block: that block's span. md4c's pieces point into the text
  // (except a few it makes up, such as the NUL replacement).
  std::string_view source;
  std::size_t piece_begin = kNoPiece, piece_end = 0;
  std::vector<SourceSpan> spans;
  // Offsets in `source` of footnote definitions' colons that md4c was given
  // as kDefinitionColon (footnotes.h); code and other verbatim pieces get
  // them back here, text pieces in the footnotes' pass.
  std::vector<std::size_t> patches;
  std::string restored;
  static constexpr std::size_t kNoPiece = static_cast<std::size_t>(-1);

  void note_piece(const char* text, std::size_t size) {
    if (text < source.data() || size > source.size() || text > source.data() + (source.size() - size)) return;
    std::size_t at = static_cast<std::size_t>(text - source.data());
    piece_begin = std::min(piece_begin, at);
    piece_end = std::max(piece_end, at + size);
  }
  void forget_pieces() {
    piece_begin = kNoPiece;
    piece_end = 0;
  }
  // The blocks made since the last call: the first takes the pieces seen,
  // any others (a rule made right after a paragraph ended) have no text.
  void span_new_blocks() {
    while (spans.size() < builder.blocks.size()) {
      spans.push_back(piece_begin == kNoPiece ? SourceSpan{kNoPiece, kNoPiece} : SourceSpan{piece_begin, piece_end});
      forget_pieces();
    }
  }
  // Blocks without text take the end of the block before them.
  std::vector<SourceSpan> finish_spans() {
    span_new_blocks();
    std::size_t before = 0;
    for (SourceSpan& s : spans) {
      if (s.begin == kNoPiece) s = SourceSpan{before, before};
      before = s.end;
    }
    return std::move(spans);
  }
  // Non-zero ends md4c's parse.
  int go_on() const { return stop && stop->load(std::memory_order_relaxed) ? 1 : 0; }
};

Parse& parse_of(void* userdata) { return *static_cast<Parse*>(userdata); }

int on_enter_block(MD_BLOCKTYPE type, void* detail, void* userdata) {
  Parse& p = parse_of(userdata);
  if (p.watching && p.depth == 1 && type == MD_BLOCK_P) {
    p.in_top_paragraph = true;
    p.paragraph_plain = true;
    p.paragraph_text.clear();
  }
  ++p.depth;
  p.builder.enter_block(type, detail);
  p.span_new_blocks();
  // An HTML block is not shown: its text belongs to no block.
  if (type == MD_BLOCK_HTML) p.forget_pieces();
  return p.go_on();
}

int on_leave_block(MD_BLOCKTYPE type, void*, void* userdata) {
  Parse& p = parse_of(userdata);
  p.builder.leave_block(type);
  p.span_new_blocks();
  if (type == MD_BLOCK_HTML) p.forget_pieces();
  --p.depth;
  if (p.in_top_paragraph && p.depth == 1) {
    p.in_top_paragraph = false;
    if (p.paragraph_plain && p.paragraph_text == p.mark && !p.builder.blocks.empty())
      p.mark_blocks.push_back(p.builder.blocks.size() - 1);
  }
  return p.go_on();
}

int on_enter_span(MD_SPANTYPE type, void* detail, void* userdata) {
  Parse& p = parse_of(userdata);
  p.paragraph_plain = false;
  p.builder.enter_span(type, detail);
  return 0;
}

int on_leave_span(MD_SPANTYPE type, void*, void* userdata) {
  parse_of(userdata).builder.leave_span(type);
  return 0;
}

int on_text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* userdata) {
  Parse& p = parse_of(userdata);
  if (p.in_top_paragraph) {
    if (type != MD_TEXT_NORMAL) p.paragraph_plain = false;
    p.paragraph_text.append(text, size);
  }
  p.note_piece(text, size);
  std::string_view piece(text, size);
  if (type != MD_TEXT_NORMAL && !p.patches.empty() && text >= p.source.data() && text + size <= p.source.data() + p.source.size()) {
    const std::size_t at = static_cast<std::size_t>(text - p.source.data());
    auto patch = std::lower_bound(p.patches.begin(), p.patches.end(), at);
    if (patch != p.patches.end() && *patch < at + size) {
      p.restored.assign(piece);
      for (; patch != p.patches.end() && *patch < at + size; ++patch) p.restored[*patch - at] = ':';
      piece = p.restored;
    }
  }
  p.builder.text(type, piece);
  p.span_new_blocks();
  return 0;
}

void run(std::string_view text, Parse& parse) {
  MD_PARSER parser{};
  parser.flags = kPreviewParserFlags;
  parser.enter_block = on_enter_block;
  parser.leave_block = on_leave_block;
  parser.enter_span = on_enter_span;
  parser.leave_span = on_leave_span;
  parser.text = on_text;

  // md4c measures its input in 32 bits; a longer text is shown up to that size.
  constexpr std::size_t max_size = std::numeric_limits<MD_SIZE>::max();
  if (text.size() > max_size) text = text.substr(0, max_size);
  parse.source = text;

  md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &parse);
}

}  // namespace

std::vector<std::size_t> definition_colons(std::string_view text) {
  std::vector<std::size_t> colons;
  for (std::size_t at = text.find("[^"); at != std::string_view::npos; at = text.find("[^", at + 2)) {
    std::size_t line = at;
    while (line > 0 && at - line < 3 && text[line - 1] == ' ') --line;
    if (line > 0 && text[line - 1] != '\n') continue;
    const FootnoteMark mark = definition_mark(text.substr(at));
    if (mark.size > 0) colons.push_back(at + mark.size - 1);
  }
  return colons;
}

std::vector<Block> build_blocks(std::string_view text, const std::atomic<bool>* stop, MarkdownFeatures features) {
  return build_spanned_blocks(text, stop, features).blocks;
}

bool uses_features(std::string_view text, MarkdownFeatures features) {
  return (features.front_matter && text.starts_with("---")) ||
         (features.footnotes && text.find("[^") != std::string_view::npos);
}

SpannedBlocks build_spanned_blocks(std::string_view text, const std::atomic<bool>* stop, MarkdownFeatures features) {
  std::optional<FrontMatter> front = features.front_matter ? read_front_matter(text) : std::nullopt;
  const std::size_t offset = front ? front->end : 0;
  std::string_view body = text.substr(offset);
  Parse parse;
  parse.stop = stop;
  std::string patched;
  if (features.footnotes) {
    parse.patches = definition_colons(body);
    if (!parse.patches.empty()) {
      patched.assign(body);
      for (std::size_t at : parse.patches) patched[at] = kDefinitionColon;
      body = patched;
    }
  }
  run(body, parse);
  if (parse.go_on() != 0) return {};
  SpannedBlocks built{parse.builder.finish(), parse.finish_spans()};
  if (front) {
    shift_spans(built.spans, static_cast<std::ptrdiff_t>(offset));
    std::visit([&](auto& shown) { built.blocks.insert(built.blocks.begin(), Block(std::move(shown))); }, front->shown);
    built.spans.insert(built.spans.begin(), SourceSpan{0, offset});
  }
  if (features.footnotes && body.find("[^") != std::string_view::npos)
    apply_footnotes(built.blocks, built.spans, text.size());
  return built;
}


MarkedBlocks build_marked_blocks(std::string_view text, std::string_view mark) {
  Parse parse;
  parse.mark = mark;
  parse.watching = true;
  run(text, parse);
  std::vector<Block> blocks = parse.builder.finish();
  std::vector<SourceSpan> spans = parse.finish_spans();
  return MarkedBlocks{std::move(blocks), std::move(spans), std::move(parse.mark_blocks)};
}

}  // namespace tl
