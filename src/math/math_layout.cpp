/*
 * Turns a formula's atoms into one MathBox, following TeX's rules with the measures of the font's
 * MATH table. typeset_formula parses the source and layout_atoms starts a Setter, whose list() and
 * atom() call each other down the tree. Each call returns a Piece measured from its own baseline,
 * and the parent copies it into its box with place(). The Mode travels down by value, so a nested
 * list cannot change the style of the list around it. As y grows downward, raising something means
 * a negative y, while ascent and descent are both counted away from the baseline.
 */
#include "math/math_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "math/math_parser.h"
#include "math/math_symbols.h"

namespace tl::math {
namespace {

// A style and whether it is cramped (TeX's D', T', S', SS': exponents sit lower).
struct Mode {
  Style style = Style::Text;
  bool cramped = false;
};

bool display(Mode m) { return m.style == Style::Display; }
bool script(Mode m) { return m.style == Style::Script || m.style == Style::ScriptScript; }
// Display and text style both lead to script size, and ScriptScript leads to itself, so scripts
// nested deeper stop shrinking.
Style smaller(Style s) {
  switch (s) {
    case Style::Display: case Style::Text: return Style::Script;
    default: return Style::ScriptScript;
  }
}
// A superscript is cramped only if its surroundings are; a subscript, like a denominator, always
// is.
Mode superscript_mode(Mode m) { return {smaller(m.style), m.cramped}; }
Mode subscript_mode(Mode m) { return {smaller(m.style), true}; }
// A display fraction's numerator is in text style and so keeps the full size; a text fraction's
// drops to script size. In nested display fractions the outer numerator is therefore full size and
// the numerator inside it is at script size.
Mode numerator_mode(Mode m) {
  return {m.style == Style::Display ? Style::Text : smaller(m.style), m.cramped};
}
Mode denominator_mode(Mode m) { return {numerator_mode(m).style, true}; }
Mode cramped(Mode m) { return {m.style, true}; }

// A laid out atom before it joins its list.
struct Piece {
  MathBox box;
  float italic = 0;        // italic correction, of a piece that is one character
  // Negative means no attachment point is known, and accent() then uses the middle of the box.
  float top_accent = -1;   // where an accent attaches, of a piece that is one character
  bool character = false;  // one glyph: scripts take their shifts from the font, not from its height
  bool large = false;      // a big operator: its italic correction splits its limits
};

// Places `from` into `into` at (x, y) and grows `into`'s height and depth.
void place(MathBox& into, const MathBox& from, float x, float y) {
  // The width is left alone, so each caller sets it once its parts are placed. With y = -5, a part
  // of ascent 7 needs an ascent of 12. Neither ascent nor descent can shrink here, so a part lying
  // wholly below the baseline leaves the ascent as it was.
  for (BoxGlyph g : from.glyphs) {
    g.x += x;
    g.y += y;
    into.glyphs.push_back(g);
  }
  for (BoxRule r : from.rules) {
    r.x += x;
    r.y += y;
    into.rules.push_back(r);
  }
  into.ascent = std::max(into.ascent, from.ascent - y);
  into.descent = std::max(into.descent, from.descent + y);
}

// Moves a piece against its own baseline. Ascent and descent change by opposite amounts, so their
// sum, the height, stays the same; one of them may become negative.
void shift_down(Piece& p, float dy) {
  for (BoxGlyph& g : p.box.glyphs) g.y += dy;
  for (BoxRule& r : p.box.rules) r.y += dy;
  p.box.ascent -= dy;
  p.box.descent += dy;
}

// TeX's spaces between classes of atoms (The TeXbook, chapter 18): 0 none,
// 1 thin, 2 medium, 3 thick; negative where it applies only in display and
// text styles.
constexpr int kSpacing[8][8] = {
    //        Ord Op  Bin Rel Open Close Punct Inner
    /*Ord*/ {0, 1, -2, -3, 0, 0, 0, -1},
    /*Op*/ {1, 1, 0, -3, 0, 0, 0, -1},
    /*Bin*/ {-2, -2, 0, 0, -2, 0, 0, -2},
    /*Rel*/ {-3, -3, 0, 0, -3, 0, 0, -3},
    /*Open*/ {0, 0, 0, 0, 0, 0, 0, 0},
    /*Close*/ {0, 1, -2, -3, 0, 0, 0, -1},
    /*Punct*/ {-1, -1, 0, -1, -1, -1, -1, -1},
    /*Inner*/ {-1, 1, -2, -3, -1, 0, -1, -1},
};

int space_mu(AtomClass left, AtomClass right, Mode m) {
  // The table is indexed by the enumerators' values, so its rows and columns must keep the order
  // of AtomClass.
  const int entry = kSpacing[static_cast<int>(left)][static_cast<int>(right)];
  // An ordinary atom before a binary has the entry -2: 4 mu in text style, nothing in a script.
  // Callers turn mu into points at 18 to the em, so at 12 points 4 mu are about 2.67.
  if (entry < 0 && script(m)) return 0;
  switch (std::abs(entry)) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    default: return 0;
  }
}

// Lays out one tree at one base size. It keeps a reference to the font, which must outlive it, and
// nothing it stores changes after construction, so the order in which parts are set does not
// matter.
class Setter {
 public:
  Setter(const MathFont& font, float size) : font_(font), size_(size) {
    script_scale_ = font.constant(HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0f;
    scriptscript_scale_ = font.constant(HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0f;
    // A font whose table gives zero, or more than 100 percent, would make scripts vanish or
    // outgrow their base; the usual 70 and 50 percent stand in.
    if (script_scale_ <= 0 || script_scale_ > 1) script_scale_ = 0.7f;
    if (scriptscript_scale_ <= 0 || scriptscript_scale_ > 1) scriptscript_scale_ = 0.5f;
  }

  // Works in three passes: set each atom in the style then in force, correct the classes of binary
  // operators, then place the pieces from left to right with the space their classes ask for. The
  // classes must be final before any space is computed. With after_ord the list behaves as if an
  // ordinary atom stood before it.
  Piece list(const List& atoms, Mode m, bool after_ord = false) {
    struct Item {
      Piece piece;
      AtomClass atom = AtomClass::Ord;
      bool space = false;
    };
    std::vector<Item> items;
    items.reserve(atoms.size());
    for (const Node& n : atoms) {
      if (n.kind == NodeKind::StyleSwitch) {
        // Only this call's copy of the mode changes, so the switch ends with the list, and
        // cramping is kept.
        m.style = n.fraction_style == FractionStyle::Display ? Style::Display : Style::Text;
        continue;
      }
      if (n.kind == NodeKind::Space) {
        Item item;
        item.space = true;
        item.piece.box.width = static_cast<float>(n.space_mu) * em(m) / 18.0f;
        items.push_back(std::move(item));
        continue;
      }
      items.push_back(Item{atom(n, m), n.atom, false});
    }
    // A binary operator with nothing to combine on its left, or before a
    // relation, a closing or a punctuation, is ordinary (TeX's rules 5 and 6).
    std::optional<std::size_t> previous;
    for (std::size_t k = 0; k < items.size(); ++k) {
      if (items[k].space) continue;
      AtomClass& here = items[k].atom;
      // At the start of a list the neighbour counts as a binary, which makes a leading operator
      // ordinary: in "-x" the minus gets no space after it. In "a=-b" the relation before the
      // minus does the same.
      const AtomClass before = previous ? items[*previous].atom : after_ord ? AtomClass::Ord : AtomClass::Bin;
      if (here == AtomClass::Bin &&
          (before == AtomClass::Bin || before == AtomClass::Op || before == AtomClass::Rel ||
           before == AtomClass::Open || before == AtomClass::Punct))
        here = AtomClass::Ord;
      // This looks back one atom, as the operator was judged before its right neighbour was known:
      // in "a+=b" the plus becomes ordinary once the relation is reached.
      if (previous && items[*previous].atom == AtomClass::Bin &&
          (here == AtomClass::Rel || here == AtomClass::Close || here == AtomClass::Punct))
        items[*previous].atom = AtomClass::Ord;
      previous = k;
    }
    // An operator that ends the list has nothing on its right, so "a+" gets no medium space before
    // the plus.
    if (previous && items[*previous].atom == AtomClass::Bin) items[*previous].atom = AtomClass::Ord;

    // A lone atom is handed back whole, keeping its italic correction, attachment point and flags,
    // which scripts() and accent() need. Under after_ord it goes on, because space may be due
    // before it.
    if (items.size() == 1 && !items[0].space && !after_ord) return std::move(items[0].piece);
    Piece out;
    float x = 0;
    std::optional<AtomClass> before = after_ord ? std::optional<AtomClass>(AtomClass::Ord) : std::nullopt;
    for (std::size_t k = 0; k < items.size(); ++k) {
      Item& item = items[k];
      if (!item.space) {
        // Explicit spaces do not touch `before`, so the classes on either side of one still add
        // their own space to it.
        if (before) x += static_cast<float>(space_mu(*before, item.atom, m)) * em(m) / 18.0f;
        before = item.atom;
      }
      place(out.box, item.piece.box, x, 0);
      // A letter's italic correction goes only to its superscript: with an
      // OpenType font, letters set side by side touch as the font spaced them.
      x += item.piece.box.width;
    }
    out.box.width = x;
    return out;
  }

  static bool is_prime_list(const List& atoms) {
    // all_of is true of an empty list, so without the first test an empty superscript would count
    // as primes.
    return !atoms.empty() && std::all_of(atoms.begin(), atoms.end(), [](const Node& n) {
      return n.kind == NodeKind::Symbol && n.symbol == U'′';
    });
  }

 private:
  float scale(Mode m) const {
    switch (m.style) {
      case Style::Script: return script_scale_;
      case Style::ScriptScript: return scriptscript_scale_;
      default: return 1.0f;
    }
  }
  float em(Mode m) const { return size_ * scale(m); }
  // For lengths only: a percentage read this way would be multiplied by the size, which is why the
  // radical's raise is read from the font directly.
  float c(hb_ot_math_constant_t which, Mode m) const { return font_.constant(which) * em(m); }

  GlyphId glyph_for(char32_t ch) const {
    if (const std::optional<GlyphId> g = font_.glyph_of(ch)) return *g;
    // Glyph 0 is the font's missing-glyph shape, so an unknown character still yields a piece to
    // place.
    return 0;
  }

  Piece glyph_piece(GlyphId g, Mode m) const {
    const GlyphMetrics metrics = font_.metrics(g);
    const float s = em(m);
    Piece p;
    p.box.width = metrics.advance * s;
    p.box.ascent = metrics.ascent * s;
    p.box.descent = metrics.descent * s;
    p.box.glyphs.push_back(BoxGlyph{g, 0, 0, s});
    p.italic = metrics.italic * s;
    p.top_accent = metrics.top_accent * s;
    p.character = true;
    return p;
  }

  Piece character(char32_t ch, Variant variant, Mode m) const {
    std::optional<GlyphId> g = font_.glyph_of(styled_character(ch, variant));
    // A font may lack the styled form of a letter, so the plain character is tried before the
    // missing glyph.
    if (!g) g = font_.glyph_of(ch);
    return glyph_piece(g.value_or(0), m);
  }

  // `text` upright, as the font draws it.
  Piece text(std::string_view text, Mode m) const {
    Piece out;
    float x = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
      // next_character moves i forward; the loop has no step of its own.
      const char32_t ch = next_character(text, i);
      Piece g = glyph_piece(glyph_for(ch == '\n' || ch == '\t' ? U' ' : ch), m);
      place(out.box, g.box, x, 0);
      x += g.box.width;
      // A text of one character keeps that glyph's measures, so its scripts sit as on a symbol.
      // The line after the loop takes them away again when there are more, or none.
      if (++count == 1) out = Piece{out.box, g.italic, g.top_accent, true, false};
    }
    out.box.width = x;
    if (count != 1) out.character = false, out.top_accent = -1, out.italic = 0;
    return out;
  }

  // The form of `ch` at least `target` points tall (height and depth
  // together): the glyph itself, a larger variant, or an assembly of pieces.
  // The result stands on its baseline, as the font drew it.
  Piece tall(char32_t ch, float target, Mode m) const {
    const GlyphId base = glyph_for(ch);
    const float s = em(m);
    Piece best = glyph_piece(base, m);
    if (best.box.ascent + best.box.descent >= target) return best;
    // The forms come smallest first, so the first to reach the target is the smallest that will
    // do. If none does, best is left at the last one tried, the fallback when the font has no
    // assembly.
    for (const auto& [variant, advance] : font_.variants(base, true)) {
      best = glyph_piece(variant, m);
      if (advance * s >= target) return best;
    }
    const std::vector<GlyphPart> parts = font_.assembly(base, true);
    if (parts.empty()) return best;
    const float overlap = font_.min_connector_overlap(true) * s;
    float fixed = 0, extending = 0;
    std::size_t fixed_count = 0, extending_count = 0;
    for (const GlyphPart& p : parts) {
      (p.extender ? extending : fixed) += p.advance * s;
      ++(p.extender ? extending_count : fixed_count);
    }
    // Repeat the extenders until the pieces reach the target with their
    // least overlap; a cap keeps a hostile size from costing much.
    int repeats = 0;
    // n pieces have n - 1 joints, each losing one overlap. With end pieces of 5 points each, one
    // extender of 4 and an overlap of 1, two repeats reach 10 + 8 - 3 = 15 and three reach 10 + 12
    // - 4 = 18, so a target of 17 takes three.
    const auto reach = [&](int r) {
      const std::size_t n = fixed_count + extending_count * static_cast<std::size_t>(r);
      return fixed + extending * static_cast<float>(r) - static_cast<float>(n > 0 ? n - 1 : 0) * overlap;
    };
    if (extending_count > 0)
      while (reach(repeats) < target && repeats < 64) ++repeats;
    std::vector<GlyphPart> sequence;
    for (const GlyphPart& p : parts)
      for (int k = 0; k < (p.extender ? repeats : 1); ++k) sequence.push_back(p);
    if (sequence.empty()) return best;
    float total_advance = 0;
    float largest_overlap = 1e9f;
    for (std::size_t k = 0; k < sequence.size(); ++k) {
      total_advance += sequence[k].advance * s;
      if (k > 0)
        largest_overlap =
            std::min(largest_overlap, std::min(sequence[k - 1].end_connector, sequence[k].start_connector) * s);
    }
    float o = overlap;
    if (sequence.size() > 1) {
      // The surplus is spread over the joints so that the height meets the target: 22 points of
      // pieces for a target of 17 give 5 / 4 = 1.25 at each of four joints.
      o = (total_advance - target) / static_cast<float>(sequence.size() - 1);
      // No joint may overlap by more than its shorter connector. The inner max keeps the upper
      // bound from falling below the lower one, which std::clamp does not allow, when connectors
      // are shorter than the least overlap.
      o = std::clamp(o, overlap, std::max(overlap, largest_overlap));
    }
    Piece out;
    float bottom = 0;  // up from the assembly's foot
    for (std::size_t k = 0; k < sequence.size(); ++k) {
      if (k > 0) bottom -= o;
      const GlyphMetrics metrics = font_.metrics(sequence[k].glyph);
      // The pieces are stacked upward from the baseline, so the height climbed so far becomes a
      // negative y.
      out.box.glyphs.push_back(BoxGlyph{sequence[k].glyph, 0, -bottom, s});
      out.box.width = std::max(out.box.width, metrics.advance * s);
      bottom += sequence[k].advance * s;
    }
    // The assembly stands wholly above its baseline; delimiter() and radical() then shift it to
    // where it belongs.
    out.box.ascent = bottom;
    out.box.descent = 0;
    return out;
  }

  // A delimiter of at least `target` points, centred on the axis; a null
  // delimiter (\left.) is an empty space.
  Piece delimiter(char32_t ch, float target, Mode m) const {
    if (ch == 0) {
      Piece empty;
      empty.box.width = 0.12f * em(m);
      return empty;
    }
    Piece p = tall(ch, target, m);
    p.character = false;
    const float axis = c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, m);
    // The middle lies (ascent - descent) / 2 above the baseline and must lie at the axis. An
    // ascent of 10, no descent and an axis of 2.5 give a shift of 2.5, leaving 7.5 above and 2.5
    // below, whose middle is 2.5.
    shift_down(p, (p.box.ascent - p.box.descent) / 2 - axis);
    return p;
  }

