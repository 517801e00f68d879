/*
 * Links footnotes in two stages, one on each side of the Markdown renderer. take_footnotes lifts
 * the definitions out, numbers them and leaves each reference as its number between two control
 * characters. Once the text is rendered, place_footnote_marks turns those marks into links and
 * footnotes_section lists the notes. The stages agree only through the mark characters, the order
 * of the notes and the ids "fn-N" and "fnref-N", so a change to one of these must be made on both
 * sides.
 */
#include "export/page_footnotes.h"

#include <unordered_map>

#include "preview/blocks/footnotes.h"

namespace tl {
namespace {

// Control characters that md4c-html passes through as they are and that
// Markdown text has no use for.
constexpr char kMarkOpen = '\x02';
constexpr char kMarkClose = '\x03';

// Both views point into the Markdown passed to lines_of, so a Line must not outlive that text.
struct Line {
  std::string_view text;  // with its line end
  std::string_view content;
};

// A last line without a line end still counts, and a final line end adds no empty line: "a\r\nb"
// gives the texts "a\r\n" and "b" with the contents "a" and "b".
std::vector<Line> lines_of(std::string_view text) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(at, end - at);
    std::string_view content = line;
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.remove_suffix(1);
    lines.push_back({line, content});
    at = end;
  }
  return lines;
}

bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

std::string_view fence_of(std::string_view content) {
  std::size_t i = content.find_first_not_of(' ');
  // Four or more spaces make an indented code block in Markdown, not a fence.
  if (i == std::string_view::npos || i > 3) return {};
  std::string_view rest = content.substr(i);
  if (rest.starts_with("```")) return "```";
  if (rest.starts_with("~~~")) return "~~~";
  return {};
}

// The definition mark of a line that opens one (after at most three spaces).
FootnoteMark mark_of(std::string_view content) {
  std::size_t i = content.find_first_not_of(' ');
  if (i == std::string_view::npos || i > 3) return {};
  FootnoteMark mark = definition_mark(content.substr(i));
  // The mark was measured from the first non-space character. Adding the indent lets the caller
  // cut both off at once: two spaces before a mark of 6 bytes give 8.
  if (mark.size > 0) mark.size += i;
  return mark;
}

}  // namespace

// Two passes are needed because a reference may stand before its definition: only when all the
// texts are known can the second pass tell a reference from plain brackets.
FootnotedMarkdown take_footnotes(std::string_view markdown) {
  const std::vector<Line> lines = lines_of(markdown);
  // First the definitions: which lines they take, and their text.
  std::vector<bool> in_note(lines.size(), false), in_code(lines.size(), false);
  std::unordered_map<std::string, std::string> texts;
  std::string_view fence;
  bool after_blank = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view content = lines[i].content;
    if (!fence.empty()) {
      in_code[i] = true;
      // The closing line is code as well, so it is flagged before the fence is cleared. A fence
      // that is not closed runs to the end of the document.
      if (fence_of(content) == fence) fence = {};
      continue;
    }
    if (std::string_view f = fence_of(content); !f.empty()) {
      fence = f;
      in_code[i] = true;
      after_blank = false;
      continue;
    }
    const FootnoteMark mark = after_blank ? mark_of(content) : FootnoteMark{};
    after_blank = blank(content);
    if (mark.size == 0) continue;
    std::string text(content.substr(mark.size));
    in_note[i] = true;
    // Its text goes on to the next blank line or definition.
    while (i + 1 < lines.size() && !blank(lines[i + 1].content) && mark_of(lines[i + 1].content).size == 0 &&
           fence_of(lines[i + 1].content).empty()) {
      ++i;
      in_note[i] = true;
      text += '\n';
      text += lines[i].content;
    }
    // The first definition of a label wins. A later one is dropped, though its lines have left the
    // body too.
    texts.try_emplace(std::string(mark.label), std::move(text));
  }

  // Then the body, with the references to defined labels as marks.
  FootnotedMarkdown out;
  std::unordered_map<std::string, std::size_t> numbers;
  std::vector<std::string_view> order;  // labels by number
  // The label must be a key of texts, since the result of find is used unchecked. The views in
  // order point at those keys, which stay put because texts no longer changes.
  auto number_of = [&](std::string_view label) {
    auto [it, fresh] = numbers.try_emplace(std::string(label), numbers.size() + 1);
    if (fresh) order.push_back(texts.find(std::string(label))->first);
    return it->second;
  };
  auto with_marks = [&](std::string_view text, std::string& to) {
    // Start of the text not yet copied. A candidate that is skipped stays behind it and comes out
    // as written. In "x[^a]y" the reference opens at 1 and closes at 4, the label has 4 - 1 - 2 =
    // 1 character, and plain moves to 5.
    std::size_t plain = 0;
    for (std::size_t at = text.find("[^"); at != std::string_view::npos; at = text.find("[^", at + 1)) {
      const std::size_t close = text.find(']', at);
      if (close == std::string_view::npos || close - at - 2 > kMaxFootnoteLabel) continue;
      const std::string_view label = text.substr(at + 2, close - at - 2);
      if (label.empty() || texts.find(std::string(label)) == texts.end()) continue;
      to.append(text.substr(plain, at - plain));
      to += kMarkOpen;
      to += std::to_string(number_of(label));
      to += kMarkClose;
      plain = close + 1;
      at = close;
    }
    to.append(text.substr(plain));
  };
  out.body.reserve(markdown.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (in_note[i]) continue;
    if (in_code[i] || texts.empty())
      out.body.append(lines[i].text);
    else
      with_marks(lines[i].text, out.body);
  }
  // Notes refer to notes too; those are numbered after the body's.
  for (std::size_t n = 0; n < order.size(); ++n) {
    std::string note;
    with_marks(texts.find(std::string(order[n]))->second, note);
    out.notes.push_back(std::move(note));
  }
  return out;
}

std::string place_footnote_marks(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  std::unordered_map<std::string, bool> seen;
  std::size_t plain = 0;
  for (std::size_t at = html.find(kMarkOpen); at != std::string_view::npos; at = html.find(kMarkOpen, at + 1)) {
    const std::size_t close = html.find(kMarkClose, at);
    if (close == std::string_view::npos) break;
    const std::string number(html.substr(at + 1, close - at - 1));
    out.append(html.substr(plain, at - plain));
    // An id may occur only once in a page, so later references to the same note get the link
    // without it.
    const bool first = seen.try_emplace(number, true).second;
    out += "<sup class=\"footnote-ref\"><a href=\"#fn-" + number + "\"";
    if (first) out += " id=\"fnref-" + number + "\"";
    out += ">" + number + "</a></sup>";
    plain = close + 1;
    at = close;
  }
  out.append(html.substr(plain));
  return out;
}

std::string footnotes_section(const std::vector<std::string>& notes_html) {
  if (notes_html.empty()) return {};
  std::string out = "<section class=\"footnotes\">\n<hr>\n<ol>\n";
  for (std::size_t i = 0; i < notes_html.size(); ++i) {
    // Numbers start at 1, as in take_footnotes, so the notes must arrive in the order it returned
    // them.
    const std::string n = std::to_string(i + 1);
    out += "<li id=\"fn-" + n + "\">" + notes_html[i] + " <a href=\"#fnref-" + n +
           "\" class=\"footnote-back\">\u21A9</a></li>\n";
  }
  return out + "</ol>\n</section>\n";
}

}  // namespace tl
