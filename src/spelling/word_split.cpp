#include "spelling/word_split.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "document/utf8.h"

namespace tl::spelling {
namespace {

constexpr std::size_t kMaxWordBytes = 100;  // longer runs are not words people misspell

bool is_blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// Columns of leading white space (a tab reaching the next stop of four) and
// the bytes they take.
std::pair<std::size_t, std::size_t> indentation(std::string_view line) {
  std::size_t column = 0, i = 0;
  for (; i < line.size() && (line[i] == ' ' || line[i] == '\t'); ++i) column = line[i] == '\t' ? (column / 4 + 1) * 4 : column + 1;
  return {column, i};
}

std::size_t run_of(std::string_view text, std::size_t from, char c) {
  std::size_t end = from;
  while (end < text.size() && text[end] == c) ++end;
  return end - from;
}

bool is_letter(char32_t c) { return u_isalpha(static_cast<UChar32>(c)); }
bool is_mark(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0; }
bool is_digit(char32_t c) { return u_isdigit(static_cast<UChar32>(c)); }
bool is_joiner(char32_t c) { return c == '-' || c == '\'' || c == U'\u2019'; }

char32_t at(std::string_view text, std::size_t i, std::size_t* next = nullptr) {
  std::size_t n = i;
  const char32_t c = utf8::decode(text, n);
  if (next) *next = n;
  return c;
}

bool starts_with_folded(std::string_view text, std::size_t i, std::string_view prefix) {
  if (text.size() - i < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    char c = text[i + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[k]) return false;
  }
  return true;
}

// Where an address that starts at `i` ends: at white space or at a
// character that closes the Markdown around it.
std::size_t address_end(std::string_view line, std::size_t i) {
  while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '<' && line[i] != '>' && line[i] != ')' &&
         line[i] != ']' && line[i] != '"')
    ++i;
  return i;
}

// A bare web address ("https://…", "www.…") or e-mail address starting at a
// word's first byte: where it ends, or `i` when there is none.
std::size_t bare_address(std::string_view line, std::size_t i) {
  const std::size_t end = address_end(line, i);
  const std::string_view chunk = line.substr(i, end - i);
  if (starts_with_folded(line, i, "www.")) return end;
  const std::size_t scheme = chunk.find(':');
  if (scheme != std::string_view::npos && scheme > 0) {
    const std::string_view name = chunk.substr(0, scheme);
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '.' ||
             c == '-';
    });
    if (plain && (chunk.substr(scheme).starts_with("://") || starts_with_folded(line, i, "mailto:"))) return end;
  }
  const std::size_t at_sign = chunk.find('@');
  if (at_sign != std::string_view::npos && at_sign > 0 && at_sign + 1 < chunk.size()) return end;
  return i;
}

// An entity ("&amp;", "&#233;", "&#x1F600;") at `i`: its end, or `i`.
std::size_t entity(std::string_view line, std::size_t i) {
  std::size_t j = i + 1;
  if (j < line.size() && line[j] == '#') ++j;
  const std::size_t name = j;
  while (j < line.size() && j - name < 32 &&
         ((line[j] >= 'a' && line[j] <= 'z') || (line[j] >= 'A' && line[j] <= 'Z') || (line[j] >= '0' && line[j] <= '9')))
    ++j;
  return j > name && j < line.size() && line[j] == ';' ? j + 1 : i;
}

// An autolink or an HTML tag at `i` ("<https://…>", "<a href=…>", "</b>",
// "<!-- … -->"): its end, or `i`.
std::size_t angle_bracket(std::string_view line, std::size_t i) {
  if (i + 1 >= line.size()) return i;
  const char c = line[i + 1];
  const bool opens = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '!' || c == '?';
  if (!opens) return i;
  const std::size_t close = line.find('>', i + 1);
  return close == std::string_view::npos ? i : close + 1;
}

// A code span at `i` (a run of backticks closed by a run of the same
// length): its end, or past the opening run when it is not closed.
std::size_t code_span(std::string_view line, std::size_t i) {
  const std::size_t n = run_of(line, i, '`');
  for (std::size_t j = i + n; j < line.size();) {
    const std::size_t k = line.find('`', j);
    if (k == std::string_view::npos) break;
    const std::size_t m = run_of(line, k, '`');
    if (m == n) return k + m;
    j = k + m;
  }
  return i + n;
}

// A formula at `i` ("$x^2$", "$$\\frac{a}{b}$$"): its end, or `i` when the
// dollars open none (a lone "$", "$ " as in "R$ 5", or no closing run of the
// same length with no space before it).
std::size_t formula(std::string_view line, std::size_t i) {
  const std::size_t n = run_of(line, i, '$');
  if (n > 2 || i + n >= line.size() || line[i + n] == ' ' || line[i + n] == '\t') return i;
  for (std::size_t j = i + n; j < line.size();) {
    const std::size_t k = line.find('$', j);
    if (k == std::string_view::npos) break;
    const std::size_t m = run_of(line, k, '$');
    if (m == n && line[k - 1] != ' ' && line[k - 1] != '\t') return k + m;
    j = k + m;
  }
  return i;
}