  // The size TeX gives a delimiter around content of this height and depth:
  // at least 90.1% of it and at most 5pt (half an em) short.
  float delimiter_size(float ascent, float descent, Mode m) const {
    const float axis = c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, m);
    // A delimiter is symmetric about the axis, so the side reaching farther from it decides. With
    // ascent 12, descent 5, axis 3 and an em of 10, half is 9 and the result max(16.2, 13) = 16.2.
    // Beyond about five ems of content the second term becomes the larger.
    const float half = std::max(ascent - axis, descent + axis);
    return std::max(half * 2 * 0.901f, 2 * half - 0.5f * em(m));
  }

  Piece atom(const Node& n, Mode m) {
    switch (n.kind) {
      case NodeKind::Symbol: return symbol(n, m);
      case NodeKind::Text: {
        Piece p = text(n.text, m);
        // An operator's name is placed by its height even when it is one letter long, so its
        // scripts do not take a single character's shifts.
        if (n.atom == AtomClass::Op) p.character = false;
        return p;
      }
      case NodeKind::Group: {
        Piece p = list(n.parts[0], m);
        // A style switch yields no piece, so a group of a switch and one letter comes back from
        // list() as a character; the group's own length tells that it is not one.
        if (n.parts[0].size() != 1) p.character = false;
        return p;
      }
      case NodeKind::Fraction: return fraction(n, m);
      case NodeKind::Radical: return radical(n, m);
      case NodeKind::Scripts: return scripts(n, m);
      case NodeKind::Fenced: return fenced(n, m);
      case NodeKind::Accent: return accent(n, m);
      case NodeKind::Overline: return overline(n, m);
      case NodeKind::Underline: return underline(n, m);
      case NodeKind::Space: {
        Piece p;
        p.box.width = static_cast<float>(n.space_mu) * em(m) / 18.0f;
        return p;
      }
      case NodeKind::Table: return table(n, m);
      case NodeKind::StyleSwitch: return {};
    }
    return {};
  }

