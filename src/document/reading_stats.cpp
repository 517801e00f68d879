#include "document/reading_stats.h"

#include <optional>
#include <string>
#include <utility>

#include "document/utf8.h"

namespace tl {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Letters and digits of any script; punctuation, symbols, arrows and
// pictographs are not (a dash or an emoji between spaces is no word).
bool is_word_char(char32_t cp) {
  if (cp < 0x80) return is_ascii_alnum(static_cast<char>(cp));
  if (cp < 0xC0 || cp == 0xD7 || cp == 0xF7) return false;
  if (cp >= 0x2000 && cp < 0x2C00) return false;  // punctuation, symbols, arrows, shapes
  if (cp >= 0x3000 && cp < 0x3040) return false;  // CJK punctuation
  if (cp >= 0xFE00 && cp < 0xFE70) return false;  // variation selectors, small forms
  if (cp >= 0x1F000) return false;                // pictographs and emoji
  return cp != 0xFFFD;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// Columns of leading white space (a tab counts four).
std::size_t indent_of(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) {
    if (c == ' ') ++n;
    else if (c == '\t') n += 4;
    else break;
  }
  return n;
}

std::size_t run_of(std::string_view s, char c) {
  std::size_t n = 0;
  while (n < s.size() && s[n] == c) ++n;
  return n;
}

struct Fence {
  char mark = 0;
  std::size_t length = 0;
};

bool fence_open(std::string_view line, Fence& fence) {
  if (indent_of(line) > 3) return false;
  const std::string_view t = trim(line);
  if (t.empty() || (t[0] != '`' && t[0] != '~')) return false;
  const std::size_t n = run_of(t, t[0]);
  if (n < 3) return false;
  if (t[0] == '`' && t.substr(n).find('`') != std::string_view::npos) return false;
  fence = {t[0], n};
  return true;
}

bool fence_close(std::string_view line, const Fence& fence) {
  if (indent_of(line) > 3) return false;
  const std::string_view t = trim(line);
  const std::size_t n = run_of(t, fence.mark);
  return n >= fence.length && n == t.size();
}

bool thematic_break(std::string_view line) {
  if (indent_of(line) > 3) return false;
  const std::string_view t = trim(line);
  if (t.empty() || (t[0] != '-' && t[0] != '*' && t[0] != '_')) return false;
  std::size_t marks = 0;
  for (char c : t) {
    if (c == t[0]) ++marks;
    else if (!is_space(c)) return false;
  }
  return marks >= 3;
}

bool setext_underline(std::string_view line) {
  if (indent_of(line) > 3) return false;
  const std::string_view t = trim(line);
  if (t.empty() || (t[0] != '=' && t[0] != '-')) return false;
  return run_of(t, t[0]) == t.size();
}

// "# Título" (up to six marks); `rest` is the heading's text without the
// closing marks.
bool atx_heading(std::string_view line, std::string_view& rest) {
  if (indent_of(line) > 3) return false;
  std::string_view t = trim(line);
  const std::size_t n = run_of(t, '#');
  if (n == 0 || n > 6 || (n < t.size() && !is_space(t[n]))) return false;
  t = trim(t.substr(n));
  std::size_t end = t.size();
  while (end > 0 && t[end - 1] == '#') --end;
  if (end == 0 || is_space(t[end - 1])) t = trim(t.substr(0, end));
  rest = t;
  return true;
}

// "[nome]: destino" (and footnote texts "[^1]: ..." are read as text).
bool reference_definition(std::string_view line) {
  if (indent_of(line) > 3) return false;
  const std::string_view t = trim(line);
  if (t.size() < 4 || t[0] != '[' || t[1] == '^') return false;
  const std::size_t close = t.find("]:");
  return close != std::string_view::npos && close > 1;
}

bool table_delimiter(std::string_view line) {
  const std::string_view t = trim(line);
  bool dash = false, pipe = false;
  for (char c : t) {
    if (c == '-') dash = true;
    else if (c == '|') pipe = true;
    else if (c != ':' && !is_space(c)) return false;
  }
  return dash && pipe;
}

// Strips quote marks, list markers and task boxes; `item` says whether a
// list item starts on this line.
std::string_view strip_block_marks(std::string_view line, bool& item) {
  item = false;
  for (;;) {
    std::string_view t = line;
    while (!t.empty() && is_space(t.front())) t.remove_prefix(1);
    if (!t.empty() && t[0] == '>') {
      line = t.substr(1);
      continue;
    }
    std::size_t marker = 0;
    if (!t.empty() && (t[0] == '-' || t[0] == '*' || t[0] == '+')) {
      marker = 1;
    } else {
      const std::size_t digits = [&] {
        std::size_t d = 0;
        while (d < t.size() && d < 9 && t[d] >= '0' && t[d] <= '9') ++d;
        return d;
      }();
      if (digits > 0 && digits < t.size() && (t[digits] == '.' || t[digits] == ')')) marker = digits + 1;
    }
    if (marker == 0 || (marker < t.size() && !is_space(t[marker]))) return t;
    item = true;
    line = t.substr(marker);
    std::string_view rest = line;
    while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
    if (rest.size() >= 3 && rest[0] == '[' && (rest[1] == ' ' || rest[1] == 'x' || rest[1] == 'X') && rest[2] == ']' &&
        (rest.size() == 3 || is_space(rest[3])))
      line = rest.substr(3);
  }
}

// The closing bracket matching the opening one at `open`, or npos.
std::size_t matching(std::string_view s, std::size_t open, char o, char c) {
  int depth = 0;
  for (std::size_t i = open; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
      continue;
    }
    if (s[i] == o) ++depth;
    else if (s[i] == c && --depth == 0) return i;
  }
  return std::string_view::npos;
}

