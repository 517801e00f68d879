/*
 * Builds one table of code colours for the dark look and one for the light, each on first use, and
 * hands out references that stay valid until the program ends. Plain code takes the text colour of
 * the matching interface palette at that moment; the other colours are fixed here.
 */
#include "look/code_palette.h"

#include <algorithm>
#include <cmath>

#include "look/palette.h"

namespace tl {
namespace {

constexpr ImU32 rgb(unsigned r, unsigned g, unsigned b) { return IM_COL32(r, g, b, 255); }

// Twelve parameters of the same type: swapping two arguments still compiles and only shows as
// wrong colours, so both callers must keep this order.
CodePalette make(ImU32 plain, ImU32 keyword, ImU32 type, ImU32 string, ImU32 number, ImU32 comment, ImU32 function,
                 ImU32 op, ImU32 preprocessor, ImU32 constant, ImU32 variable, ImU32 error) {
  CodePalette p{};
  // Stores by the role's value, so the order of the enumerators does not matter here.
  auto set = [&p](CodeRole role, ImU32 c) { p.roles[static_cast<std::size_t>(role)] = c; };
  set(CodeRole::Plain, plain);
  set(CodeRole::Keyword, keyword);
  set(CodeRole::Type, type);
  set(CodeRole::String, string);
  set(CodeRole::Number, number);
  set(CodeRole::Comment, comment);
  set(CodeRole::Function, function);
  set(CodeRole::Operator, op);
  set(CodeRole::Preprocessor, preprocessor);
  set(CodeRole::Constant, constant);
  set(CodeRole::Variable, variable);
  set(CodeRole::Error, error);
  return p;
}

}  // namespace

// Warm hues for words of the language, cool ones for literals, the grey of
// secondary text for comments: the accent's blue family stays with links.
const CodePalette& dark_code_palette() {
  static const CodePalette p = make(dark_palette().text, rgb(255, 123, 114), rgb(255, 166, 87), rgb(165, 214, 255),
                                    rgb(121, 192, 255), rgb(139, 148, 158), rgb(210, 168, 255), rgb(242, 204, 96),
                                    rgb(86, 212, 221), rgb(121, 192, 255), rgb(126, 231, 135), rgb(255, 129, 130));
  return p;
}

const CodePalette& light_code_palette() {
  // Numbers and constants share one colour, as in the dark look; here preprocessor lines and
  // variables share one too.
  static const CodePalette p = make(light_palette().text, rgb(207, 34, 46), rgb(149, 56, 0), rgb(10, 48, 105),
                                    rgb(5, 80, 174), rgb(95, 103, 112), rgb(111, 66, 193), rgb(130, 87, 0),
                                    rgb(17, 99, 41), rgb(5, 80, 174), rgb(17, 99, 41), rgb(130, 7, 30));
  return p;
}

}  // namespace tl
