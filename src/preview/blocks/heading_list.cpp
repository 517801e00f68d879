/*
 * Collects a Markdown text's headings by running md4c over it with callbacks that share one
 * HeadingScan through the userdata pointer. Entering a heading block resets the current entry,
 * text pieces fill in its text and line start, and leaving the block stores it. Front matter is
 * cut off first and its length added back to the offsets.
 */
#include "preview/blocks/heading_list.h"

#include <md4c.h>

#include <limits>

#include "preview/blocks/char_refs.h"
#include "preview/blocks/front_matter.h"

namespace tl {
namespace {

struct HeadingScan {
  std::string_view source;
  const std::atomic<bool>* stop = nullptr;
  bool in_heading = false;
  HeadingEntry current;
  bool placed = false;  // the current heading's line start is known
  std::vector<HeadingEntry> found;

  // A nonzero result from a callback makes md4c abort the parse. Relaxed order is enough, as the
  // flag announces no other data.
  int go_on() const { return stop && stop->load(std::memory_order_relaxed) ? 1 : 0; }
};

HeadingScan& scan_of(void* userdata) { return *static_cast<HeadingScan*>(userdata); }

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view kBlank = " \t\n\r\f\v";
  const std::size_t first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

int on_enter_block(MD_BLOCKTYPE type, void* detail, void* userdata) {
  HeadingScan& s = scan_of(userdata);
  if (type == MD_BLOCK_H) {
    const unsigned level = static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level;
    s.in_heading = true;
    s.placed = false;
    s.current = HeadingEntry{0, level < 1 ? 1 : level > 6 ? 6 : level, {}};
  }
  return s.go_on();
}

int on_leave_block(MD_BLOCKTYPE type, void*, void* userdata) {
  HeadingScan& s = scan_of(userdata);
  if (type == MD_BLOCK_H && s.in_heading) {
    s.in_heading = false;
    const std::string_view text = trimmed(s.current.text);
    // `text` is a view into the string it may replace, so the trimmed part is copied out before it
    // is assigned.
    if (!text.empty() && s.placed) {
      if (text.size() != s.current.text.size()) s.current.text = std::string(text);
      s.found.push_back(std::move(s.current));
    }
  }
  return s.go_on();
}

// Spans need no handling: the text inside them still arrives through on_text, which is how the
// markup drops out.
int on_span(MD_SPANTYPE, void*, void*) { return 0; }

int on_text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* userdata) {
  HeadingScan& s = scan_of(userdata);
  if (!s.in_heading) return 0;
  // Text pieces point into the source (md4c hands out no copies of it): the
  // first one tells the heading's line.
  const char* begin = s.source.data();
  if (!s.placed && text >= begin && text <= begin + s.source.size()) {
    const std::size_t at = static_cast<std::size_t>(text - begin);
    // The search starts before the piece itself. In "a\n# B" the piece "B" is at 4, the newline
    // found is at 1, and the line starts at 2.
    const std::size_t newline = s.source.rfind('\n', at == 0 ? 0 : at - 1);
    s.current.line_start = at == 0 || newline == std::string_view::npos ? 0 : newline + 1;
    s.placed = true;
  }
  const std::string_view piece(text, size);
  switch (type) {
    case MD_TEXT_ENTITY: {
      CharRefScratch scratch;
      s.current.text += decode_char_ref(piece, scratch);
      break;
    }
    case MD_TEXT_NULLCHAR: s.current.text += "\xEF\xBF\xBD"; break;
    case MD_TEXT_BR:
    // A line break inside a heading becomes a space, which keeps words apart and the entry on one
    // line.
    case MD_TEXT_SOFTBR: s.current.text += ' '; break;
    default: s.current.text += piece; break;
  }
  return 0;
}

}  // namespace

std::vector<HeadingEntry> list_headings(std::string_view markdown, const std::atomic<bool>* stop, bool front_matter) {
  if (front_matter) {
    if (auto front = read_front_matter(markdown)) {
      // The inner call leaves front_matter at false, so a second fenced block right after the
      // first is read as ordinary Markdown. Its offsets count from the cut, hence the shift below.
      std::vector<HeadingEntry> found = list_headings(markdown.substr(front->end), stop);
      for (HeadingEntry& h : found) h.line_start += front->end;
      return found;
    }
  }
  // md4c measures its input in 32 bits, as the preview does.
  constexpr std::size_t kMaxSize = std::numeric_limits<MD_SIZE>::max();
  if (markdown.size() > kMaxSize) markdown = markdown.substr(0, kMaxSize);
  MD_PARSER parser{};
  parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_LATEXMATHSPANS;
  parser.enter_block = on_enter_block;
  parser.leave_block = on_leave_block;
  parser.enter_span = on_span;
  parser.leave_span = on_span;
  parser.text = on_text;
  HeadingScan scan;
  scan.source = markdown;
  scan.stop = stop;
  md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &scan);
  return std::move(scan.found);
}

}  // namespace tl
