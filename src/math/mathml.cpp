/*
 * Turns a TeX formula into a MathML string. The source is parsed first; a failed parse gives an
 * error element with the message and the source, otherwise a writer walks the atoms recursively
 * and appends to one shared string. Each construct writes its opening tag, its children and its
 * closing tag in order, so the nesting of calls is the nesting of elements. Two ways of writing a
 * list matter throughout: one gives siblings, the other exactly one element, for parents that tell
 * their children apart by position. The source is kept as an annotation beside the result.
 */
#include "math/mathml.h"

#include <algorithm>
#include <cstdio>

#include "math/math_parser.h"
#include "math/math_symbols.h"

namespace tl::math {
namespace {

// Encodes by size into one to four bytes, with the highest bits first. The minus sign U+2212 takes
// the three-byte branch and becomes E2 88 92.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Covers the double quote as well, so the result fits a double-quoted attribute and element text
// alike. Working byte by byte leaves UTF-8 intact, because the bytes of a longer character are all
// 0x80 or above.
void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

// For element content only: a double quote is not escaped, so this must not be used to fill an
// attribute.
void append_character(std::string& out, char32_t c) {
  if (c == '<') out += "&lt;";
  else if (c == '>') out += "&gt;";
  else if (c == '&') out += "&amp;";
  else append_utf8(out, c);
}

// The Greek range runs from capital alpha to ϵ, which takes in the variant shapes such as ϑ and ϕ.
bool is_letter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x391 && c <= 0x3F5) || c == U'ℓ' ||
         c == U'ℏ' || c == U'ℵ';
}
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The character an accent shows in MathML, where the combining marks of the
// layout would sit over nothing.
char32_t spacing_accent(char32_t combining) {
  // Has a case for each mark accent_character() can return. An accent added there needs one here,
  // or the combining mark itself is written.
  switch (combining) {
    case 0x0300: return U'`';
    case 0x0301: return U'´';
    case 0x0302: return U'^';
    case 0x0303: return U'~';
    case 0x0304: return U'¯';
    case 0x0306: return U'˘';
    case 0x0307: return U'˙';
    case 0x0308: return U'¨';
    case 0x030C: return U'ˇ';
    case 0x20D7: return U'→';
    default: return combining;
  }
}

// Each method appends to `out` and closes the elements it opens. `out` is public because
// formula_mathml() puts the opening tag in before the walk and takes the string away after it.
class Writer {
 public:
  explicit Writer(bool display) : display_(display) {}
  std::string out;

  // Writes the atoms as siblings, with no element around them. Use it where the parent takes any
  // number of children; row() is for the other places.
  void list(const List& atoms) {
    int styles = 0;  // <mstyle> opened by a style switch, closed with the list
    for (std::size_t k = 0; k < atoms.size(); ++k) {
      const Node& n = atoms[k];
      // A style switch holds for the rest of its list, so its element stays open while the later
      // atoms are written. In a \displaystyle b, only b is inside it. A second switch nests in the
      // first and overrides it.
      if (n.kind == NodeKind::StyleSwitch) {
        out += n.fraction_style == FractionStyle::Display ? "<mstyle displaystyle=\"true\" scriptlevel=\"0\">"
                                                          : "<mstyle displaystyle=\"false\" scriptlevel=\"0\">";
        ++styles;
        continue;
      }
      // Digits in a row, with a decimal point between them, are one number.
      if (n.kind == NodeKind::Symbol && is_digit(n.symbol) && n.variant != Variant::Bold &&
          n.variant != Variant::DoubleStruck) {
        // Bold and double-struck digits do not start a number here; they go to symbol(), which
        // replaces each by its styled character.
        out += "<mn>";
        // A point counts only when a digit follows it: "3.14." gives the number 3.14, and the last
        // point is left to the next round as a symbol of its own.
        while (k < atoms.size() && atoms[k].kind == NodeKind::Symbol &&
               (is_digit(atoms[k].symbol) ||
                (atoms[k].symbol == '.' && k + 1 < atoms.size() && atoms[k + 1].kind == NodeKind::Symbol &&
                 is_digit(atoms[k + 1].symbol)))) {
          append_utf8(out, atoms[k].symbol);
          ++k;
        }
        // The inner loop stops one past the number and the outer loop will step again, so without
        // this the atom after a number would be lost. At least one digit was read, so `k` cannot
        // go below zero.
        --k;
        out += "</mn>";
        continue;
      }
      node(n);
      // A named operator before an ordinary atom keeps TeX's thin space,
      // which the function application character does not give.
      if (named_operator(n) && k + 1 < atoms.size() &&
          (atoms[k + 1].atom == AtomClass::Ord || atoms[k + 1].atom == AtomClass::Op ||
           atoms[k + 1].atom == AtomClass::Inner) &&
          atoms[k + 1].kind != NodeKind::Space)
        out += "<mspace width=\"0.1667em\"/>";
    }
    // Closing here, still inside the parent, keeps a switch in a group or a table cell from
    // reaching beyond it.
    for (; styles > 0; --styles) out += "</mstyle>";
  }

