#include "document/list_keys.h"

#include <algorithm>
#include <charconv>

namespace tl {
namespace {

constexpr std::size_t kIndentSpaces = 4;
constexpr std::size_t kMaxOrderedDigits = 9;  // longer numbers do not start a list item

std::size_t line_start(std::string_view text, std::size_t pos) {
  const std::size_t nl = pos == 0 ? std::string_view::npos : text.rfind('\n', pos - 1);
  return nl == std::string_view::npos ? 0 : nl + 1;
}

std::size_t line_end(std::string_view text, std::size_t pos) {
  const std::size_t nl = text.find('\n', pos);
  return nl == std::string_view::npos ? text.size() : nl;
}

std::size_t count_spaces(std::string_view s, std::size_t from) {
  std::size_t n = from;
  while (n < s.size() && s[n] == ' ') ++n;
  return n - from;
}

// The list marker at `at` ("- ", "10. "), with the spaces after it, or 0.
std::size_t marker_length(std::string_view line, std::size_t at) {
  if (at >= line.size()) return 0;
  std::size_t n = at;
  if (line[n] == '-' || line[n] == '*' || line[n] == '+') {
    ++n;
  } else {
    while (n < line.size() && n - at < kMaxOrderedDigits + 1 && line[n] >= '0' && line[n] <= '9') ++n;
    const std::size_t digits = n - at;
    if (digits == 0 || digits > kMaxOrderedDigits || n >= line.size() || (line[n] != '.' && line[n] != ')'))
      return 0;
    ++n;
  }
  // A marker needs a space after it, or the end of the line (an empty item).
  if (n < line.size() && line[n] != ' ') return 0;
  // "---" or "* * *" is a thematic break, not an item; "- " alone is an item.
  return n - at + std::min<std::size_t>(count_spaces(line, n), 4);
}

bool starts_task_box(std::string_view s) {
  return s.size() >= 3 && s[0] == '[' && (s[1] == ' ' || s[1] == 'x' || s[1] == 'X') && s[2] == ']' &&
         (s.size() == 3 || s[3] == ' ');
}

bool is_thematic_break(std::string_view line) {
  char mark = 0;
  int count = 0;
  for (char c : line) {
    if (c == ' ' || c == '\t') continue;
    if (c != '-' && c != '*' && c != '_') return false;
    if (mark && c != mark) return false;
    mark = c;
    ++count;
  }
  return count >= 3;
}

// The marker of the next item: the same bullet, or the next number with the
// same delimiter, and the same spacing after it.
std::string next_marker(std::string_view marker) {
  if (marker.empty() || !(marker[0] >= '0' && marker[0] <= '9')) return std::string(marker);
  std::size_t digits = 0;
  while (digits < marker.size() && marker[digits] >= '0' && marker[digits] <= '9') ++digits;
  unsigned long long number = 0;
  std::from_chars(marker.data(), marker.data() + digits, number);
  return std::to_string(number + 1) + std::string(marker.substr(digits));
}

}  // namespace

LinePrefix line_prefix(std::string_view line) {
  LinePrefix p;
  std::size_t at = 0;
  // Indentation and quote marks, in any nesting: "  > > ".
  for (;;) {
    const std::size_t spaces = count_spaces(line, at);
    if (at + spaces < line.size() && line[at + spaces] == '>') {
      at += spaces + 1;
      if (at < line.size() && line[at] == ' ') ++at;
      continue;
    }
    at += spaces;
    break;
  }
  p.indent = std::string(line.substr(0, at));
  if (is_thematic_break(line.substr(at))) {
    p.content = at;
    return p;
  }
  if (const std::size_t m = marker_length(line, at)) {
    p.marker = std::string(line.substr(at, m));
    // An item ending at its marker ("-" at the end of a line) continues with a space.
    if (p.marker.back() != ' ') p.marker += ' ';
    at += m;
    if (starts_task_box(line.substr(at))) {
      p.task = true;
      at = std::min(line.size(), at + 4);
    }
  }
  p.content = at;
  return p;
}

std::optional<LocalEdit> enter_in_list(std::string_view text, std::size_t begin, std::size_t end) {
  begin = std::min(begin, text.size());
  end = std::clamp(end, begin, text.size());
  const std::size_t start = line_start(text, begin);
  const std::size_t stop = line_end(text, begin);
  const std::string_view line = text.substr(start, stop - start);
  const LinePrefix prefix = line_prefix(line);
  const bool quoted = prefix.indent.find('>') != std::string::npos;
  if (prefix.marker.empty() && !quoted) return std::nullopt;
  // A caret inside the prefix breaks the line as usual.
  if (begin - start < prefix.content) return std::nullopt;
  const bool empty_item = prefix.content >= line.size() && end <= stop;
  if (empty_item) {
    // The prefix goes; the line stays, empty, as the blank line that ends
    // the list, and the caret moves to a new line after it.
    return LocalEdit{start, end, "\n", start + 1, start + 1};
  }
  std::string with = "\n";
  // Continuation lines of an item are indented to its text.
  with += prefix.indent;
  with += next_marker(prefix.marker);
  if (prefix.task) with += "[ ] ";
  const std::size_t caret = begin + with.size();
  return LocalEdit{begin, end, std::move(with), caret, caret};
}

std::optional<LocalEdit> shift_lines(std::string_view text, std::size_t begin, std::size_t end, bool outdent) {
  begin = std::min(begin, text.size());
  end = std::clamp(end, begin, text.size());
  const std::size_t first = line_start(text, begin);
  // A selection ending at the start of a line does not take that line.
  std::size_t last_pos = end;
  if (end > begin && line_start(text, end) == end) last_pos = end - 1;
  const std::size_t stop = line_end(text, last_pos);
  if (text.substr(first, stop - first).find('\n') == std::string_view::npos) return std::nullopt;
  std::string with;
  with.reserve(stop - first + 64);
  std::size_t at = first;
  bool changed = false;
  while (at <= stop) {
    const std::size_t e = line_end(text, at);
    std::string_view line = text.substr(at, e - at);
    const LinePrefix prefix = line_prefix(line);
    const std::size_t step = prefix.marker.empty() ? kIndentSpaces : prefix.marker.size();
    if (outdent) {
      std::size_t drop = std::min(count_spaces(line, 0), step);
      if (drop == 0 && !line.empty() && line[0] == '\t') drop = 1;
      line.remove_prefix(drop);
      changed |= drop > 0;
    } else if (!line.empty()) {
      with.append(step, ' ');
      changed = true;
    }
    with += line;
    if (e >= stop) break;
    with += '\n';
    at = e + 1;
  }
  if (!changed) return std::nullopt;
  return LocalEdit{first, stop, with, first, first + with.size()};
}

std::optional<LocalEdit> wrap_in_pair(std::string_view text, std::size_t begin, std::size_t end,
                                      std::string_view typed) {
  begin = std::min(begin, text.size());
  end = std::clamp(end, begin, text.size());
  if (begin == end || typed.size() != 1) return std::nullopt;
  char close = 0;
  switch (typed[0]) {
    case '*': case '_': case '~': case '`': case '"': case '\'': close = typed[0]; break;
    case '(': close = ')'; break;
    case '[': close = ']'; break;
    default: return std::nullopt;
  }
  std::string with;
  with.reserve(end - begin + 2);
  with += typed[0];
  with += text.substr(begin, end - begin);
  with += close;
  return LocalEdit{begin, end, std::move(with), begin + 1, end + 1};
}

}  // namespace tl