// A link destination after "](": to its closing parenthesis, nested ones
// counted, or to the end of the line.
std::size_t destination(std::string_view line, std::size_t i) {
  int depth = 1;
  for (; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '(') {
      ++depth;
    } else if (line[i] == ')' && --depth == 0) {
      return i + 1;
    }
  }
  return line.size();
}

// A link reference definition ("[nome]: https://…"): where its destination
// starts, or npos.
std::size_t definition_destination(std::string_view line) {
  const auto [columns, bytes] = indentation(line);
  if (columns > 3 || bytes >= line.size() || line[bytes] != '[') return std::string_view::npos;
  const std::size_t close = line.find("]:", bytes);
  if (close == std::string_view::npos) return std::string_view::npos;
  return close + 2;
}

}  // namespace

bool is_code_line(std::string_view line, BlockState& state) {
  const auto [columns, bytes] = indentation(line);
  if (state.fence) {
    if (columns < 4 && bytes < line.size() && line[bytes] == state.fence) {
      const std::size_t n = run_of(line, bytes, state.fence);
      if (n >= state.fence_length && is_blank(line.substr(bytes + n))) {
        state = BlockState{};
      }
    }
    return true;
  }
  if (is_blank(line)) {
    state.previous = BlockState::Previous::Blank;
    return false;
  }
  if (columns >= 4 && state.previous != BlockState::Previous::Text) {
    state.previous = BlockState::Previous::IndentedCode;
    return true;
  }
  if (bytes < line.size() && (line[bytes] == '`' || line[bytes] == '~')) {
    const char c = line[bytes];
    const std::size_t n = run_of(line, bytes, c);
    // A backtick fence's info string holds no backtick (else it is a code span).
    if (n >= 3 && (c == '~' || line.find('`', bytes + n) == std::string_view::npos)) {
      state.fence = c;
      state.fence_length = static_cast<std::uint8_t>(std::min<std::size_t>(n, 255));
      state.previous = BlockState::Previous::Blank;
      return true;
    }
  }
  state.previous = BlockState::Previous::Text;
  return false;
}

std::vector<WordSpan> words_to_check(std::string_view line) {
  std::vector<WordSpan> words;
  const std::size_t defined = definition_destination(line);
  for (std::size_t i = 0; i < line.size();) {
    const char b = line[i];
    if (i == defined) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      i = std::max(address_end(line, i), i + 1);
      continue;
    }
    if (b == '`') {
      i = code_span(line, i);
      continue;
    }
    if (b == '$') {  // a formula's commands and letters are not words
      i = std::max(formula(line, i), i + 1);
      continue;
    }
    if (b == '\\') {  // an escaped character is punctuation, not a word's start
      i += 2;
      continue;
    }
    if (b == '<') {
      i = std::max(angle_bracket(line, i), i + 1);
      continue;
    }
    if (b == '&') {
      i = std::max(entity(line, i), i + 1);
      continue;
    }
    if (b == ']' && i + 1 < line.size() && line[i + 1] == '(') {
      i = destination(line, i + 2);
      continue;
    }
    std::size_t next = i;
    const char32_t c = at(line, i, &next);
    if (!is_letter(c) && !is_digit(c)) {
      i = next;
      continue;
    }
    if (const std::size_t end = bare_address(line, i); end > i) {
      i = end;
      continue;
    }
    // The word: letters, marks and digits, joined across a hyphen or an
    // apostrophe that a letter follows.
    const std::size_t begin = i;
    bool digits = false;
    std::size_t end = next;
    digits |= is_digit(c);
    while (end < line.size()) {
      std::size_t after = end;
      const char32_t d = at(line, end, &after);
      if (is_letter(d) || is_mark(d) || is_digit(d)) {
        digits |= is_digit(d);
        end = after;
        continue;
      }
      if (is_joiner(d) && after < line.size()) {
        std::size_t beyond = after;
        if (is_letter(at(line, after, &beyond))) {
          end = after;
          continue;
        }
      }
      break;
    }
    // "nome@exemplo.com" or "site.com.br/x" met mid-word.
    if (end < line.size() && (line[end] == '@' || (line[end] == ':' && line.substr(end).starts_with("://")))) {
      i = address_end(line, end);
      continue;
    }
    if (!digits && end - begin <= kMaxWordBytes)
      words.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
    i = end;
  }
  return words;
}

}  // namespace tl::spelling
