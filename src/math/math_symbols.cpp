/*
 * Answers lookups for a formula reader and writer: a command name or a typed character goes in,
 * and a character with its spacing class and look comes out. Four constant tables sorted by name
 * share one binary search, and the smaller sets are plain comparisons and switches. An unknown
 * name gives an empty optional rather than an error. Styling takes two steps: a lookup returns the
 * base character with a variant, and a separate function turns that pair into the styled code
 * point. Nothing here keeps state; the UTF-8 decoder at the end changes only the index its caller
 * passes in.
 */
#include "math/math_symbols.h"

#include <algorithm>
#include <array>

namespace tl::math {
namespace {

// A row of kSymbols. The rows are filled by position, so a change in the order of these fields
// must be made in the whole table.
struct Entry {
  std::string_view name;
  char32_t character;
  AtomClass atom;
  Variant variant;
};

// One-letter names keep the table narrow. typed_symbol() below uses them too.
constexpr AtomClass O = AtomClass::Ord, B = AtomClass::Bin, R = AtomClass::Rel, L = AtomClass::Open,
                    C = AtomClass::Close, P = AtomClass::Punct;
constexpr Variant I = Variant::Italic, U = Variant::Upright;

// Sorted by name for a binary search (checked once in a test).
constexpr Entry kSymbols[] = {
    {"Delta", U'Δ', O, U},     {"Gamma", U'Γ', O, U},    {"Lambda", U'Λ', O, U},   {"Leftarrow", U'⇐', R, U},
    {"Leftrightarrow", U'⇔', R, U}, {"Longleftarrow", U'⟸', R, U}, {"Longrightarrow", U'⟹', R, U},
    {"Omega", U'Ω', O, U},     {"Phi", U'Φ', O, U},      {"Pi", U'Π', O, U},       {"Psi", U'Ψ', O, U},
    {"Re", U'ℜ', O, U},        {"Rightarrow", U'⇒', R, U}, {"Sigma", U'Σ', O, U},   {"Theta", U'Θ', O, U},
    {"Upsilon", U'Υ', O, U},   {"Vert", U'‖', O, U},     {"Xi", U'Ξ', O, U},       {"aleph", U'ℵ', O, U},
    {"alpha", U'α', O, I},     {"angle", U'∠', O, U},    {"approx", U'≈', R, U},   {"ast", U'∗', B, U},
    {"backslash", U'\\', O, U}, {"beta", U'β', O, I},    {"bot", U'⊥', O, U},      {"bullet", U'∙', B, U},
    {"cap", U'∩', B, U},       {"cdot", U'⋅', B, U},     {"cdots", U'⋯', O, U},    {"chi", U'χ', O, I},
    {"circ", U'∘', B, U},      {"colon", U':', P, U},    {"cong", U'≅', R, U},     {"cup", U'∪', B, U},
    {"ddots", U'⋱', O, U},     {"delta", U'δ', O, I},    {"div", U'÷', B, U},      {"dots", U'…', O, U},
    {"downarrow", U'↓', R, U}, {"ell", U'ℓ', O, U},      {"emptyset", U'∅', O, U}, {"epsilon", U'ϵ', O, I},
    {"equiv", U'≡', R, U},     {"eta", U'η', O, I},      {"exists", U'∃', O, U},   {"forall", U'∀', O, U},
    {"gamma", U'γ', O, I},     {"ge", U'≥', R, U},       {"geq", U'≥', R, U},      {"gets", U'←', R, U},
    {"gg", U'≫', R, U},        {"hbar", U'ℏ', O, U},     {"iff", U'⟺', R, U},      {"imath", U'ı', O, I},    {"implies", U'⟹', R, U},
    {"in", U'∈', R, U},        {"infty", U'∞', O, U},    {"iota", U'ι', O, I},     {"jmath", U'ȷ', O, I},    {"kappa", U'κ', O, I},
    {"lambda", U'λ', O, I},    {"land", U'∧', B, U},     {"langle", U'⟨', L, U},   {"lbrace", U'{', L, U},
    {"lceil", U'⌈', L, U},     {"ldots", U'…', O, U},    {"le", U'≤', R, U},       {"leftarrow", U'←', R, U},
    {"leftrightarrow", U'↔', R, U}, {"leq", U'≤', R, U}, {"lfloor", U'⌊', L, U},   {"ll", U'≪', R, U},
    {"lnot", U'¬', O, U},      {"longleftarrow", U'⟵', R, U}, {"longmapsto", U'⟼', R, U},
    {"longrightarrow", U'⟶', R, U}, {"lor", U'∨', B, U}, {"mapsto", U'↦', R, U},    {"mid", U'∣', R, U},
    {"models", U'⊨', R, U},    {"mp", U'∓', B, U},       {"mu", U'μ', O, I},       {"nabla", U'∇', O, U},
    {"ne", U'≠', R, U},        {"nearrow", U'↗', R, U},  {"neg", U'¬', O, U},      {"neq", U'≠', R, U},
    {"ni", U'∋', R, U},        {"notin", U'∉', R, U},    {"nu", U'ν', O, I},       {"nwarrow", U'↖', R, U},
    {"odot", U'⊙', B, U},      {"omega", U'ω', O, I},    {"ominus", U'⊖', B, U},   {"oplus", U'⊕', B, U},
    {"otimes", U'⊗', B, U},    {"parallel", U'∥', R, U}, {"partial", U'∂', O, U},  {"perp", U'⟂', R, U},
    {"phi", U'ϕ', O, I},       {"pi", U'π', O, I},       {"pm", U'±', B, U},       {"prec", U'≺', R, U},
    {"prime", U'′', O, U},     {"propto", U'∝', R, U},   {"psi", U'ψ', O, I},      {"rangle", U'⟩', C, U},
    {"rbrace", U'}', C, U},    {"rceil", U'⌉', C, U},    {"rfloor", U'⌋', C, U},   {"rho", U'ρ', O, I},
    {"rightarrow", U'→', R, U}, {"searrow", U'↘', R, U}, {"setminus", U'∖', B, U}, {"sigma", U'σ', O, I},
    {"sim", U'∼', R, U},       {"simeq", U'≃', R, U},    {"star", U'⋆', B, U},     {"subset", U'⊂', R, U},
    {"subseteq", U'⊆', R, U},  {"succ", U'≻', R, U},     {"supset", U'⊃', R, U},   {"supseteq", U'⊇', R, U},
    {"swarrow", U'↙', R, U},   {"tau", U'τ', O, I},      {"theta", U'θ', O, I},    {"times", U'×', B, U},
    {"to", U'→', R, U},        {"top", U'⊤', O, U},      {"triangle", U'△', O, U}, {"uparrow", U'↑', R, U},
    {"upsilon", U'υ', O, I},   {"varepsilon", U'ε', O, I}, {"varnothing", U'∅', O, U}, {"varphi", U'φ', O, I},
    {"varpi", U'ϖ', O, I},     {"varrho", U'ϱ', O, I},   {"varsigma", U'ς', O, I}, {"vartheta", U'ϑ', O, I},
    {"vdash", U'⊢', R, U},     {"vdots", U'⋮', O, U},    {"vee", U'∨', B, U},      {"vert", U'|', O, U},
    {"wedge", U'∧', B, U},     {"xi", U'ξ', O, I},       {"zeta", U'ζ', O, I},
};

// A big operator needs no class or variant here, since command_symbol() gives all of them Op and
// Upright. Only the placing of limits differs: the integrals have false, the rest true.
struct LargeEntry {
  std::string_view name;
  char32_t character;
  bool limits_in_display;
};
constexpr LargeEntry kLarge[] = {
    {"bigcap", U'⋂', true},   {"bigcup", U'⋃', true},   {"bigodot", U'⨀', true}, {"bigoplus", U'⨁', true},
    {"bigotimes", U'⨂', true}, {"bigsqcup", U'⨆', true}, {"bigvee", U'⋁', true},  {"bigwedge", U'⋀', true},
    {"coprod", U'∐', true},   {"iiint", U'∭', false},   {"iint", U'∬', false},   {"int", U'∫', false},
    {"oint", U'∮', false},    {"prod", U'∏', true},     {"sum", U'∑', true},
};

// Sorted by byte value, so capitals come first ("Pr" before "arccos") and a prefix comes before
// the longer name ("lim" before "liminf"). A new row must keep that order or the search can miss
// it.
constexpr NamedOperator kNamed[] = {
    {"Pr", true},    {"arccos", false}, {"arcsin", false}, {"arctan", false}, {"arg", false},   {"cos", false},
    {"cosh", false}, {"cot", false},    {"coth", false},   {"csc", false},    {"deg", false},   {"det", true},
    {"dim", false},  {"exp", false},    {"gcd", true},     {"hom", false},    {"inf", true},    {"ker", false},
    {"lg", false},   {"lim", true},     {"liminf", true},  {"limsup", true},  {"ln", false},    {"log", false},
    {"max", true},   {"min", true},     {"sec", false},    {"sin", false},    {"sinh", false},  {"sup", true},
    {"tan", false},  {"tanh", false},
};

struct AccentEntry {
  std::string_view name;
  char32_t character;
};
// Also sorted for the search. The wide forms share the code point of the narrow ones, so a caller
// cannot tell \widehat from \hat by the result.
constexpr AccentEntry kAccents[] = {
    {"acute", 0x0301}, {"bar", 0x0304},   {"breve", 0x0306}, {"check", 0x030C}, {"ddot", 0x0308},
    {"dot", 0x0307},   {"grave", 0x0300}, {"hat", 0x0302},   {"tilde", 0x0303}, {"vec", 0x20D7},
    {"widehat", 0x0302}, {"widetilde", 0x0303},
};

// These overloads give find_named() one way to read the key of each row type; NamedOperator keeps
// its key in `text`. A table with a new row type needs an overload too.
std::string_view name_of(const Entry& e) { return e.name; }
std::string_view name_of(const LargeEntry& e) { return e.name; }
std::string_view name_of(const AccentEntry& e) { return e.name; }
std::string_view name_of(const NamedOperator& e) { return e.text; }

// Binary search in a table sorted by name. The length is deduced from the array, so adding rows
// needs no other change. The result points into the constant table and is null when the name is
// absent.
template <typename T, std::size_t N>
const T* find_named(const T (&table)[N], std::string_view name) {
  const T* end = table + N;
  const T* at =
      std::lower_bound(table, end, name, [](const T& e, std::string_view n) { return name_of(e) < n; });
  // lower_bound gives the first row not less than the name, which may be another name: "lam" lands
  // on "lambda" and must be refused. A name past the last row gives `end`, which has to be tested
  // before it is read.
  return at != end && name_of(*at) == name ? at : nullptr;
}

}  // namespace

// No name is in both tables, so the order of the two searches does not affect the result. For an
// ordinary symbol the two big operator flags keep their default of false.
std::optional<SymbolInfo> command_symbol(std::string_view name) {
  if (const Entry* e = find_named(kSymbols, name)) return SymbolInfo{e->character, e->atom, e->variant};
  if (const LargeEntry* e = find_named(kLarge, name))
    return SymbolInfo{e->character, AtomClass::Op, Variant::Upright, true, e->limits_in_display};
  return std::nullopt;
}

// The copy returned holds a view of a string literal, so its text stays valid for the whole run.
std::optional<NamedOperator> named_operator(std::string_view name) {
  if (const NamedOperator* e = find_named(kNamed, name)) return *e;
  return std::nullopt;
}

// Gives the combining mark, not a spacing character: \hat gives U+0302. A writer that shows the
// accent by itself has to convert it.
std::optional<char32_t> accent_character(std::string_view name) {
  if (const AccentEntry* e = find_named(kAccents, name)) return e->character;
  return std::nullopt;
}

std::optional<int> space_command(std::string_view name) {
  if (name == ",") return 3;
  if (name == ":" || name == ">") return 4;
  if (name == ";") return 5;
  if (name == "!") return -3;
  if (name == " ") return 6;
  if (name == "quad") return 18;
  if (name == "qquad") return 36;
  return std::nullopt;
}

SymbolInfo typed_symbol(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return {c, O, I};
  switch (c) {
    case '+': return {c, B, U};
    case '-': return {U'−', B, U};
    case '*': return {U'∗', B, U};
    // A typed colon is a relation, as in a ratio, while the \colon command has the punctuation
    // class in kSymbols.
    case '=': case '<': case '>': case ':': return {c, R, U};
    case '(': case '[': return {c, L, U};
    // The closing class keeps ! and ? tight against what they follow, as in n!.
    case ')': case ']': case '!': case '?': return {c, C, U};
    case ',': case ';': return {c, P, U};
    // Digits, the bar, the slash, the point and whatever is not ASCII end here. So a typed α is
    // upright, while \alpha from the table is italic.
    default: return {c, O, U};
  }
}

// Zero inside the optional means "no delimiter drawn" and an empty optional means "not a
// delimiter". Callers must test whether there is a value, not whether it is nonzero.
std::optional<char32_t> delimiter_for(std::string_view token, bool command) {
  if (!command) {
    // A typed delimiter is a single byte, so a bracket typed as a longer UTF-8 character is
    // refused here; its command form is accepted below.
    if (token.size() != 1) return std::nullopt;
    switch (token[0]) {
      case '(': case ')': case '[': case ']': case '|': case '/': return static_cast<char32_t>(token[0]);
      case '.': return 0;
      default: return std::nullopt;
    }
  }
  if (token == "{" || token == "lbrace") return U'{';
  if (token == "}" || token == "rbrace") return U'}';
  // As a command the bar is the double one, unlike the single bar typed without a backslash above.
  if (token == "|" || token == "Vert") return U'‖';
  if (token == "vert" || token == "lvert" || token == "rvert") return U'|';
  if (token == "lVert" || token == "rVert") return U'‖';
  if (token == "langle") return U'⟨';
  if (token == "rangle") return U'⟩';
  if (token == "lfloor") return U'⌊';
  if (token == "rfloor") return U'⌋';
  if (token == "lceil") return U'⌈';
  if (token == "rceil") return U'⌉';
  if (token == "backslash") return U'\\';
  if (token == "uparrow") return U'↑';
  if (token == "downarrow") return U'↓';
  return std::nullopt;
}

char32_t styled_character(char32_t c, Variant variant) {
  const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
  switch (variant) {
    case Variant::Upright: return c;
    case Variant::Italic:
      // Unicode leaves a hole in the italic alphabet at h: the sum below would give the unassigned
      // U+1D455. The Planck constant sign takes its place, so this test has to come before the
      // range.
      if (c == 'h') return 0x210E;
      if (upper) return 0x1D434 + (c - 'A');
      if (lower) return 0x1D44E + (c - 'a');
      // Small alpha to omega, final sigma included, lie in the same order in both blocks. For π,
      // 0x3C0 - 0x3B1 is 15, which gives U+1D70B.
      if (c >= 0x3B1 && c <= 0x3C9) return 0x1D6FC + (c - 0x3B1);
      if (c == 0x131) return 0x1D6A4;  // dotless i and j, for accents
      if (c == 0x237) return 0x1D6A5;
      // The variant letter shapes (ϵ, ϑ, ϕ, ϱ, ϖ) lie outside the run above and need their own
      // pairs. Other characters have no italic form here and come back unchanged.
      switch (c) {
        case 0x3F5: return 0x1D716;
        case 0x3D1: return 0x1D717;
        case 0x3D5: return 0x1D719;
        case 0x3F1: return 0x1D71A;
        case 0x3D6: return 0x1D71B;
        default: return c;
      }
    case Variant::Bold:
      if (upper) return 0x1D400 + (c - 'A');
      if (lower) return 0x1D41A + (c - 'a');
      if (digit) return 0x1D7CE + (c - '0');
      return c;
    case Variant::DoubleStruck:
      // These capitals have their double-struck forms in an older block, and their places in the
      // later alphabet are unassigned. The sum below would turn R into the hole at U+1D549, so the
      // exceptions come first.
      switch (c) {
        case 'C': return 0x2102; case 'H': return 0x210D; case 'N': return 0x2115; case 'P': return 0x2119;
        case 'Q': return 0x211A; case 'R': return 0x211D; case 'Z': return 0x2124;
        default: break;
      }
      if (upper) return 0x1D538 + (c - 'A');
      if (lower) return 0x1D552 + (c - 'a');
      if (digit) return 0x1D7D8 + (c - '0');
      return c;
    case Variant::Script:
      // The script alphabet has the same kind of holes, three of them in small letters (e, g, o).
      // Digits have no script form and come back unchanged.
      switch (c) {
        case 'B': return 0x212C; case 'E': return 0x2130; case 'F': return 0x2131; case 'H': return 0x210B;
        case 'I': return 0x2110; case 'L': return 0x2112; case 'M': return 0x2133; case 'R': return 0x211B;
        case 'e': return 0x212F; case 'g': return 0x210A; case 'o': return 0x2134;
        default: break;
      }
      if (upper) return 0x1D49C + (c - 'A');
      if (lower) return 0x1D4B6 + (c - 'a');
      return c;
  }
  // Each case above returns, so only a value outside the listed variants gets here.
  return c;
}

}  // namespace tl::math

namespace tl::math {

// Requires `i` to be below the size, since the first byte is read unchecked. `i` moves at least
// one byte on each call, so a loop over the text ends even on bad input.
char32_t next_character(std::string_view s, std::size_t& i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The length comes from the lead byte. Zero marks a byte that cannot start a character: a stray
  // continuation byte, C0 or C1 (only overlong forms), or F5 and up (past U+10FFFF).
  const std::size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The lead byte gives its low bits and each further byte adds six. For ∑, E2 88 91: 2, then
  // 0x88, then 0x2211.
  char32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    // Only the lead byte is skipped when a continuation byte is wrong, so in E2 28 the 28 is still
    // read as a parenthesis on the next call.
    if ((b(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  i += n;
  return cp;
}

}  // namespace tl::math