bool starts_with(std::string_view s, std::size_t at, std::string_view prefix) { return s.substr(at, prefix.size()) == prefix; }

// Appends the text of one line as a reader reads it to `out`, counting its
// links and pictures.
void read_inline(std::string_view s, std::string& out, ReadingStats& stats) {
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    const bool at_word_start = i == 0 || is_space(s[i - 1]) || s[i - 1] == '(';
    if (c == '\\' && i + 1 < s.size()) {
      out += s[i + 1];
      i += 2;
    } else if (c == '`') {
      const std::size_t n = run_of(s.substr(i), '`');
      const std::size_t close = s.find(std::string(n, '`'), i + n);
      if (close == std::string_view::npos) {
        i += n;  // no closing run: the marks alone
      } else {
        out.append(trim(s.substr(i + n, close - i - n)));
        i = close + n;
      }
    } else if (c == '!' && i + 1 < s.size() && s[i + 1] == '[') {
      const std::size_t close = matching(s, i + 1, '[', ']');
      if (close == std::string_view::npos) {
        ++i;
        continue;
      }
      ++stats.images;  // its description is not read in the flow of the text
      i = close + 1;
      if (i < s.size() && (s[i] == '(' || s[i] == '[')) {
        const std::size_t end = matching(s, i, s[i], s[i] == '(' ? ')' : ']');
        i = end == std::string_view::npos ? s.size() : end + 1;
      }
    } else if (c == '[') {
      const std::size_t close = matching(s, i, '[', ']');
      if (close == std::string_view::npos) {
        ++i;
        continue;
      }
      if (i + 1 < s.size() && s[i + 1] == '^') {  // a footnote's mark
        i = close + 1;
        continue;
      }
      const std::size_t after = close + 1;
      const bool inline_link = after < s.size() && s[after] == '(';
      const bool reference = after < s.size() && s[after] == '[';
      if (inline_link || reference) {
        ++stats.links;
        read_inline(s.substr(i + 1, close - i - 1), out, stats);
        const std::size_t end = matching(s, after, s[after], inline_link ? ')' : ']');
        i = end == std::string_view::npos ? s.size() : end + 1;
      } else {
        ++i;  // a bracket of its own (or a shortcut reference): the text inside is read
      }
    } else if (c == '<') {
      const std::size_t close = s.find('>', i);
      const std::string_view inside =
          close == std::string_view::npos ? std::string_view{} : s.substr(i + 1, close - i - 1);
      const bool autolink = !inside.empty() && inside.find(' ') == std::string_view::npos &&
                            (inside.find(':') != std::string_view::npos || inside.find('@') != std::string_view::npos);
      const bool tag = !inside.empty() && (is_ascii_alnum(inside[0]) || inside[0] == '/' || inside[0] == '!');
      if (autolink) ++stats.links;
      if (autolink || tag) {
        i = close + 1;
      } else {
        out += c;
        ++i;
      }
    } else if (at_word_start && (starts_with(s, i, "http://") || starts_with(s, i, "https://") ||
                                 starts_with(s, i, "www."))) {
      ++stats.links;
      while (i < s.size() && !is_space(s[i])) ++i;
    } else if (c == '*' || c == '~' || c == '|') {
      out += c == '|' ? " " : "";
      ++i;
    } else if (c == '_' && !(i > 0 && is_ascii_alnum(s[i - 1]) && i + 1 < s.size() && is_ascii_alnum(s[i + 1]))) {
      ++i;  // emphasis, not the joint of a snake_case name
    } else {
      out += c;
      ++i;
    }
  }
}

// A run of text lines read as one block: its words, characters and sentences.
class BlockReader {
 public:
  explicit BlockReader(ReadingStats& stats) : stats_(stats) {}

