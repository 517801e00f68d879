#include "document/formatting.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "document/utf8.h"

namespace tl {

namespace {

// The selection as byte offsets, found in one walk over the text, with the
// character counts the new selection is computed from.
struct Located {
  std::size_t begin = 0, end = 0;    // byte offsets, begin <= end
  std::size_t chars_before = 0;      // characters before `begin`
  std::size_t chars_selected = 0;    // characters from `begin` to `end`
};

Located locate(std::string_view text, std::size_t start, std::size_t end) {
  utf8::Advance head = utf8::advance(text, 0, start);
  utf8::Advance body = utf8::advance(text, head.offset, end > head.chars ? end - head.chars : 0);
  return {head.offset, body.offset, head.chars, body.chars};
}

// The text with `before` and `after` around the located selection.
std::string surround(std::string_view text, const Located& at, std::string_view before, std::string_view after) {
  std::string out;
  out.reserve(text.size() + before.size() + after.size());
  out.append(text.substr(0, at.begin));
  out.append(before);
  out.append(text.substr(at.begin, at.end - at.begin));
  out.append(after);
  out.append(text.substr(at.end));
  return out;
}

// Start of the line holding byte `pos`.
std::size_t line_start(std::string_view text, std::size_t pos) {
  if (pos == 0) return 0;
  const void* lf = memrchr(text.data(), '\n', pos);
  return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1 : 0;
}

// The first line feed at or after byte `pos`, or the end of the text.
std::size_t line_end(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  const void* lf = std::memchr(text.data() + pos, '\n', text.size() - pos);
  return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
}

constexpr std::array<std::string_view, 6> heading_markers = {"# ", "## ", "### ", "#### ", "##### ", "###### "};
constexpr std::array<std::string_view, 3> bullet_markers = {"- ", "* ", "+ "};

}  // namespace

std::pair<CharIndex, CharIndex> clamp_selection(std::string_view text, CharIndex start, CharIndex end) {
  const std::size_t n = utf8::char_count(text);
  const std::size_t s = std::min(start.value, n);
  return {CharIndex{s}, CharIndex{std::min(std::max(end.value, s), n)}};
}

FormatResult wrap_selection(std::string_view text, CharIndex start, CharIndex end, std::string_view marker) {
  const Located at = locate(text, start.value, end.value);
  const std::size_t new_start = at.chars_before + utf8::char_count(marker);
  return {surround(text, at, marker, marker), CharIndex{new_start}, CharIndex{new_start + at.chars_selected}};
}

FormatResult make_link(std::string_view text, CharIndex start, CharIndex end) {
  const Located at = locate(text, start.value, end.value);
  // Characters up to and including the closing parenthesis of "](url)".
  const std::size_t closed = at.chars_before + 1 + at.chars_selected + 6;
  return {surround(text, at, "[", "](url)"), CharIndex{closed - 4}, CharIndex{closed - 1}};
}

FormatResult make_code_block(std::string_view text, CharIndex start, CharIndex end) {
  const Located at = locate(text, start.value, end.value);
  const std::size_t caret = at.chars_before + 4;
  return {surround(text, at, "```\n", "\n```"), CharIndex{caret}, CharIndex{caret}};
}

FormatResult prefix_lines(std::string_view text, CharIndex start, CharIndex end, std::string_view prefix,
                          std::span<const std::string_view> alternatives) {
  const Located at = locate(text, start.value, end.value);
  // Every line the selection touches, without the line feed ending the last;
  // a selection ending right after a line feed takes in the next line.
  const std::size_t block_start = line_start(text, at.begin);
  const std::size_t block_end = line_end(text, at.end);
  const std::string_view block = text.substr(block_start, block_end - block_start);

  // The prefix is removed only when every line carries it. Lines are the ones
  // the line count sees: a final line feed opens no line, a carriage return
  // before a line feed is not part of its line, an empty block has no lines.
  bool remove = true;
  std::size_t pieces = 1;
  for (std::size_t pos = 0; pos < block.size();) {
    const std::size_t lf = block.find('\n', pos);
    std::string_view line = block.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (!line.starts_with(prefix)) remove = false;
    if (lf == std::string_view::npos) break;
    ++pieces;
    pos = lf + 1;
  }

  std::string out;
  out.reserve(text.size() + (remove ? 0 : pieces * prefix.size()));
  out.append(text.substr(0, block_start));
  // Every piece between line feeds is rebuilt, empty ones and carriage
  // returns included, so line endings survive unchanged.
  for (std::size_t pos = 0;;) {
    const std::size_t lf = block.find('\n', pos);
    std::string_view piece = block.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    if (remove) {
      if (piece.starts_with(prefix)) piece.remove_prefix(prefix.size());
    } else {
      for (std::string_view alternative : alternatives) {
        if (piece.starts_with(alternative)) {
          piece.remove_prefix(alternative.size());
          break;
        }
      }
      out.append(prefix);
    }
    out.append(piece);
    if (lf == std::string_view::npos) break;
    out.push_back('\n');
    pos = lf + 1;
  }
  const std::size_t new_start =
      at.chars_before - utf8::char_count(text.substr(block_start, at.begin - block_start));
  const std::size_t new_end =
      new_start + utf8::char_count(std::string_view(out).substr(block_start, out.size() - block_start));
  out.append(text.substr(block_end));
  return {std::move(out), CharIndex{new_start}, CharIndex{new_end}};
}

FormatResult format_text(FormatKind kind, std::string_view text, CharIndex start, CharIndex end) {
  switch (kind.kind) {
    case FormatKind::Bold: return wrap_selection(text, start, end, "**");
    case FormatKind::Italic: return wrap_selection(text, start, end, "*");
    case FormatKind::Strikethrough: return wrap_selection(text, start, end, "~~");
    case FormatKind::InlineCode: return wrap_selection(text, start, end, "`");
    case FormatKind::Link: return make_link(text, start, end);
    case FormatKind::Heading: {
      const std::size_t k = kind.level == 0 ? 1 : std::min(kind.level, 6u);
      return prefix_lines(text, start, end, heading_markers[k - 1], heading_markers);
    }
    case FormatKind::BulletList: return prefix_lines(text, start, end, "- ", bullet_markers);
    case FormatKind::NumberedList: return prefix_lines(text, start, end, "1. ", {});
    case FormatKind::Quote: return prefix_lines(text, start, end, "> ", {});
    case FormatKind::CodeBlock: return make_code_block(text, start, end);
  }
  // Not reached for a valid kind; an unknown value leaves the text as it is.
  const auto [s, e] = clamp_selection(text, start, end);
  return {std::string(text), s, e};
}

}  // namespace tl