  // Gives exactly one element, even for an empty list. Fractions, scripts and roots know their
  // children by position, so a missing or extra one would shift the others.
  void row(const List& atoms) {
    if (atoms.size() == 1 && one_element(atoms[0])) {
      node(atoms[0]);
      return;
    }
    out += "<mrow>";
    list(atoms);
    out += "</mrow>";
  }

 private:
  // The test for an empty list is needed because all_of() is true for one, and an empty
  // superscript would then count as primes.
  static bool primes_only(const List& atoms) {
    return !atoms.empty() && std::all_of(atoms.begin(), atoms.end(), [](const Node& p) {
      return p.kind == NodeKind::Symbol && p.symbol == U'′';
    });
  }
  // Whether the node comes out as one element (a named operator brings the
  // function application after it; primes follow their nucleus).
  static bool one_element(const Node& n) {
    // A style switch has to go through list(), since node() writes nothing for it.
    if (named_operator(n) || n.kind == NodeKind::StyleSwitch) return false;
    return !(n.kind == NodeKind::Scripts && n.has_sup && primes_only(n.parts[2]));
  }

  // True for a bare operator name and for one carrying scripts, such as \lim with a subscript.
  // Text of another class is plain text. Inside this class the name hides the free function that
  // looks operators up.
  static bool named_operator(const Node& n) {
    if (n.kind == NodeKind::Text) return n.atom == AtomClass::Op;
    return n.kind == NodeKind::Scripts && n.parts[0].size() == 1 && n.parts[0][0].kind == NodeKind::Text &&
           n.parts[0][0].atom == AtomClass::Op;
  }

  // Zero is the "." delimiter and writes nothing, so callers need not test for it. `form` tells
  // the renderer which side of the content the fence is on.
  void fence(char32_t c, std::string_view form) {
    if (c == 0) return;
    out += "<mo fence=\"true\" stretchy=\"true\" form=\"";
    out += form;
    out += "\">";
    append_character(out, c);
    out += "</mo>";
  }

  void symbol(const Node& n) {
    const char32_t c = n.symbol;
    // Styled digits pass here too, since their variant is not upright. An upright digit falls
    // through to the number branch below: the 2 in x^2 arrives that way, through row() and not
    // list().
    if (n.atom == AtomClass::Ord && (is_letter(c) || n.variant != Variant::Upright || c >= 0x80)) {
      // A renderer slants an identifier of a single character by default, so an upright one has to
      // say that it is normal.
      if (n.variant == Variant::Upright && is_letter(c))
        out += "<mi mathvariant=\"normal\">";
      else if (n.variant == Variant::Upright && c >= 0x80 && !is_letter(c))
        out += "<mi mathvariant=\"normal\">";
      else
        out += "<mi>";
      // An italic letter is written as the plain character, because the renderer does the
      // slanting. The other variants need their own code point: a double-struck R goes out as
      // U+211D.
      append_character(out, n.variant == Variant::Italic || n.variant == Variant::Upright
                                ? c
                                : styled_character(c, n.variant));
      out += "</mi>";
      return;
    }
    if (n.atom == AtomClass::Ord && is_digit(c)) {
      out += "<mn>";
      append_character(out, styled_character(c, n.variant));
      out += "</mn>";
      return;
    }
    // Typed parentheses must be told not to stretch, since renderers stretch them by default. The
    // ones that should grow are written by fence().
    if (n.large)
      out += "<mo largeop=\"true\">";
    else if (n.atom == AtomClass::Open || n.atom == AtomClass::Close)
      out += "<mo stretchy=\"false\">";
    else if (n.atom == AtomClass::Ord)  // a bar or a slash as an ordinary symbol: no space, no stretching
      out += "<mo lspace=\"0em\" rspace=\"0em\" stretchy=\"false\">";
    else
      out += "<mo>";
    append_character(out, c);
    out += "</mo>";
  }

