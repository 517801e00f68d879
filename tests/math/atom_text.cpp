/*
 * Flattens a tree of atoms into one line of text, so that tests can compare trees as strings.
 * atom_text starts an empty string and hands it to write, which puts spaces between siblings,
 * while write_node adds the marks of each kind and calls write again for the parts. Both append to
 * the same string, so the text follows the order of the tree and the recursion goes as deep as the
 * tree does.
 */
#include "math/atom_text.h"

namespace tl::math {
namespace {

// Appends the code point as UTF-8: a lead byte that tells the length, then six bits a byte. The
// minus sign U+2212 takes three: 0xE0 | 2, 0x80 | 0x08 and 0x80 | 0x12, which is E2 88 92.
void utf8(std::string& out, char32_t c) {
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

const char* class_name(AtomClass c) {
  switch (c) {
    case AtomClass::Ord: return "ord";
    case AtomClass::Op: return "op";
    case AtomClass::Bin: return "bin";
    case AtomClass::Rel: return "rel";
    case AtomClass::Open: return "open";
    case AtomClass::Close: return "close";
    case AtomClass::Punct: return "punct";
    case AtomClass::Inner: return "inner";
  }
  return "?";
}

const char* variant_name(Variant v) {
  switch (v) {
    case Variant::Italic: return "it";
    case Variant::Upright: return "rm";
    case Variant::Bold: return "bf";
    case Variant::DoubleStruck: return "bb";
    case Variant::Script: return "cal";
  }
  return "?";
}

void write(std::string& out, const List& atoms);

void write_node(std::string& out, const Node& n) {
  switch (n.kind) {
    case NodeKind::Symbol:
      out += class_name(n.atom);
      out += ':';
      utf8(out, n.symbol);
      // The variant is written where it tells something: upright only for ASCII letters, so a
      // digit stays "ord:1" while \mathrm{d} gives "ord:d/rm". The test against 0x80 comes first
      // because isalpha accepts only values that fit an unsigned char.
      if ((n.symbol < 0x80 && std::isalpha(static_cast<int>(n.symbol)) && n.variant != Variant::Italic) ||
          (n.variant != Variant::Italic && n.variant != Variant::Upright)) {
        out += '/';
        out += variant_name(n.variant);
      }
      break;
    case NodeKind::Text:
      out += n.atom == AtomClass::Op ? "op:\"" : "text:\"";
      out += n.text + "\"";
      break;
    case NodeKind::Group: out += '{'; write(out, n.parts[0]); out += '}'; break;
    case NodeKind::Fraction:
      out += n.bar ? "frac" : "binom";
      if (n.fraction_style == FractionStyle::Display) out += "/d";
      if (n.fraction_style == FractionStyle::Text) out += "/t";
      out += '(';
      write(out, n.parts[0]);
      out += '|';
      write(out, n.parts[1]);
      out += ')';
      break;
    case NodeKind::Radical:
      // The body is parts[0] and the optional index parts[1], so \sqrt[3]{x} reads
      // "root(ord:x|ord:3)", the reverse of the typed order.
      out += n.parts.size() > 1 ? "root(" : "sqrt(";
      write(out, n.parts[0]);
      if (n.parts.size() > 1) {
        out += '|';
        write(out, n.parts[1]);
      }
      out += ')';
      break;
    case NodeKind::Scripts:
      out += '(';
      write(out, n.parts[0]);
      out += ')';
      if (n.limits == Limits::Stacked) out += "limits";
      if (n.limits == Limits::Side) out += "nolimits";
      // The slots are fixed, 1 for the subscript and 2 for the superscript, and the flags say
      // which are filled. x^2_i and x_i^2 therefore give the same text.
      if (n.has_sub) { out += "_("; write(out, n.parts[1]); out += ')'; }
      if (n.has_sup) { out += "^("; write(out, n.parts[2]); out += ')'; }
      break;
    case NodeKind::Fenced:
      for (std::size_t k = 0; k < n.parts.size(); ++k) {
        out += k == 0 ? "left" : "middle";
        // delimiters[k] stands before parts[k] and the last one closes the fence, so there is one
        // more delimiter than parts. Zero means an empty delimiter and prints as a dot.
        if (n.delimiters[k]) utf8(out, n.delimiters[k]); else out += '.';
        out += ' ';
        write(out, n.parts[k]);
        out += ' ';
      }
      out += "right";
      if (n.delimiters.back()) utf8(out, n.delimiters.back()); else out += '.';
      break;
    case NodeKind::Accent: {
      // Sixteen bytes just hold the longest result: "accent", eight hex digits, the bracket and
      // the final null.
      char hex[16];
      std::snprintf(hex, sizeof hex, "accent%04X(", static_cast<unsigned>(n.symbol));
      out += hex;
      write(out, n.parts[0]);
      out += ')';
      break;
    }
    case NodeKind::Overline: out += "over("; write(out, n.parts[0]); out += ')'; break;
    case NodeKind::Underline: out += "under("; write(out, n.parts[0]); out += ')'; break;
    case NodeKind::Space: out += "space:" + std::to_string(n.space_mu); break;
    case NodeKind::StyleSwitch:
      out += n.fraction_style == FractionStyle::Display ? "style:D" : "style:T";
      break;
    case NodeKind::Table: {
      // Indexed by the enum's value, so the names must keep the order of the table kinds, and a
      // new kind needs its name here.
      static const char* names[] = {"matrix", "pmatrix", "bmatrix", "cases", "aligned"};
      out += names[static_cast<int>(n.table)];
      out += '[';
      for (std::size_t k = 0; k < n.parts.size(); ++k) {
        // Cells lie row by row. With two columns, cell 2 opens the second row, giving "a&b;c&d".
        if (k > 0) out += k % n.columns == 0 ? ";" : "&";
        write(out, n.parts[k]);
      }
      out += ']';
      break;
    }
  }
}

void write(std::string& out, const List& atoms) {
  for (std::size_t k = 0; k < atoms.size(); ++k) {
    if (k > 0) out += ' ';
    write_node(out, atoms[k]);
  }
}

}  // namespace

std::string atom_text(const List& atoms) {
  std::string out;
  write(out, atoms);
  return out;
}

}  // namespace tl::math
