/*
 * Scans Markdown text for link reference labels without parsing it fully. find_link_definitions()
 * gathers the labels in front of "]:" paragraph by paragraph, referred_labels() gathers bracketed
 * texts that could be references, and may_refer_to() tests a text against one label. The two
 * collectors compare labels in the form fold_label() gives, which folds ASCII only, so they raise
 * flags where other characters make that form insufficient.
 */
#include "preview/blocks/link_definitions.h"

#include <algorithm>

namespace tl {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool blank_line(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// The labels of the "]:" marks of one paragraph.
void read_labels(std::string_view paragraph, LinkDefinitions& out) {
  // A mark counts anywhere in the paragraph, not just at a line's start, so the result can hold
  // labels that define nothing. In "[a]: x" the mark is at 2, the nearest bracket before it at 0,
  // and the label is "a".
  for (std::size_t colon = paragraph.find("]:"); colon != std::string_view::npos;
       colon = paragraph.find("]:", colon + 2)) {
    const std::size_t open = paragraph.rfind('[', colon);
    if (open == std::string_view::npos || (open > 0 && paragraph[open - 1] == '\\')) {
      // The mark is skipped but noted, so the caller can tell that the list of labels may be
      // incomplete.
      out.unreadable = true;
      continue;
    }
    const std::string_view label = paragraph.substr(open + 1, colon - open - 1);
    if (std::any_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      out.unreadable = true;
      continue;
    }
    std::string folded = fold_label(label);
    if (folded.empty()) continue;  // "[]:" defines nothing
    out.labels.push_back(std::move(folded));
  }
}

// The length of the Unicode space (U+00A0, U+1680, U+2000 to U+200A,
// U+202F, U+205F, U+3000) in UTF-8 that ends `text`, or 0.
std::size_t unicode_space_at_end(std::string_view text) {
  for (std::string_view space : {"\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"})
    if (text.ends_with(space)) return space.size();
  // U+2000 to U+200A share their first two bytes, so only the last one needs a range check.
  if (text.size() >= 3 && text.substr(text.size() - 3, 2) == "\xE2\x80") {
    const unsigned char c = static_cast<unsigned char>(text.back());
    if (c >= 0x80 && c <= 0x8A) return 3;
  }
  return 0;
}

// Whether `label` ends in white space, ASCII or Unicode.
bool ends_in_space(std::string_view label) { return is_space(label.back()) || unicode_space_at_end(label) > 0; }

bool holds_unicode_space(std::string_view label) {
  // Tries every prefix, so a space anywhere in the label is found as the end of one of them.
  for (std::size_t end = 1; end <= label.size(); ++end)
    if (unicode_space_at_end(label.substr(0, end)) > 0) return true;
  return false;
}

}  // namespace

std::string fold_label(std::string_view label) {
  std::string out;
  out.reserve(label.size());
  // Leading white space is dropped, inner runs become one space and a trailing one is popped: "
  // Foo \n Bar " gives "foo bar". Bytes from 0x80 up pass through unchanged.
  for (char c : label) {
    if (is_space(c)) {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
    } else {
      out.push_back(lower(c));
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

LinkDefinitions find_link_definitions(std::string_view text) {
  LinkDefinitions out;
  if (text.find("]:") == std::string_view::npos) return out;
  // Paragraphs as blank lines cut them; a definition never crosses one.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    // Extends `end` line by line until a blank line or the end of the text. Blank lines ahead of a
    // paragraph move `start` along too, so the paragraph begins at its first line with content.
    while (end < text.size()) {
      std::size_t line_end = text.find('\n', end);
      line_end = line_end == std::string_view::npos ? text.size() : line_end + 1;
      // The newline is left out of the tested line; the last line of the text may have none.
      const bool blank = blank_line(text.substr(end, line_end - end - (text[line_end - 1] == '\n')));
      if (blank) {
        if (end == start) {
          start = end = line_end;  // blank lines between paragraphs
          continue;
        }
        break;
      }
      end = line_end;
    }
    const std::string_view paragraph = text.substr(start, end - start);
    if (paragraph.find("]:") != std::string_view::npos) read_labels(paragraph, out);
    start = end;
  }
  std::sort(out.labels.begin(), out.labels.end());
  const std::size_t found = out.labels.size();
  out.labels.erase(std::unique(out.labels.begin(), out.labels.end()), out.labels.end());
  // Compared after folding, so "[A]: x" and "[a]: y" count as a repeat: two labels found, one
  // left.
  out.repeated = out.labels.size() != found;
  return out;
}

bool folds_to_ascii(std::string_view text) {
  // U+017F, U+1E9E, U+212A and U+FB00 to U+FB06 in UTF-8.
  if (text.find("\xC5\xBF") != std::string_view::npos || text.find("\xE1\xBA\x9E") != std::string_view::npos ||
      text.find("\xE2\x84\xAA") != std::string_view::npos)
    return true;
  // The ligatures share two bytes and differ in the third, which must lie in 0x80 to 0x86.
  for (std::size_t at = text.find("\xEF\xAC"); at != std::string_view::npos; at = text.find("\xEF\xAC", at + 1))
    if (at + 2 < text.size() && static_cast<unsigned char>(text[at + 2]) >= 0x80 &&
        static_cast<unsigned char>(text[at + 2]) <= 0x86)
      return true;
  return false;
}

ReferredLabels referred_labels(std::string_view text) {
  ReferredLabels out;
  auto escaped = [&](std::size_t at) {  // by an odd number of backslashes
    std::size_t n = 0;
    while (at > n && text[at - n - 1] == '\\') ++n;
    return n % 2 == 1;
  };
  std::size_t open = std::string_view::npos;
  for (std::size_t i = text.find_first_of("[]"); i != std::string_view::npos; i = text.find_first_of("[]", i + 1)) {
    if (escaped(i)) {
      // An escaped opening bracket inside an open one doesn't start a new label; it only marks the
      // result as not fully folded.
      if (text[i] == '[' && open != std::string_view::npos) out.unfolded = true;
      continue;
    }
    if (text[i] == '[') {
      // A later bracket replaces the earlier one, so only innermost pairs give labels: "[a [b] c]"
      // yields "b", and the last bracket finds nothing open.
      open = i;
      continue;
    }
    if (open == std::string_view::npos) continue;
    const std::string_view label = text.substr(open + 1, i - open - 1);
    open = std::string_view::npos;
    // No label without a character other than white space ("[ ]" of a task).
    if (std::all_of(label.begin(), label.end(), is_space)) continue;
    if (std::any_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      out.unfolded = true;
      if (folds_to_ascii(label) || holds_unicode_space(label)) out.special = true;
    }
    std::string folded = fold_label(label);
    if (folded.empty()) continue;
    // `odd` takes a copy, and it must do so before the next line moves the string away.
    if (ends_in_space(label)) out.odd.push_back(folded);
    out.labels.push_back(std::move(folded));
  }
  for (std::vector<std::string>* v : {&out.labels, &out.odd}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  return out;
}

// Expects a label already folded, since only the text's side is lowered here. The closing bracket
// is not checked, so "[foobar]" also counts for "foo": a true result means possible, not certain.
bool may_refer_to(std::string_view text, std::string_view label) {
  if (label.empty()) return false;
  for (std::size_t at = text.find('['); at != std::string_view::npos; at = text.find('[', at + 1)) {
    // After a bracket, past white space, the label in any case.
    std::size_t i = at + 1;
    while (i < text.size() && is_space(text[i])) ++i;
    std::size_t k = 0;
    while (k < label.size() && i < text.size()) {
      // One space in the label stands for any run of white space in the text, so "[Foo\n  bar]"
      // matches "foo bar".
      if (label[k] == ' ') {
        if (!is_space(text[i])) break;
        while (i < text.size() && is_space(text[i])) ++i;
        ++k;
      } else if (lower(text[i]) == label[k]) {
        ++i;
        ++k;
      } else if (static_cast<unsigned char>(text[i]) >= 0x80) {
        return true;  // Unicode folding may make it match ("ß" and "ss")
      } else {
        break;
      }
    }
    if (k == label.size()) return true;
  }
  return false;
}

}  // namespace tl
