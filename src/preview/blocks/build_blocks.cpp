#include "preview/blocks/build_blocks.h"

#include <md4c.h>

#include <limits>

#include "preview/blocks/block_builder.h"

namespace tl {
namespace {

BlockBuilder& builder_of(void* userdata) { return *static_cast<BlockBuilder*>(userdata); }

int on_enter_block(MD_BLOCKTYPE type, void* detail, void* userdata) {
  builder_of(userdata).enter_block(type, detail);
  return 0;
}

int on_leave_block(MD_BLOCKTYPE type, void*, void* userdata) {
  builder_of(userdata).leave_block(type);
  return 0;
}

int on_enter_span(MD_SPANTYPE type, void* detail, void* userdata) {
  builder_of(userdata).enter_span(type, detail);
  return 0;
}

int on_leave_span(MD_SPANTYPE type, void*, void* userdata) {
  builder_of(userdata).leave_span(type);
  return 0;
}

int on_text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* userdata) {
  builder_of(userdata).text(type, std::string_view(text, size));
  return 0;
}

}  // namespace

std::vector<Block> build_blocks(std::string_view text) {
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

  BlockBuilder builder;
  md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &builder);
  return builder.finish();
}

}  // namespace tl
