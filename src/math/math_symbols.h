#pragma once
// The commands that stand for one character (\alpha, \leq, \sum) and the
// named operators (\sin, \lim), with the class TeX gives each, and the
// characters typed as they are.
#include <optional>
#include <string_view>

#include "math/math_atoms.h"

namespace tl::math {

struct SymbolInfo {
  char32_t character = 0;
  AtomClass atom = AtomClass::Ord;
  Variant variant = Variant::Upright;
  bool large = false;              // a big operator (\sum, \int)
  bool limits_in_display = false;  // its limits go above and below in display style
};

// The command named `name` (without its backslash), when it is one character.
std::optional<SymbolInfo> command_symbol(std::string_view name);

// A named operator (\sin, \lim): its text and whether limits go above and
// below it in display style.
struct NamedOperator {
  std::string_view text;
  bool limits_in_display = false;
};
std::optional<NamedOperator> named_operator(std::string_view name);

// Accents: the combining character drawn above the base.
std::optional<char32_t> accent_character(std::string_view name);

// Spaces in mu (an eighteenth of an em): \, \: \; \! \quad \qquad.
std::optional<int> space_command(std::string_view name);

// A character typed in a formula: its class and look (letters italic, digits
// upright, + binary, = relation, ( opening ...). `-` becomes the minus sign.
SymbolInfo typed_symbol(char32_t c);

// What may follow \left, \middle and \right: the delimiter's character, 0
// for "." (none), nothing when it is not a delimiter. `token` is the
// command's name for a command, else the character itself.
std::optional<char32_t> delimiter_for(std::string_view token, bool command);

// The character a letter or digit takes in a variant (𝑎 for an italic a, ℝ
// for a double-struck R), from Unicode's mathematical alphanumerics.
char32_t styled_character(char32_t c, Variant variant);

}  // namespace tl::math

namespace tl::math {

// The UTF-8 character at `i`, moving `i` past it; U+FFFD for a bad byte.
char32_t next_character(std::string_view text, std::size_t& i);

}  // namespace tl::math