  // One line's text as read; the spaces left where marks and addresses
  // were taken out count as one.
  void line(std::string_view read) {
    read = trim(read);
    if (read.empty()) return;
    if (!text_.empty()) text_ += ' ';
    bool space = false;
    for (char c : read) {
      if (is_space(c)) {
        space = true;
        continue;
      }
      if (space) {
        text_ += ' ';
        ++stats_.characters;
      }
      space = false;
      text_ += c;
      if (!utf8::is_continuation(static_cast<unsigned char>(c))) ++stats_.characters;
    }
  }

  // Ends the block; a heading's words count, but it is no paragraph or sentence.
  void end(bool heading) {
    count_words(heading);
    text_.clear();
  }

 private:
  void count_words(bool heading) {
    std::size_t words = 0, since_end = 0;
    for (std::size_t i = 0; i < text_.size();) {
      while (i < text_.size() && is_space(text_[i])) ++i;
      if (i == text_.size()) break;
      bool word = false;
      char32_t last = 0;
      char32_t last_but_closers = 0;
      while (i < text_.size() && !is_space(text_[i])) {
        const char32_t cp = utf8::decode(text_, i);
        word |= is_word_char(cp);
        last = cp;
        const bool closer = cp == ')' || cp == '"' || cp == '\'' || cp == U'”' || cp == U'’' || cp == U'»' || cp == '*' ||
                            cp == '_';
        if (!closer) last_but_closers = cp;
      }
      (void)last;
      if (word) {
        ++words;
        ++since_end;
      }
      const bool ends = last_but_closers == '.' || last_but_closers == '!' || last_but_closers == '?' ||
                        last_but_closers == U'…';
      if (ends && since_end > 0) {
        if (!heading) ++stats_.sentences;
        since_end = 0;
      }
    }
    if (!heading && since_end > 0) ++stats_.sentences;
    stats_.words += words;
    if (!heading && words > 0) ++stats_.paragraphs;
  }

  ReadingStats& stats_;
  std::string text_;
};

}  // namespace

ReadingStats reading_stats(std::string_view text) {
  ReadingStats stats;
  BlockReader block(stats);
  std::string read;
  bool in_block = false;        // a paragraph (or item, or table) is open
  bool after_blank = true;      // the line before was blank, or there was none
  bool in_list = false;         // a list item is the last block
  std::optional<Fence> fence;
  bool front_matter = false;
  std::string_view pending;     // a paragraph's last line, when a setext underline may follow
  std::size_t line_no = 0;

  auto close_block = [&] {
    if (in_block) block.end(false);
    in_block = false;
  };

  for (std::size_t pos = 0; pos <= text.size(); ++line_no) {
    const std::size_t nl = text.find('\n', pos);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    if (nl == std::string_view::npos && line.empty() && line_no > 0) break;

    if (line_no == 0 && trim(line) == "---" && indent_of(line) == 0) {
      front_matter = true;
      continue;
    }
    if (front_matter) {
      const std::string_view t = trim(line);
      if (t == "---" || t == "...") front_matter = false;
      continue;
    }
    if (fence) {
      if (fence_close(line, *fence)) fence.reset();
      continue;
    }
    const std::string_view t = trim(line);
    if (t.empty()) {
      close_block();
      after_blank = true;
      continue;
    }
    if (fence_open(line, fence.emplace())) {
      close_block();
      after_blank = false;
      continue;
    }
    fence.reset();
    // Indented code: four columns in, after a blank line, outside a list.
    if (indent_of(line) >= 4 && after_blank && !in_list) continue;
    const bool was_blank = std::exchange(after_blank, false);
    if (in_block && setext_underline(line) && !pending.empty()) {
      // The paragraph's lines were a heading all along.
      block.end(true);
      ++stats.headings;
      in_block = false;
      pending = {};
      continue;
    }
    if (table_delimiter(line)) {
      pending = {};  // a table's rows are one block with its header
      continue;
    }
    if (thematic_break(line) || reference_definition(line) || t.starts_with("<!--")) {
      close_block();
      pending = {};
      continue;
    }
    std::string_view heading;
    if (atx_heading(line, heading)) {
      close_block();
      read.clear();
      read_inline(heading, read, stats);
      block.line(read);
      block.end(true);
      ++stats.headings;
      in_list = false;
      pending = {};
      continue;
    }
    bool item = false;
    const std::string_view content = strip_block_marks(line, item);
    if (item) {
      close_block();
      in_list = true;
    } else if (was_blank && indent_of(line) == 0) {
      in_list = false;
    }
    read.clear();
    read_inline(content, read, stats);
    block.line(read);
    in_block = true;
    pending = item ? std::string_view{} : t;
  }
  close_block();
  return stats;
}

std::size_t reading_minutes(std::size_t words) {
  if (words == 0) return 0;
  const std::size_t minutes = (words + kWordsPerMinute / 2) / kWordsPerMinute;
  return minutes == 0 ? 1 : minutes;
}

}  // namespace tl
