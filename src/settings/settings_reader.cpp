#include <cstddef>
#include <string_view>

#include "settings/member_names.h"
#include "settings/settings_text.h"
#include "settings/string_literal.h"

namespace tl {

namespace {

// Values of entries the reader ignores may nest; deeper nesting than this is
// taken as damage rather than read, which also bounds the reader's recursion.
constexpr int kMaxIgnoredDepth = 64;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(char c) { return is_ident_start(c) || is_digit(c); }

bool is_digit_of(char c, int radix) {
  if (c == '_') return true;
  if (radix == 2) return c == '0' || c == '1';
  if (radix == 8) return c >= '0' && c <= '7';
  if (radix == 10) return is_digit(c);
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Which known fields an entry has already set.
enum FieldBit : unsigned {
  kThemeChoiceBit = 1u << 0,
  kThemeBit = 1u << 1,
  kViewBit = 1u << 2,
  kRecentBit = 1u << 3,
  kLastDirBit = 1u << 4,
};

// One pass over the text; every method either consumes what it names and
// returns success, or returns failure, after which the reader is abandoned.
// Methods skip the white space in front of what they read.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Settings> read() {
    Settings settings;
    skip_space();
    std::string_view name = identifier();
    if (!name.empty() && name != "Settings") return std::nullopt;
    if (!consume('(')) return std::nullopt;
    unsigned seen = 0;
    while (!consume(')')) {
      if (!entry(settings, seen)) return std::nullopt;
      if (consume(',')) continue;
      if (!consume(')')) return std::nullopt;
      break;
    }
    skip_space();
    if (pos_ != text_.size()) return std::nullopt;
    return settings;
  }

 private:
  bool entry(Settings& settings, unsigned& seen) {
    std::string_view name = identifier();
    if (name.empty() || !consume(':')) return false;
    unsigned bit = 0;
    bool ok;
    if (name == "theme_choice") {
      bit = kThemeChoiceBit;
      ok = optional(settings.theme_choice, [&](ThemeChoice& v) { return member(v); });
    } else if (name == "theme") {
      bit = kThemeBit;
      ok = member(settings.theme);
    } else if (name == "view") {
      bit = kViewBit;
      ok = member(settings.view);
    } else if (name == "recent") {
      bit = kRecentBit;
      ok = string_list(settings.recent);
    } else if (name == "last_dir") {
      bit = kLastDirBit;
      ok = optional(settings.last_dir, [&](std::string& v) { return string(v); });
    } else {
      ok = ignored_value(1);
    }
    if (!ok || (seen & bit) != 0) return false;
    seen |= bit;
    return true;
  }

  template <typename T, typename ReadInner>
  bool optional(std::optional<T>& out, ReadInner read_inner) {
    std::string_view word = identifier();
    if (word == "None") {
      out.reset();
      return true;
    }
    if (word != "Some" || !consume('(')) return false;
    T value{};
    if (!read_inner(value) || !consume(')')) return false;
    out = std::move(value);
    return true;
  }

  template <typename Enum>
  bool member(Enum& out) {
    auto value = member_names::from_name<Enum>(identifier());
    if (!value) return false;
    out = *value;
    return true;
  }

  bool string(std::string& out) {
    skip_space();
    auto value = read_string_literal(text_, pos_);
    if (!value) return false;
    out = std::move(*value);
    return true;
  }

  bool string_list(std::vector<std::string>& out) {
    if (!consume('[')) return false;
    std::vector<std::string> items;
    while (!consume(']')) {
      std::string item;
      if (!string(item)) return false;
      items.push_back(std::move(item));
      if (consume(',')) continue;
      if (!consume(']')) return false;
      break;
    }
    out = std::move(items);
    return true;
  }

  // Any value an entry of another name may hold: None, Some(…), names of
  // members or units, named or unnamed tuples and records, lists, maps,
  // strings, character literals and numbers.
  bool ignored_value(int depth) {
    if (depth > kMaxIgnoredDepth) return false;
    skip_space();
    if (pos_ >= text_.size()) return false;
    char c = text_[pos_];
    if (c == '"' || c == '\'') return read_string_literal(text_, pos_, c).has_value();
    if (c == '(') return ignored_items(')', depth);
    if (c == '[') return ignored_sequence(']', depth, false);
    if (c == '{') return ignored_sequence('}', depth, true);
    if (is_ident_start(c)) {
      identifier();
      skip_space();
      if (pos_ < text_.size() && text_[pos_] == '(') return ignored_items(')', depth);
      return true;
    }
    return number();
  }

  // The contents of parentheses: values, or entries of a name, a colon and a
  // value; separated by commas with an optional comma at the end.
  bool ignored_items(char close, int depth) {
    ++pos_;  // the opening parenthesis
    while (!consume(close)) {
      skip_space();
      std::size_t start = pos_;
      if (!identifier().empty() && consume(':')) {
        if (!ignored_value(depth + 1)) return false;
      } else {
        pos_ = start;
        if (!ignored_value(depth + 1)) return false;
      }
      if (consume(',')) continue;
      return consume(close);
    }
    return true;
  }

  // A list of values, or a map of key-value pairs.
  bool ignored_sequence(char close, int depth, bool pairs) {
    ++pos_;  // the opening bracket or brace
    while (!consume(close)) {
      if (!ignored_value(depth + 1)) return false;
      if (pairs && (!consume(':') || !ignored_value(depth + 1))) return false;
      if (consume(',')) continue;
      return consume(close);
    }
    return true;
  }

  // Integers (decimal, 0x, 0o, 0b, with _ separators) and decimal fractions
  // with an optional exponent; a sign may also precede inf and NaN.
  bool number() {
    if (peek('+') || peek('-')) {
      ++pos_;
      if (pos_ < text_.size() && is_ident_start(text_[pos_])) {
        std::string_view word = identifier_here();
        return word == "inf" || word == "NaN";
      }
    }
    if (peek('0') && pos_ + 1 < text_.size()) {
      char kind = text_[pos_ + 1];
      int radix = kind == 'x' ? 16 : kind == 'o' ? 8 : kind == 'b' ? 2 : 0;
      if (radix != 0) {
        pos_ += 2;
        return digits(radix) > 0;
      }
    }
    std::size_t count = digits(10);
    if (peek('.')) {
      ++pos_;
      count += digits(10);
    }
    if (count == 0) return false;
    if (peek('e') || peek('E')) {
      ++pos_;
      if (peek('+') || peek('-')) ++pos_;
      if (digits(10) == 0) return false;
    }
    return true;
  }

  // Number of digits (not counting separators) read in `radix`.
  std::size_t digits(int radix) {
    std::size_t count = 0;
    while (pos_ < text_.size() && is_digit_of(text_[pos_], radix)) {
      count += text_[pos_] != '_';
      ++pos_;
    }
    return count;
  }

  // Reads a name after white space; empty when none starts there.
  std::string_view identifier() {
    skip_space();
    return identifier_here();
  }

  std::string_view identifier_here() {
    std::size_t start = pos_;
    if (pos_ < text_.size() && is_ident_start(text_[pos_])) {
      while (pos_ < text_.size() && is_ident_char(text_[pos_])) ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }

  // Skips white space, then consumes `c` if it comes next.
  bool consume(char c) {
    skip_space();
    if (!peek(c)) return false;
    ++pos_;
    return true;
  }

  bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  void skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<Settings> read_settings(std::string_view text) {
  return Reader(text).read();
}

}  // namespace tl
