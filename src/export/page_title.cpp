#include "export/page_title.h"

#include <limits>

#include "export/markdown_flags.h"
#include "preview/blocks/char_refs.h"

namespace tl {
namespace {

struct TitleScan {
  int heading_depth = 0;  // inside a heading (they do not nest; a counter keeps it simple)
  std::string text;
  std::optional<std::string> found;
};

TitleScan& scan_of(void* userdata) { return *static_cast<TitleScan*>(userdata); }

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view kBlank = " \t\n\r\f\v";
  const std::size_t first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

// md4c does not stop at every callback that asks it to; once a title is found,
// nothing more is taken.
int on_enter_block(MD_BLOCKTYPE type, void*, void* userdata) {
  TitleScan& s = scan_of(userdata);
  if (s.found) return 1;
  if (type == MD_BLOCK_H) {
    ++s.heading_depth;
    s.text.clear();
  }
  return 0;
}

int on_leave_block(MD_BLOCKTYPE type, void*, void* userdata) {
  TitleScan& s = scan_of(userdata);
  if (s.found) return 1;
  if (type != MD_BLOCK_H) return 0;
  --s.heading_depth;
  const std::string_view text = trimmed(s.text);
  if (text.empty()) return 0;  // an empty heading names nothing: look further
  s.found = std::string(text);
  return 1;  // found: the rest of the document is not read
}

int on_span(MD_SPANTYPE, void*, void*) { return 0; }

int on_text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* userdata) {
  TitleScan& s = scan_of(userdata);
  if (s.found) return 1;
  if (s.heading_depth == 0) return 0;
  const std::string_view piece(text, size);
  switch (type) {
    case MD_TEXT_ENTITY: {
      CharRefScratch scratch;
      s.text += decode_char_ref(piece, scratch);
      break;
    }
    case MD_TEXT_NULLCHAR: s.text += "\xEF\xBF\xBD"; break;
    case MD_TEXT_BR:
    case MD_TEXT_SOFTBR: s.text += ' '; break;
    default: s.text += piece; break;
  }
  return 0;
}

}  // namespace

std::optional<std::string> first_heading_text(std::string_view markdown) {
  constexpr std::size_t kMaxSize = std::numeric_limits<MD_SIZE>::max();
  if (markdown.size() > kMaxSize) markdown = markdown.substr(0, kMaxSize);
  MD_PARSER parser{};
  parser.flags = kExportParserFlags;
  parser.enter_block = on_enter_block;
  parser.leave_block = on_leave_block;
  parser.enter_span = on_span;
  parser.leave_span = on_span;
  parser.text = on_text;
  TitleScan scan;
  md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &scan);
  return scan.found;
}

}  // namespace tl