  Piece symbol(const Node& n, Mode m) {
    if (!n.large) return character(n.symbol, n.variant, m);
    // A big operator: larger in display style, centred on the axis.
    const GlyphId base = glyph_for(n.symbol);
    Piece p = glyph_piece(base, m);
    if (display(m)) {
      const float wanted = c(HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT, m);
      // If no variant reaches the wanted height the last one stays, and with no variants the base
      // glyph does.
      for (const auto& [variant, advance] : font_.variants(base, true)) {
        p = glyph_piece(variant, m);
        if (advance * em(m) >= wanted) break;
      }
    }
    const float axis = c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, m);
    shift_down(p, (p.box.ascent - p.box.descent) / 2 - axis);
    p.large = true;
    return p;
  }

  Piece fraction(const Node& n, Mode outer) {
    Mode m = outer;
    // The forced style is set before the parts' modes are derived, so it decides their size as
    // well as which set of shifts is read below.
    if (n.fraction_style == FractionStyle::Display) m.style = Style::Display;
    if (n.fraction_style == FractionStyle::Text) m.style = Style::Text;
    const Piece top = list(n.parts[0], numerator_mode(m));
    const Piece bottom = list(n.parts[1], denominator_mode(m));
    const bool d = display(m);
    const float axis = c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, m);
    float up = 0, down = 0, thickness = 0;
    if (n.bar) {
      thickness = c(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS, m);
      up = c(d ? HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_DISPLAY_STYLE_SHIFT_UP
               : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_SHIFT_UP, m);
      down = c(d ? HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_DISPLAY_STYLE_SHIFT_DOWN
                 : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_SHIFT_DOWN, m);
      const float gap_above = c(d ? HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN
                                  : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN, m);
      const float gap_below = c(d ? HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN
                                  : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN, m);
      // The numerator's foot must clear the top of the bar. With axis 2.5, thickness 0.4, gap 1
      // and a descent of 2, up is at least 2.5 + 0.2 + 1 + 2 = 5.7.
      up = std::max(up, axis + thickness / 2 + gap_above + top.box.descent);
      // The axis is subtracted because the bar already stands that far above the baseline from
      // which down is measured.
      down = std::max(down, bottom.box.ascent + gap_below + thickness / 2 - axis);
    } else {
      up = c(d ? HB_OT_MATH_CONSTANT_STACK_TOP_DISPLAY_STYLE_SHIFT_UP : HB_OT_MATH_CONSTANT_STACK_TOP_SHIFT_UP, m);
      down = c(d ? HB_OT_MATH_CONSTANT_STACK_BOTTOM_DISPLAY_STYLE_SHIFT_DOWN
                 : HB_OT_MATH_CONSTANT_STACK_BOTTOM_SHIFT_DOWN, m);
      const float gap_min = c(d ? HB_OT_MATH_CONSTANT_STACK_DISPLAY_STYLE_GAP_MIN : HB_OT_MATH_CONSTANT_STACK_GAP_MIN, m);
      // The distance from the upper part's foot to the lower part's top, both measured from the
      // baseline. With up 6, descent 2, ascent 7 and down 5 it is 4 - 2 = 2; if 3 is required,
      // each part moves by 0.5.
      const float gap = (up - top.box.descent) - (bottom.box.ascent - down);
      if (gap < gap_min) {
        up += (gap_min - gap) / 2;
        down += (gap_min - gap) / 2;
      }
    }
    // A null delimiter's space on either side, as TeX leaves it.
    const float side = 0.12f * em(m);
    const float width = std::max(top.box.width, bottom.box.width);
    Piece out;
    place(out.box, top.box, side + (width - top.box.width) / 2, -up);
    place(out.box, bottom.box, side + (width - bottom.box.width) / 2, down);
    if (n.bar) {
      out.box.rules.push_back(BoxRule{side, -(axis + thickness / 2), width, thickness});
      out.box.ascent = std::max(out.box.ascent, axis + thickness / 2);
    }
    out.box.width = width + 2 * side;
    if (n.bar) return out;
    // \binom: the stack between parentheses of TeX's sizes for fractions.
    const float target = std::max(d ? 2.39f * em(m) : 1.01f * em(m),
                                  delimiter_size(out.box.ascent, out.box.descent, m));
    // Both sides share one target and are centred on the axis, so they match whatever the stack's
    // own shape.
    const Piece open = delimiter(U'(', target, m), close = delimiter(U')', target, m);
    Piece fenced;
    place(fenced.box, open.box, 0, 0);
    place(fenced.box, out.box, open.box.width, 0);
    place(fenced.box, close.box, open.box.width + out.box.width, 0);
    fenced.box.width = open.box.width + out.box.width + close.box.width;
    return fenced;
  }

  Piece radical(const Node& n, Mode m) {
    const Piece body = list(n.parts[0], cramped(m));
    const float thickness = c(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS, m);
    float gap = c(display(m) ? HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP
                             : HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP, m);
    const float extra = c(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER, m);
    const float needed = body.box.ascent + body.box.descent + gap + thickness;
    Piece sign = tall(U'√', needed, m);
    const float sign_height = sign.box.ascent + sign.box.descent;
    // A sign taller than asked for shares its excess: if 10 was needed and it is 12, the gap above
    // the body grows by 1 and the sign's foot hangs 1 below the body.
    if (sign_height > needed) gap += (sign_height - needed) / 2;
    // The sign's top meets the bar above the body.
    const float top = body.box.ascent + gap + thickness;
    shift_down(sign, sign.box.ascent - top);
    Piece out;
    float x = 0;
    if (n.parts.size() > 1) {
      Piece degree = list(n.parts[1], {Style::ScriptScript, true});
      const float before = c(HB_OT_MATH_CONSTANT_RADICAL_KERN_BEFORE_DEGREE, m);
      const float after = c(HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE, m);
      const float raise = font_.constant(HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT) / 100.0f;
      // The degree's height is a share of the sign's, counted up from its foot. This has to follow
      // the shift above: with the foot 3 below the baseline, a height of 12 and a raise of 0.6,
      // the degree's baseline is at 3 - 7.2 = -4.2.
      const float baseline = sign.box.descent - raise * sign_height;
      place(out.box, degree.box, before, baseline);
      // A negative kern draws the sign back under the degree; the limit at zero keeps the sign
      // from starting left of the box.
      x = std::max(0.0f, before + degree.box.width + after);
    }
    place(out.box, sign.box, x, 0);
    x += sign.box.width;
    place(out.box, body.box, x, 0);
    out.box.rules.push_back(BoxRule{x, -top, body.box.width, thickness});
    out.box.ascent = std::max(out.box.ascent, top + extra);
    out.box.width = x + body.box.width;
    return out;
  }

  Piece scripts(const Node& n, Mode m) {
    const List& nucleus_atoms = n.parts[0];
    // Only a nucleus that is a single operator atom can take limits; for anything else the request
    // for them has no effect and the scripts go to the side.
    const Node* op = nucleus_atoms.size() == 1 && nucleus_atoms[0].atom == AtomClass::Op ? &nucleus_atoms[0] : nullptr;
    Piece nucleus = list(nucleus_atoms, m);
    const bool limits =
        op && (n.limits == Limits::Stacked || (n.limits == Limits::Default && op->limits_in_display && display(m)));
    if (limits) return with_limits(n, std::move(nucleus), m);
    const bool primes = n.has_sup && is_prime_list(n.parts[2]);
    // A prime is already drawn raised in its glyph, so it is set at the nucleus's own size, and
    // its shift is put to zero below rather than lifting it twice.
    const Mode sup_mode = primes ? m : superscript_mode(m);
    std::optional<Piece> sup, sub;
    if (n.has_sup) sup = list(n.parts[2], sup_mode);
    if (n.has_sub) sub = list(n.parts[1], subscript_mode(m));
    const Mode sm = superscript_mode(m);
    // A character's scripts take the font's shifts; a taller nucleus lifts
    // and lowers them with its own height and depth.
    float u = 0, v = 0;
    // A big operator is one glyph but varies in height, so it is treated like a tall nucleus here.
    if (!nucleus.character || nucleus.large) {
      u = nucleus.box.ascent - c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BASELINE_DROP_MAX, sm);
      v = nucleus.box.descent + c(HB_OT_MATH_CONSTANT_SUBSCRIPT_BASELINE_DROP_MIN, sm);
    }
    if (sup && !primes) {
      const float p = c(m.cramped ? HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP_CRAMPED
                                  : HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP, m);
      // The last term keeps the superscript's foot a set distance above the baseline even when it
      // has a deep descent.
      u = std::max({u, p, sup->box.descent + c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN, m)});
    }
    if (primes) u = 0;
    if (sub && !sup) {
      // The last term holds the subscript's top below a set height, so a tall subscript goes
      // lower.
      v = std::max({v, c(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN, m),
                    sub->box.ascent - c(HB_OT_MATH_CONSTANT_SUBSCRIPT_TOP_MAX, m)});
    }
    if (sub && sup) {
      v = std::max(v, c(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN, m));
      const float gap_min = c(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN, m);
      const float gap = (u - sup->box.descent) - (sub->box.ascent - v);
      if (gap < gap_min) {
        // The subscript moves down first to open the gap, then both move up together if the
        // superscript's foot is still below its limit. With the foot at 3, the subscript's top at
        // 2 and a least gap of 2, v grows by 1; a limit of 3.5 then raises both by 0.5 and the gap
        // stays 2.
        v += gap_min - gap;
        const float psi = c(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MAX_WITH_SUBSCRIPT, m) - (u - sup->box.descent);
        if (psi > 0) {
          u += psi;
          v -= psi;
        }
      }
    }
    Piece out;
    place(out.box, nucleus.box, 0, 0);
    const float italic = nucleus.character ? nucleus.italic : 0;
    float width = nucleus.box.width;
    const float after = c(HB_OT_MATH_CONSTANT_SPACE_AFTER_SCRIPT, m);
    if (sup) {
      place(out.box, sup->box, nucleus.box.width + italic, -u);
      // Both scripts start beside the nucleus, so the one reaching farther sets the width. The
      // trailing space is left out after primes.
      width = std::max(width, nucleus.box.width + italic + sup->box.width + (primes ? 0 : after));
    }
    if (sub) {
      // A big operator's subscript tucks under its slant.
      const float x = nucleus.box.width - (nucleus.large ? italic : 0);
      place(out.box, sub->box, x, v);
      width = std::max(width, x + sub->box.width + after);
    }
    out.box.width = width;
    return out;
  }

  Piece with_limits(const Node& n, Piece nucleus, Mode m) {
    std::optional<Piece> upper, lower;
    if (n.has_sup) upper = list(n.parts[2], superscript_mode(m));
    if (n.has_sub) lower = list(n.parts[1], subscript_mode(m));
    // The upper limit moves right and the lower one left by half the slant, following a leaning
    // integral sign. In a width of 20 with an italic of 2, limits 8 wide start at 7 and 5 instead
    // of 6. The widths below include the italic so that the shifted limits stay inside the box.
    const float italic = nucleus.large ? nucleus.italic : 0;
    float width = nucleus.box.width;
    if (upper) width = std::max(width, upper->box.width + italic);
    if (lower) width = std::max(width, lower->box.width + italic);
    Piece out;
    place(out.box, nucleus.box, (width - nucleus.box.width) / 2, 0);
    if (upper) {
      // The rise runs from the operator's top to the limit's baseline; the second term counts the
      // limit's descent so that its ink keeps the gap.
      const float rise = std::max(c(HB_OT_MATH_CONSTANT_UPPER_LIMIT_BASELINE_RISE_MIN, m),
                                  c(HB_OT_MATH_CONSTANT_UPPER_LIMIT_GAP_MIN, m) + upper->box.descent);
      place(out.box, upper->box, (width - upper->box.width + italic) / 2, -(nucleus.box.ascent + rise));
    }
    if (lower) {
      const float drop = std::max(c(HB_OT_MATH_CONSTANT_LOWER_LIMIT_BASELINE_DROP_MIN, m),
                                  c(HB_OT_MATH_CONSTANT_LOWER_LIMIT_GAP_MIN, m) + lower->box.ascent);
      place(out.box, lower->box, (width - lower->box.width - italic) / 2, nucleus.box.descent + drop);
    }
    out.box.width = width;
    return out;
  }

  Piece fenced(const Node& n, Mode m) {
    std::vector<Piece> parts;
    float ascent = 0, descent = 0;
    // Every part is measured before any delimiter is made, because the outer ones and those of
    // \middle share one size.
    for (const List& part : n.parts) {
      parts.push_back(list(part, m));
      ascent = std::max(ascent, parts.back().box.ascent);
      descent = std::max(descent, parts.back().box.descent);
    }
    const float target = delimiter_size(ascent, descent, m);
    Piece out;
    float x = 0;
    // There must be one delimiter more than parts: two parts use three, in the order delimiter,
    // part, delimiter, part, delimiter.
    for (std::size_t k = 0; k <= parts.size(); ++k) {
      const Piece d = delimiter(n.delimiters[k], target, m);
      place(out.box, d.box, x, 0);
      x += d.box.width;
      if (k < parts.size()) {
        place(out.box, parts[k].box, x, 0);
        x += parts[k].box.width;
      }
    }
    out.box.width = x;
    return out;
  }

  Piece accent(const Node& n, Mode m) {
    const Piece base = list(n.parts[0], cramped(m));
    const GlyphId mark = glyph_for(n.symbol);
    Piece sign = glyph_piece(mark, m);
    // Over a wide base, the widest form of the accent that still fits.
    if (base.box.width > sign.box.width * 1.5f) {
      for (const auto& [variant, advance] : font_.variants(mark, false)) {
        if (advance * em(m) > base.box.width) break;
        sign = glyph_piece(variant, m);
      }
    }
    const float base_attach = base.character && base.top_accent >= 0 ? base.top_accent : base.box.width / 2;
    const float sign_attach = sign.top_accent;
    // The font draws accents to suit bases up to this height; only the part of the base above it
    // lifts the mark.
    const float lift = std::max(0.0f, base.box.ascent - c(HB_OT_MATH_CONSTANT_ACCENT_BASE_HEIGHT, m));
    Piece out;
    place(out.box, base.box, 0, 0);
    place(out.box, sign.box, base_attach - sign_attach, -lift);
    // The mark may overhang, but only the base's width counts, so an accent does not push its
    // neighbours apart.
    out.box.width = base.box.width;
    // These are passed on so that scripts on an accented letter take the same shifts as on the
    // bare letter.
    out.italic = base.italic;
    out.character = base.character;
    return out;
  }

  Piece overline(const Node& n, Mode m) {
    const Piece base = list(n.parts[0], cramped(m));
    const float gap = c(HB_OT_MATH_CONSTANT_OVERBAR_VERTICAL_GAP, m);
    const float thickness = c(HB_OT_MATH_CONSTANT_OVERBAR_RULE_THICKNESS, m);
    const float extra = c(HB_OT_MATH_CONSTANT_OVERBAR_EXTRA_ASCENDER, m);
    Piece out;
    place(out.box, base.box, 0, 0);
    const float top = base.box.ascent + gap + thickness;
    out.box.rules.push_back(BoxRule{0, -top, base.box.width, thickness});
    // The extra is blank space above the bar, counted in the height to keep whatever is set above
    // from touching it.
    out.box.ascent = top + extra;
    out.box.width = base.box.width;
    return out;
  }

  Piece underline(const Node& n, Mode m) {
    const Piece base = list(n.parts[0], m);
    const float gap = c(HB_OT_MATH_CONSTANT_UNDERBAR_VERTICAL_GAP, m);
    const float thickness = c(HB_OT_MATH_CONSTANT_UNDERBAR_RULE_THICKNESS, m);
    const float extra = c(HB_OT_MATH_CONSTANT_UNDERBAR_EXTRA_DESCENDER, m);
    Piece out;
    place(out.box, base.box, 0, 0);
    const float top = base.box.descent + gap;
    // A rule is placed by its top edge, so below the baseline the thickness is added to the
    // descent and not to y.
    out.box.rules.push_back(BoxRule{0, top, base.box.width, thickness});
    out.box.descent = top + thickness + extra;
    out.box.width = base.box.width;
    return out;
  }

  // An environment's cells in rows and columns, centred on the axis; a
  // strut keeps rows of short cells as far apart as rows of text.
  Piece table(const Node& n, Mode outer) {
    const bool aligned = n.table == TableKind::Aligned;
    // The cells' style comes from the environment and not from the formula around it; only the
    // cramping is inherited.
    const Mode m = aligned ? Mode{Style::Display, outer.cramped} : Mode{Style::Text, outer.cramped};
    const std::size_t columns = std::max<std::size_t>(1, n.columns);
    // The cells must fill whole rows, since the loops below index rows by k / columns: 6 cells in
    // 3 columns make 2 rows. The minimum of one column avoids dividing by zero.
    const std::size_t rows = n.parts.size() / columns;
    std::vector<Piece> cells;
    cells.reserve(n.parts.size());
    // In "a &= b" the second cell starts with a relation; after_ord gives it the space it would
    // have had after the "a" in one list.
    for (std::size_t k = 0; k < n.parts.size(); ++k) cells.push_back(list(n.parts[k], m, aligned && k % 2 == 1));
    // The strut adds up to 1.2 em, so at 10 points rows of short cells have baselines 12 points
    // apart, before any row gap.
    std::vector<float> widths(columns, 0), ascents(rows, 0.84f * em(m)), descents(rows, 0.36f * em(m));
    for (std::size_t k = 0; k < cells.size(); ++k) {
      widths[k % columns] = std::max(widths[k % columns], cells[k].box.width);
      ascents[k / columns] = std::max(ascents[k / columns], cells[k].box.ascent);
      descents[k / columns] = std::max(descents[k / columns], cells[k].box.descent);
    }
    const float row_gap = (aligned ? 0.3f : 0.0f) * em(m);
    const auto column_gap = [&](std::size_t column) {
      // Aligned columns work in pairs: nothing separates the two halves of an equation, and 2 em
      // separate one pair from the next.
      if (aligned) return column % 2 == 1 ? 2.0f * em(m) : 0.0f;
      return 1.0f * em(m);
    };
    float height = 0;
    for (std::size_t r = 0; r < rows; ++r) height += ascents[r] + descents[r] + (r > 0 ? row_gap : 0);
    const float axis = c(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, m);
    // Puts the middle of the rows on the axis: a height of 24 and an axis of 2.5 give 14.5 above
    // the baseline and 9.5 below.
    const float top = height / 2 + axis;  // above the baseline
    Piece grid;
    float y = -top;
    for (std::size_t r = 0; r < rows; ++r) {
      if (r > 0) y += row_gap;
      y += ascents[r];
      float x = 0;
      for (std::size_t col = 0; col < columns; ++col) {
        const Piece& cell = cells[r * columns + col];
        float offset = (widths[col] - cell.box.width) / 2;
        if (n.table == TableKind::Cases) offset = 0;
        // The left half of a pair is set flush right and the right half flush left, so both meet
        // at the alignment point.
        if (aligned) offset = col % 2 == 0 ? widths[col] - cell.box.width : 0;
        place(grid.box, cell.box, x + offset, y);
        x += widths[col] + (col + 1 < columns ? column_gap(col) : 0);
      }
      grid.box.width = x;
      y += descents[r];
    }
    // place() counted only the cells' own boxes; the struts' share is added here, so delimiters
    // and surroundings see the full height of the rows.
    grid.box.ascent = std::max(grid.box.ascent, top);
    grid.box.descent = std::max(grid.box.descent, height - top);
    if (n.table == TableKind::Matrix || aligned) return grid;
    const float target = delimiter_size(grid.box.ascent, grid.box.descent, outer);
    const char32_t open = n.table == TableKind::Parens ? U'(' : n.table == TableKind::Brackets ? U'[' : U'{';
    const char32_t close = n.table == TableKind::Parens ? U')' : n.table == TableKind::Brackets ? U']' : 0;
    const Piece left = delimiter(open, target, outer);
    Piece out;
    place(out.box, left.box, 0, 0);
    const float inner_space = n.table == TableKind::Cases ? 0.2f * em(m) : 0.0f;
    place(out.box, grid.box, left.box.width + inner_space, 0);
    float x = left.box.width + inner_space + grid.box.width;
    // Cases has no closing delimiter, and not even the space of a null one is added.
    if (close) {
      const Piece right = delimiter(close, target, outer);
      place(out.box, right.box, x, 0);
      x += right.box.width;
    }
    out.box.width = x;
    return out;
  }

  const MathFont& font_;
  float size_;
  float script_scale_ = 0.7f, scriptscript_scale_ = 0.5f;
};

}  // namespace

// Sets the whole list uncramped; a list of one atom gives that atom's box directly.
MathBox layout_atoms(const List& atoms, Style style, const MathFont& font, float size) {
  Setter setter(font, size);
  return std::move(setter.list(atoms, Mode{style, false}).box);
}

TypesetFormula typeset_formula(std::string_view source, bool display_style, const MathFont& font, float size) {
  TypesetFormula out;
  ParsedMath parsed = parse_math(source);
  // On a parse error the box stays empty, and the caller has to look at ok before drawing.
  if (!parsed.ok) {
    out.ok = false;
    out.error = std::move(parsed.error);
    return out;
  }
  out.box = layout_atoms(parsed.atoms, display_style ? Style::Display : Style::Text, font, size);
  return out;
}

}  // namespace tl::math