  // The parts are the nucleus, the subscript and the superscript, in that order; the last two are
  // read only when their flags are set.
  void scripts(const Node& n) {
    const List& nucleus = n.parts[0];
    // Primes are drawn raised by the font already: after the nucleus (and
    // its subscript), not as an exponent.
    if (n.has_sup && primes_only(n.parts[2])) {
      if (n.has_sub) {
        out += "<msub>";
        row(nucleus);
        row(n.parts[1]);
        out += "</msub>";
      } else {
        // The nucleus and the primes end up as siblings, which is why one_element() says no for
        // such a node and row() puts a wrapper around it.
        list(nucleus);
      }
      out += "<mo lspace=\"0em\" rspace=\"0em\">";
      for (std::size_t k = 0; k < n.parts[2].size(); ++k) out += "′";
      out += "</mo>";
      return;
    }
    const Node* op = nucleus.size() == 1 && nucleus[0].atom == AtomClass::Op ? &nucleus[0] : nullptr;
    // Explicit stacking wins, and the default follows the operator's own flag: \sum puts its
    // limits above and below, \int beside it. Display or inline makes no difference to the tag.
    const bool above = op && (n.limits == Limits::Stacked || (n.limits == Limits::Default && op->limits_in_display));
    // At least one script must be set: with neither, the last choice would be a superscript tag
    // with no second child.
    const char* tag = above ? (n.has_sub && n.has_sup ? "munderover" : n.has_sub ? "munder" : "mover")
                            : (n.has_sub && n.has_sup ? "msubsup" : n.has_sub ? "msub" : "msup");
    out += '<';
    out += tag;
    out += '>';
    // Keeps the first position filled, so that a script with nothing before it is not taken for
    // the base.
    if (nucleus.empty()) {
      out += "<mrow></mrow>";
    } else if (above && n.limits == Limits::Stacked && op->kind == NodeKind::Symbol) {
      // \limits keeps them above and below inline too.
      out += "<mo largeop=\"true\" movablelimits=\"false\">";
      append_character(out, op->symbol);
      out += "</mo>";
    } else if (op && op->kind == NodeKind::Text) {
      // Written here and not through node(), which would add the function application as a second
      // child and push the scripts out of place.
      out += "<mi>";
      append_escaped(out, op->text);
      out += "</mi>";
    } else {
      row(nucleus);
    }
    if (n.has_sub) row(n.parts[1]);
    if (n.has_sup) row(n.parts[2]);
    out += "</";
    out += tag;
    out += '>';
    // The function application follows the whole construct, so it stands between the operator with
    // its limits and the argument.
    if (op && op->kind == NodeKind::Text) out += "<mo>&#x2061;</mo>";
  }

  // The cells lie in one flat list, row after row, with `columns` cells to a row.
  void table(const Node& n) {
    const char* align = n.table == TableKind::Cases     ? " columnalign=\"left left\""
                        : n.table == TableKind::Aligned ? " columnalign=\"right left right left right left\""
                                                        : "";
    const char32_t open = n.table == TableKind::Parens ? U'(' : n.table == TableKind::Brackets ? U'['
                          : n.table == TableKind::Cases ? U'{' : 0;
    // Cases have only the opening brace: the closing character stays zero and fence() skips it.
    const char32_t close = n.table == TableKind::Parens ? U')' : n.table == TableKind::Brackets ? U']' : 0;
    if (open) {
      out += "<mrow>";
      fence(open, "prefix");
    }
    out += "<mtable";
    out += align;
    if (n.table == TableKind::Aligned) out += " displaystyle=\"true\"";
    out += '>';
    // A column count of zero is read as one, which keeps the remainders below from dividing by
    // zero.
    const std::size_t columns = n.columns == 0 ? 1 : n.columns;
    for (std::size_t k = 0; k < n.parts.size(); ++k) {
      // A row opens at its first cell and closes at its last, so the number of cells must be a
      // multiple of the columns or the last row stays open. With four aligned columns, cell 2
      // starts a new pair and gets the wide left padding; cells 1 and 3 do not.
      if (k % columns == 0) out += "<mtr>";
      // The pairs of an aligned column meet at the relation (browsers do not
      // read columnspacing; a cell's padding they do).
      if (n.table == TableKind::Aligned)
        out += k % columns == 0 || k % 2 == 1 ? "<mtd style=\"padding:0.15em 0\">" : "<mtd style=\"padding:0.15em 0 0.15em 2em\">";
      else
        out += "<mtd>";
      list(n.parts[k]);
      out += "</mtd>";
      if (k % columns == columns - 1) out += "</mtr>";
    }
    out += "</mtable>";
    if (open) {
      fence(close, "postfix");
      out += "</mrow>";
    }
  }

