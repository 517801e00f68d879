#pragma once
// Edits of the kinds that change a Markdown text's structure — line breaks,
// blank lines, fences, list and quote markers, link definitions, emphasis
// markers, table bars, headings — at places drawn from a source of choices
// (a seeded generator in the tests, the fuzzer's bytes in the fuzzer).
#include <cstddef>
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "preview/blocks/chunked_blocks.h"

namespace tl::test {

inline constexpr std::string_view kEditPieces[] = {
    "\n",   "\n\n", "```",   "~~~",  "- ",      "> ",   "[x]: /u", "*",     "|",     "#",
    "x",    " ",    "    ",  "1. ",  "<div>",   "<!--", "-->",     "[x]",   "_",     "\\",
    "| a |", "---", "===",   "`",    "ção ",   "<pre>", "</pre>",  "[y]: /v", "![i][x]", "\n\n# H\n\n",
    "[X]: /w", "[x][y]", "[^1]", "\n---\n", "  ",
};

// A document with something of everything the preview shows.
inline constexpr std::string_view kSampleMarkdown =
    "# Título\n\nUm parágrafo com *ênfase\natravés* de linhas e um [link][x].\n\n"
    "- item um\n- item dois\n\n  continuação\n\n1. primeiro\n2. segundo\n\n"
    "> citação\n> com duas linhas\n\nOutro parágrafo, **forte**.\n\n"
    "```c\nint main() {}\n\n[x]: /naodefine\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n"
    "<div>\nhtml\n</div>\n\nTexto com [x] e [y][].\n\n---\n\nSetext\n======\n\n"
    "    código\n    indentado\n\n[x]: /url \"título\"\n\nFim com ~~riscado~~ e `código`.\n\n"
    "<!-- comentário\n\nainda comentário -->\n\n[y]: /outra\n\nÚltima linha\n";

// Moves `offset` back to the start of the UTF-8 character it falls in.
inline std::size_t character_start(std::string_view text, std::size_t offset) {
  while (offset > 0 && offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
    --offset;
  return offset;
}

// Makes one edit of `text` and returns it. `choose(n)` gives a number below n.
template <typename Choose>
SourceEdit random_edit(std::string& text, Choose&& choose) {
  std::size_t pos = character_start(text, choose(text.size() + 1));
  std::size_t removed = 0;
  std::string_view inserted;
  switch (choose(4)) {
    case 0: {  // a deletion of a few bytes
      removed = character_start(text, std::min(text.size(), pos + 1 + choose(12))) - pos;
      break;
    }
    case 1:  // a replacement
      removed = character_start(text, std::min(text.size(), pos + choose(4))) - pos;
      [[fallthrough]];
    default:
      inserted = kEditPieces[choose(std::size(kEditPieces))];
      break;
  }
  text.replace(pos, removed, inserted);
  return SourceEdit{pos, removed, inserted.size()};
}

}  // namespace tl::test
