#pragma once
// A formula as TeX reads it: a list of atoms, each of a spacing class
// (ordinary, operator, binary, relation, opening, closing, punctuation,
// inner), some holding lists of their own (a fraction's numerator and
// denominator, a root's radicand, a matrix's cells). Pure values: the parser
// builds them, MathML and the layout read them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tl::math {

// TeX's classes of atoms, in the order of its spacing table.
enum class AtomClass : std::uint8_t { Ord, Op, Bin, Rel, Open, Close, Punct, Inner };

// How a letter is drawn: \mathit (and a bare letter), \mathrm, \mathbf,
// \mathbb, \mathcal.
enum class Variant : std::uint8_t { Italic, Upright, Bold, DoubleStruck, Script };

enum class NodeKind : std::uint8_t {
  Symbol,      // one character: `symbol`, drawn in `variant`
  Text,        // \text{…}, \operatorname{…}, \sin: `text` set upright
  Group,       // {…}: `parts[0]`, an ordinary atom
  Fraction,    // `parts[0]` over `parts[1]`; `bar` false for \binom
  Radical,     // `parts[0]` under the root; `parts[1]` the degree of \sqrt[n]
  Scripts,     // `parts[0]` the nucleus, `parts[1]` the subscript, `parts[2]` the superscript
  Fenced,      // \left … \middle … \right: `parts` between `delimiters`
  Accent,      // `symbol` above `parts[0]`
  Overline,    // a bar above `parts[0]`
  Underline,   // a bar below `parts[0]`
  Space,       // `space_mu` of horizontal space (negative for \!)
  Table,       // an environment's cells, row after row, `columns` a row
  StyleSwitch, // \displaystyle, \textstyle: `fraction_style` for the rest of the list
};

// A fraction's style when \dfrac or \tfrac forces one.
enum class FractionStyle : std::uint8_t { Inherit, Display, Text };

// Where a big operator's limits go.
enum class Limits : std::uint8_t { Default, Stacked, Side };

// The environments of tables.
enum class TableKind : std::uint8_t { Matrix, Parens, Brackets, Cases, Aligned };

struct Node;
using List = std::vector<Node>;

struct Node {
  NodeKind kind = NodeKind::Symbol;
  AtomClass atom = AtomClass::Ord;
  std::size_t position = 0;  // byte where the atom starts in the source
  char32_t symbol = 0;
  Variant variant = Variant::Italic;
  std::string text;
  std::vector<List> parts;
  // Fraction
  bool bar = true;
  FractionStyle fraction_style = FractionStyle::Inherit;
  // Scripts: which of the scripts are there, and where limits go
  bool has_sub = false, has_sup = false;
  Limits limits = Limits::Default;
  // A big operator (\sum, \int) or a named one (\lim, \max): limits
  // follow it in display style
  bool large = false, limits_in_display = false;
  // Fenced: one delimiter more than parts (0 for \left. and \right.)
  std::vector<char32_t> delimiters;
  // Space
  int space_mu = 0;
  // Table
  TableKind table = TableKind::Matrix;
  std::size_t columns = 0;
};

// A parse that failed: where, and why, in the program's language.
struct MathError {
  std::size_t position = 0;
  std::string message;
  bool operator==(const MathError&) const = default;
};

struct ParsedMath {
  List atoms;
  bool ok = true;
  MathError error;  // meaningful when !ok
};

}  // namespace tl::math
