#include "preview/blocks/build_blocks.h"

#include <md4c.h>

#include <algorithm>
#include <limits>

#include "preview/blocks/block_builder.h"
#include "preview/blocks/parser_flags.h"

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
  p.builder.text(type, std::string_view(text, size));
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

std::vector<Block> build_blocks(std::string_view text, const std::atomic<bool>* stop) {
  return build_spanned_blocks(text, stop).blocks;
}

SpannedBlocks build_spanned_blocks(std::string_view text, const std::atomic<bool>* stop) {
  Parse parse;
  parse.stop = stop;
  run(text, parse);
  if (parse.go_on() != 0) return {};
  std::vector<Block> blocks = parse.builder.finish();
  return SpannedBlocks{std::move(blocks), parse.finish_spans()};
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