  void node(const Node& n) {
    switch (n.kind) {
      case NodeKind::Symbol: symbol(n); break;
      case NodeKind::Text:
        if (n.atom == AtomClass::Op) {
          out += "<mi>";
          append_escaped(out, n.text);
          out += "</mi><mo>&#x2061;</mo>";
        } else {
          out += "<mtext>";
          append_escaped(out, n.text);
          out += "</mtext>";
        }
        break;
      case NodeKind::Group: row(n.parts[0]); break;
      case NodeKind::Fraction: {
        // An explicit style wraps the whole fraction, parentheses included, and is closed last.
        const bool styled = n.fraction_style != FractionStyle::Inherit;
        if (styled)
          out += n.fraction_style == FractionStyle::Display ? "<mstyle displaystyle=\"true\" scriptlevel=\"0\">"
                                                            : "<mstyle displaystyle=\"false\" scriptlevel=\"0\">";
        // A fraction without its bar is a binomial: two stacked rows between parentheses that are
        // added here.
        if (!n.bar) {
          out += "<mrow>";
          fence(U'(', "prefix");
        }
        out += n.bar ? "<mfrac>" : "<mfrac linethickness=\"0\">";
        row(n.parts[0]);
        row(n.parts[1]);
        out += "</mfrac>";
        if (!n.bar) {
          fence(U')', "postfix");
          out += "</mrow>";
        }
        if (styled) out += "</mstyle>";
        break;
      }
      case NodeKind::Radical:
        // The root with an index takes the radicand first and the index second. The plain square
        // root accepts any number of children, so list() is enough there.
        if (n.parts.size() > 1) {
          out += "<mroot>";
          row(n.parts[0]);
          row(n.parts[1]);
          out += "</mroot>";
        } else {
          out += "<msqrt>";
          list(n.parts[0]);
          out += "</msqrt>";
        }
        break;
      case NodeKind::Scripts: scripts(n); break;
      case NodeKind::Fenced:
        out += "<mrow>";
        // There must be one delimiter more than parts: the first opens, and number k + 1 follows
        // part k. For \left( a \middle| b \right) the bar comes after part 0 and the closing
        // parenthesis after part 1.
        for (std::size_t k = 0; k < n.parts.size(); ++k) {
          if (k == 0) {
            fence(n.delimiters[0], "prefix");
          }
          list(n.parts[k]);
          const char32_t d = n.delimiters[k + 1];
          if (k + 1 < n.parts.size()) {
            if (d) {
              out += "<mo stretchy=\"true\" lspace=\"0.05em\" rspace=\"0.05em\">";
              append_character(out, d);
              out += "</mo>";
            }
          } else {
            fence(d, "postfix");
          }
        }
        out += "</mrow>";
        break;
      case NodeKind::Accent:
        out += "<mover accent=\"true\">";
        row(n.parts[0]);
        out += "<mo stretchy=\"false\">";
        append_character(out, spacing_accent(n.symbol));
        out += "</mo></mover>";
        break;
      case NodeKind::Overline:
        // No stretchy overbar draws in browsers with this font: a border does.
        out += "<mrow style=\"border-top:0.06em solid;padding-top:0.1em\">";
        list(n.parts[0]);
        out += "</mrow>";
        break;
      case NodeKind::Underline:
        out += "<munder accentunder=\"true\">";
        row(n.parts[0]);
        out += "<mo stretchy=\"true\">&#x332;</mo></munder>";
        break;
      case NodeKind::Space: {
        char width[32];
        // Eighteen mu make an em: 18 gives "1em", 3 gives "0.1667em", and a negative space keeps
        // its sign.
        std::snprintf(width, sizeof width, "%.4gem", n.space_mu / 18.0);
        out += "<mspace width=\"";
        out += width;
        out += "\"/>";
        break;
      }
      case NodeKind::Table: table(n); break;
      case NodeKind::StyleSwitch: break;  // list() opens its <mstyle>
    }
  }

  bool display_;
};

}  // namespace

// Gives a complete math element on either path, so the caller needs no separate handling of
// errors.
std::string formula_mathml(std::string_view source, bool display) {
  const ParsedMath parsed = parse_math(source);
  std::string out = display ? "<math display=\"block\">" : "<math>";
  if (!parsed.ok) {
    out += "<merror title=\"";
    append_escaped(out, parsed.error.message);
    out += "\"><mtext>";
    append_escaped(out, source);
    out += "</mtext></merror></math>";
    return out;
  }
  Writer writer(display);
  // The writer goes on after the opening tag already in the string, and nothing reads the local
  // `out` after this.
  writer.out = std::move(out);
  writer.out += "<semantics>";
  // The formula must be a single element here, because the annotation has to be the second child.
  writer.row(parsed.atoms);
  writer.out += "<annotation encoding=\"application/x-tex\">";
  append_escaped(writer.out, source);
  writer.out += "</annotation></semantics></math>";
  // A member is not moved on return by itself, so without std::move the whole string would be
  // copied.
  return std::move(writer.out);
}

}  // namespace tl::math
