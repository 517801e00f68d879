#include "preview/blocks/build_blocks.h"

#include <md4c.h>

#include <limits>

#include "preview/blocks/block_builder.h"

namespace tl {
namespace {

struct Parse {
  BlockBuilder builder;
  const std::atomic<bool>* stop = nullptr;
  // Non-zero ends md4c's parse.
  int go_on() const { return stop && stop->load(std::memory_order_relaxed) ? 1 : 0; }
};

Parse& parse_of(void* userdata) { return *static_cast<Parse*>(userdata); }

int on_enter_block(MD_BLOCKTYPE type, void* detail, void* userdata) {
  parse_of(userdata).builder.enter_block(type, detail);
  return parse_of(userdata).go_on();
}

int on_leave_block(MD_BLOCKTYPE type, void*, void* userdata) {
  parse_of(userdata).builder.leave_block(type);
  return parse_of(userdata).go_on();
}

int on_enter_span(MD_SPANTYPE type, void* detail, void* userdata) {
  parse_of(userdata).builder.enter_span(type, detail);
  return 0;
}

int on_leave_span(MD_SPANTYPE type, void*, void* userdata) {
  parse_of(userdata).builder.leave_span(type);
  return 0;
}

int on_text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* userdata) {
  parse_of(userdata).builder.text(type, std::string_view(text, size));
  return 0;
}

}  // namespace

std::vector<Block> build_blocks(std::string_view text, const std::atomic<bool>* stop) {
  MD_PARSER parser{};
  // Raw HTML stays on, as CommonMark has it: the builder drops HTML blocks and
  // shows inline tags literally.
  parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_LATEXMATHSPANS;
  parser.enter_block = on_enter_block;
  parser.leave_block = on_leave_block;
  parser.enter_span = on_enter_span;
  parser.leave_span = on_leave_span;
  parser.text = on_text;

  // md4c measures its input in 32 bits; a longer text is shown up to that size.
  constexpr std::size_t max_size = std::numeric_limits<MD_SIZE>::max();
  if (text.size() > max_size) text = text.substr(0, max_size);

  Parse parse;
  parse.stop = stop;
  const int status = md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &parse);
  if (status != 0 && parse.go_on() != 0) return {};
  return parse.builder.finish();
}

}  // namespace tl
