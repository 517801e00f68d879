/*
 * Turns the source of a formula into a tree of nodes by recursive descent, in one pass with a
 * single cursor, i_. parse_list gathers atoms until something ends the list and reports what that
 * was; parse_item reads one item and passes commands to parse_command, whose arguments, fences and
 * tables come back to parse_list or parse_item one level deeper. Scripts and primes are handled in
 * the list itself, because they wrap the node read just before them. A method that returns false
 * has recorded an error, and its callers return at once without undoing their state. run then
 * drops the partial tree and hands out only the first error.
 */
#include "math/math_parser.h"

#include <optional>
#include <string>
#include <utility>

#include "math/math_symbols.h"

namespace tl::math {
namespace {

// What ends the list being read.
enum class Stop { End, Brace, Bracket, Right, Cell };
// What was found where it ended.
enum class Found { End, Brace, Bracket, Right, Middle, Ampersand, NewRow, EndEnvironment };

// ASCII only, so a digit, a sign or a byte of a longer character ends a command's name: \alpha2 is
// read as alpha and leaves the 2.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One UTF-8 character at `i`; 0 with `length` 0 for invalid bytes.
char32_t decode(std::string_view s, std::size_t i, std::size_t& length) {
  // char may be signed, and bytes from 0x80 up would then be negative and fail the range tests
  // below.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  // Callers must test the length, not the result: a NUL byte also returns 0, but with length 1.
  length = 0;
  if (c < 0x80) { length = 1; return c; }
  std::size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  // Keeps the payload bits of the first byte; each later byte adds six. For E2 80 B2: 0x2, then
  // 0x80, then 0x2032, the prime sign.
  char32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Refuses characters written with more bytes than they need, and surrogates: E0 80 AF would
  // otherwise come out as 0x2F, a plain slash.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  length = n;
  return cp;
}

struct Environment {
  std::string_view name;
  TableKind kind;
};
// Names may share a kind, but parse_environment compares the closing name with the opening one,
// not the kinds: \begin{aligned} cannot be closed by \end{align*}.
constexpr Environment kEnvironments[] = {
    {"matrix", TableKind::Matrix},   {"pmatrix", TableKind::Parens}, {"bmatrix", TableKind::Brackets},
    {"cases", TableKind::Cases},     {"aligned", TableKind::Aligned}, {"align*", TableKind::Aligned},
    {"smallmatrix", TableKind::Matrix},
};

// Good for one run: the cursor, the counters and the error are never reset. The source is only
// viewed, so its bytes must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view source) : s_(source) {}

  ParsedMath run() {
    ParsedMath result;
    // Checked before anything is read. The position reported is that of the first byte beyond the
    // limit.
    if (s_.size() > kMaxSource) {
      fail(kMaxSource, "fórmula longa demais: o limite é de " + std::to_string(kMaxSource) + " bytes");
    } else {
      // Not looked at afterwards: with Stop::End a list can succeed only by reaching the end of
      // the source.
      Found found;
      parse_list(result.atoms, Stop::End, found, 0);
    }
    // Tests the recorded error, not a return value, so that the length check and the parse share
    // one way out.
    if (error_) {
      result.atoms.clear();
      result.ok = false;
      result.error = std::move(*error_);
    }
    return result;
  }

 private:
  // Keeps the first error, the one nearest the cause, and returns false so that callers can write
  // return fail(...).
  bool fail(std::size_t at, std::string message) {
    if (!error_) error_ = MathError{at, std::move(message)};
    return false;
  }
  bool failed() const { return error_.has_value(); }

  // Counts over the whole formula and never goes down. x^2 takes three: the x, the scripts node
  // and the 2. Exactly kMaxAtoms is still accepted.
  bool count_atom(std::size_t at) {
    if (++atoms_ > kMaxAtoms)
      return fail(at, "fórmula grande demais: mais de " + std::to_string(kMaxAtoms) + " símbolos");
    return true;
  }

  // Blanks between items make no node, so "a b" reads as "ab"; only read_text_argument keeps them.
  void skip_space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  // The name of the command whose backslash is at i_, and moves past it.
  std::string_view read_command() {
    // The name leaves out the backslash and is a view into the source. It is empty only when the
    // backslash is the last byte.
    std::size_t start = i_ + 1;
    std::size_t end = start;
    if (end < s_.size() && is_letter(s_[end])) {
      while (end < s_.size() && is_letter(s_[end])) ++end;
    } else if (end < s_.size()) {
      // Any other command is one whole character, so that an error message can quote it unbroken.
      // An invalid byte is taken alone, which keeps the cursor moving.
      std::size_t length = 0;
      decode(s_, end, length);
      end += length == 0 ? 1 : length;
    }
    i_ = end;
    return s_.substr(start, end - start);
  }

  // Reads atoms into `out` until what `stop` waits for; `found` says what
  // ended it.
  bool parse_list(List& out, Stop stop, Found& found, int depth) {
    // parse_item makes the same check, since commands without braces can nest without passing
    // through here.
    if (depth > kMaxDepth)
      return fail(i_, "fórmula aninhada demais: o limite é de " + std::to_string(kMaxDepth) + " níveis");
    // Callers that stop at a brace or a bracket have just stepped over the opening sign, so it
    // lies one byte back. The test for 0 keeps the subtraction from wrapping.
    const std::size_t opened = i_ == 0 ? 0 : i_ - 1;
    // Each pass either returns or consumes at least one byte, so the loop ends.
    for (;;) {
      skip_space();
      if (i_ >= s_.size()) {
        found = Found::End;
        switch (stop) {
          case Stop::End: return true;
          case Stop::Brace: return fail(opened, "chave { sem a } que a fecha");
          case Stop::Bracket: return fail(opened, "colchete [ sem o ] que o fecha");
          // The cursor was already past the delimiter or the name when this list began, so the
          // opening command's place comes from a field instead of `opened`.
          case Stop::Right: return fail(left_at_, "\\left sem o \\right que o fecha");
          case Stop::Cell: return fail(environment_at_, "ambiente sem o \\end que o fecha");
        }
      }
      const char c = s_[i_];
      if (c == '}') {
        // Only the innermost list may be closed: a } met inside \left…\right or directly in a cell
        // is an error, even with a brace open further out.
        if (stop == Stop::Brace) {
          ++i_;
          found = Found::Brace;
          return true;
        }
        return fail(i_, "chave } sem a { que a abre");
      }
      // Elsewhere ] is an ordinary symbol. In \sqrt[{]}]{x} the first ] belongs to the list in
      // braces and the second closes the index.
      if (c == ']' && stop == Stop::Bracket) {
        ++i_;
        found = Found::Bracket;
        return true;
      }
      if (c == '&') {
        if (stop != Stop::Cell) return fail(i_, "& só vale dentro de um ambiente como matrix");
        ++i_;
        found = Found::Ampersand;
        return true;
      }
      if (c == '^' || c == '_') {
        if (!parse_script(out, c == '^', depth)) return false;
        continue;
      }
      if (c == '\'') {
        if (!parse_primes(out)) return false;
        continue;
      }
      if (c == '\\') {
        // The name is read ahead to see whether it ends the list. When it does, the cursor stays
        // just after the name, where parse_fenced and parse_environment go on reading.
        const std::size_t at = i_;
        const std::string_view name = read_command();
        if (name == "\\") {
          if (stop != Stop::Cell) return fail(at, "\\\\ só vale dentro de um ambiente como matrix");
          found = Found::NewRow;
          return true;
        }
        if (name == "end") {
          if (stop != Stop::Cell) return fail(at, "\\end sem \\begin");
          found = Found::EndEnvironment;
          return true;
        }
        if (name == "right") {
          if (stop != Stop::Right) return fail(at, "\\right sem o \\left que o abre");
          found = Found::Right;
          return true;
        }
        if (name == "middle") {
          if (stop != Stop::Right) return fail(at, "\\middle só vale entre \\left e \\right");
          found = Found::Middle;
          return true;
        }
        if (name == "limits" || name == "nolimits") {
          // Must come before any script: after \sum_a the last node is the scripts node, and the
          // operator inside it is out of reach.
          if (out.empty() || out.back().atom != AtomClass::Op || out.back().kind == NodeKind::Scripts)
            return fail(at, name == "limits" ? "\\limits só vale logo depois de um operador como \\sum"
                                             : "\\nolimits só vale logo depois de um operador como \\sum");
          // Changes the operator in place; parse_script later copies the value to the node that
          // wraps it. With several in a row the last one wins.
          out.back().limits = name == "limits" ? Limits::Stacked : Limits::Side;
          continue;
        }
        // Not a command for the list, so back to the backslash: parse_command reads the name again
        // from there.
        i_ = at;
      }
      if (!parse_item(out, depth)) return false;
    }
  }

  // x^a, x_a: the script goes on the last atom (or on an empty one).
  bool parse_script(List& out, bool sup, int depth) {
    const std::size_t at = i_;
    ++i_;
    // A scripts node already at the end is reused, so x_a^b and x^b_a give the same single node
    // with both scripts.
    if (out.empty() || out.back().kind != NodeKind::Scripts) {
      Node scripts;
      scripts.kind = NodeKind::Scripts;
      scripts.position = out.empty() ? at : out.back().position;
      // Part 0 is the base, 1 the subscript, 2 the superscript. The base stays empty when the
      // script opens the list.
      scripts.parts.resize(3);
      if (!out.empty()) {
        // The wrapper takes the base's class, so that its neighbours see the same kind of atom as
        // before. Copied before the move on the next lines empties the base.
        scripts.atom = out.back().atom;
        scripts.limits = out.back().limits;
        scripts.parts[0].push_back(std::move(out.back()));
        out.pop_back();
      }
      if (!count_atom(at)) return false;
      out.push_back(std::move(scripts));
    }
    Node& scripts = out.back();
    // Tested before the argument is read, so x^a^b fails at the second ^.
    if (sup ? scripts.has_sup : scripts.has_sub)
      return fail(at, sup ? "dois expoentes seguidos: use chaves, como x^{a^b}"
                          : "dois índices seguidos: use chaves, como x_{a_b}");
    List argument;
    if (!parse_argument(argument, depth, sup ? "^ precisa de um expoente" : "_ precisa de um índice", at))
      return false;
    (sup ? scripts.has_sup : scripts.has_sub) = true;
    out.back().parts[sup ? 2 : 1] = std::move(argument);
    return true;
  }

  // x' is x^{\prime}; x'' two primes.
  bool parse_primes(List& out) {
    const std::size_t at = i_;
    Node prime;
    prime.position = at;
    prime.symbol = U'′';
    prime.variant = Variant::Upright;
    List primes;
    while (i_ < s_.size() && s_[i_] == '\'') {
      if (!count_atom(i_)) return false;
      primes.push_back(prime);
      ++i_;
    }
    // x^a' fails here, while x_a' adds the primes to the existing node.
    if (!out.empty() && out.back().kind == NodeKind::Scripts && out.back().has_sup)
      return fail(at, "dois expoentes seguidos: use chaves, como x^{a^b}");
    if (out.empty() || out.back().kind != NodeKind::Scripts) {
      Node scripts;
      scripts.kind = NodeKind::Scripts;
      scripts.position = out.empty() ? at : out.back().position;
      scripts.parts.resize(3);
      if (!out.empty()) {
        scripts.atom = out.back().atom;
        scripts.parts[0].push_back(std::move(out.back()));
        out.pop_back();
      }
      out.push_back(std::move(scripts));
    }
    // Primes fill the superscript, so a ^ after them is refused by parse_script: x'^2 is an error.
    out.back().has_sup = true;
    out.back().parts[2] = std::move(primes);
    return true;
  }

  // A command's or a script's argument: a group in braces or one item.
  bool parse_argument(List& out, int depth, std::string_view missing, std::size_t command_at) {
    skip_space();
    if (i_ >= s_.size()) return fail(command_at, std::string(missing));
    const char c = s_[i_];
    // None of these can begin an argument. A ] counts among them only while the index of a \sqrt
    // is open; otherwise it is a symbol like any other.
    if (c == '}' || c == '&' || c == '^' || c == '_' || (c == ']' && in_bracket_ > 0))
      return fail(command_at, std::string(missing));
    if (c == '\\' && i_ + 1 < s_.size()) {
      // Looks ahead and puts the cursor back. In \frac{a}\end the error then names \frac, which
      // lacks an argument, and not the \end.
      const std::size_t save = i_;
      const std::string_view name = read_command();
      i_ = save;
      if (name == "\\" || name == "end" || name == "right" || name == "middle" || name == "limits" ||
          name == "nolimits")
        return fail(command_at, std::string(missing));
    }
    if (c == '{') {
      ++i_;
      Found found;
      // The atoms go straight into `out` with no Group around them, unlike braces met in a list.
      return parse_list(out, Stop::Brace, found, depth + 1);
    }
    // One item without braces: x^12 is x^1 followed by 2, while x^\frac12 takes the whole
    // fraction. The extra level of depth stops long chains such as \sqrt\sqrt\sqrt… from recursing
    // without limit.
    return parse_item(out, depth + 1);
  }

  // On success appends exactly one node. The caller must have checked that i_ is inside the
  // source.
  bool parse_item(List& out, int depth) {
    if (depth > kMaxDepth)
      return fail(i_, "fórmula aninhada demais: o limite é de " + std::to_string(kMaxDepth) + " níveis");
    const std::size_t at = i_;
    if (!count_atom(at)) return false;
    const char c = s_[i_];
    if (c == '{') {
      ++i_;
      Node group;
      group.kind = NodeKind::Group;
      group.position = at;
      group.parts.resize(1);
      Found found;
      if (!parse_list(group.parts[0], Stop::Brace, found, depth + 1)) return false;
      out.push_back(std::move(group));
      return true;
    }
    if (c == '\\') return parse_command(out, depth);
    if (c == '#' || c == '%' || c == '$' || c == '~') {
      if (c == '~') {
        ++i_;
        out.push_back(space_node(at, 6));
        return true;
      }
      return fail(at, std::string("o sinal ") + c + " precisa de uma barra antes: \\" + c);
    }
    std::size_t length = 0;
    const char32_t cp = decode(s_, i_, length);
    if (length == 0) return fail(at, "byte que não é UTF-8 válido");
    i_ += length;
    SymbolInfo info = typed_symbol(cp);
    // A font command changes italic symbols and typed digits; the rest keep their own variant.
    // Inside \mathbf{x1} the digit turns bold even though it is not italic.
    if (variant_ && (info.variant == Variant::Italic || (cp >= '0' && cp <= '9'))) info.variant = *variant_;
    out.push_back(symbol_node(at, info));
    return true;
  }

  static Node symbol_node(std::size_t at, const SymbolInfo& info) {
    Node n;
    n.position = at;
    n.symbol = info.character;
    n.atom = info.atom;
    n.variant = info.variant;
    n.large = info.large;
    n.limits_in_display = info.limits_in_display;
    return n;
  }

  // `mu` is TeX's math unit, 1/18 of an em: the 6 given by ~ is a third of an em.
  static Node space_node(std::size_t at, int mu) {
    Node n;
    n.kind = NodeKind::Space;
    n.position = at;
    n.space_mu = mu;
    return n;
  }

  // The names are looked up in order: spaces, symbols, named operators, then the commands with a
  // structure of their own. A name added to one of the earlier tables hides a later branch.
  bool parse_command(List& out, int depth) {
    const std::size_t at = i_;
    const std::string_view name = read_command();
    if (name.empty()) return fail(at, "barra \\ sem comando depois");
    std::string shown(1, '\\');
    shown.append(name);
    // Signs only; a one-letter command goes on to the lookups below.
    if (name.size() == 1 && !is_letter(name[0])) {
      if (const std::optional<int> mu = space_command(name)) {
        out.push_back(space_node(at, *mu));
        return true;
      }
      const char e = name[0];
      if (e == '{' || e == '}' || e == '|' || e == '#' || e == '%' || e == '$' || e == '&' || e == '_') {
        SymbolInfo info{static_cast<char32_t>(e), AtomClass::Ord, Variant::Upright};
        if (e == '{') info = {U'{', AtomClass::Open, Variant::Upright};
        if (e == '}') info = {U'}', AtomClass::Close, Variant::Upright};
        if (e == '|') info = {U'‖', AtomClass::Ord, Variant::Upright};
        out.push_back(symbol_node(at, info));
        return true;
      }
      return fail(at, "comando desconhecido: " + shown);
    }
    if (const std::optional<int> mu = space_command(name)) {
      out.push_back(space_node(at, *mu));
      return true;
    }
    if (std::optional<SymbolInfo> info = command_symbol(name)) {
      // Typed digits do not come this way, so here the italic test is enough.
      if (variant_ && info->variant == Variant::Italic) info->variant = *variant_;
      out.push_back(symbol_node(at, *info));
      return true;
    }
    if (const std::optional<NamedOperator> op = named_operator(name)) {
      Node n;
      n.kind = NodeKind::Text;
      n.atom = AtomClass::Op;
      n.position = at;
      n.text = op->text;
      n.limits_in_display = op->limits_in_display;
      out.push_back(std::move(n));
      return true;
    }
    if (name == "frac" || name == "dfrac" || name == "tfrac" || name == "binom" || name == "dbinom" ||
        name == "tbinom") {
      Node n;
      n.kind = NodeKind::Fraction;
      n.position = at;
      n.parts.resize(2);
      n.bar = !name.ends_with("binom");
      // The first letter decides: d gives Display, t gives Text, and the f of frac or the b of
      // binom leaves Inherit. So \dbinom is Display without a bar.
      n.fraction_style = name[0] == 'd' ? FractionStyle::Display : name[0] == 't' ? FractionStyle::Text
                                                                                  : FractionStyle::Inherit;
      const std::string missing = shown + " precisa de dois argumentos";
      // || fixes the order: the second argument is read only after the first one succeeded.
      if (!parse_argument(n.parts[0], depth, missing, at) || !parse_argument(n.parts[1], depth, missing, at))
        return false;
      out.push_back(std::move(n));
      return true;
    }
    if (name == "sqrt") {
      Node n;
      n.kind = NodeKind::Radical;
      n.position = at;
      n.parts.resize(1);
      skip_space();
      if (i_ < s_.size() && s_[i_] == '[') {
        ++i_;
        // The index is part 1, the radicand part 0. Without brackets there is only one part;
        // \sqrt[]{x} has two, the second empty.
        n.parts.resize(2);
        Found found;
        // A count and not a flag, since an index may hold another root with its own index:
        // \sqrt[\sqrt[3]{x}]{y}.
        ++in_bracket_;
        const bool read = parse_list(n.parts[1], Stop::Bracket, found, depth + 1);
        --in_bracket_;
        if (!read) return false;
      }
      if (!parse_argument(n.parts[0], depth, "\\sqrt precisa de um argumento", at)) return false;
      out.push_back(std::move(n));
      return true;
    }
    if (const std::optional<char32_t> accent = accent_character(name)) {
      Node n;
      n.kind = NodeKind::Accent;
      n.position = at;
      n.symbol = *accent;
      n.parts.resize(1);
      if (!parse_argument(n.parts[0], depth, shown + " precisa de um argumento", at)) return false;
      out.push_back(std::move(n));
      return true;
    }
    if (name == "overline" || name == "underline") {
      Node n;
      n.kind = name == "overline" ? NodeKind::Overline : NodeKind::Underline;
      n.position = at;
      n.parts.resize(1);
      if (!parse_argument(n.parts[0], depth, shown + " precisa de um argumento", at)) return false;
      out.push_back(std::move(n));
      return true;
    }
    if (name == "text" || name == "textrm" || name == "mbox" || name == "operatorname") {
      Node n;
      n.kind = NodeKind::Text;
      n.position = at;
      if (name == "operatorname") n.atom = AtomClass::Op;
      if (!read_text_argument(n.text, shown, at)) return false;
      out.push_back(std::move(n));
      return true;
    }
    if (name == "mathrm" || name == "mathbf" || name == "mathit" || name == "mathbb" || name == "mathcal" ||
        name == "mathscr" || name == "boldsymbol") {
      const Variant v = name == "mathrm"   ? Variant::Upright
                        : name == "mathit" ? Variant::Italic
                        : name == "mathbb" ? Variant::DoubleStruck
                        : name == "mathbf" || name == "boldsymbol" ? Variant::Bold
                                                                   : Variant::Script;
      // Saved and put back, so the innermost font wins and the outer one resumes: in
      // \mathbf{a\mathrm{b}c} the b is upright and the c bold again.
      const std::optional<Variant> outer = variant_;
      variant_ = v;
      Node n;
      n.kind = NodeKind::Group;
      n.position = at;
      n.parts.resize(1);
      const bool read = parse_argument(n.parts[0], depth, shown + " precisa de um argumento", at);
      variant_ = outer;
      if (!read) return false;
      // A single letter keeps its own class, so that \mathrm{d}x spaces as dx.
      if (n.parts[0].size() == 1 && n.parts[0][0].kind == NodeKind::Symbol) {
        // The symbol keeps its own position, not that of the font command.
        out.push_back(std::move(n.parts[0][0]));
      } else {
        out.push_back(std::move(n));
      }
      return true;
    }
    if (name == "left") return parse_fenced(out, at, depth);
    if (name == "begin") return parse_environment(out, at, depth);
    // Takes no argument: the switch is a node in the list, standing where it was written.
    if (name == "displaystyle" || name == "textstyle") {
      Node n;
      n.kind = NodeKind::StyleSwitch;
      n.position = at;
      n.fraction_style = name == "displaystyle" ? FractionStyle::Display : FractionStyle::Text;
      out.push_back(std::move(n));
      return true;
    }
    return fail(at, "comando desconhecido: " + shown);
  }

  // \text{…}: the characters as they are, braces nested, \{ \} \\ \$ escaped.
  bool read_text_argument(std::string& text, const std::string& shown, std::size_t at) {
    skip_space();
    if (i_ >= s_.size() || s_[i_] != '{') return fail(at, shown + " precisa de um texto entre chaves");
    ++i_;
    // Counts the open braces. Inner ones are copied into the text and only the last } is dropped:
    // \text{a{b}c} gives a{b}c. Escaped braces do not change the level.
    int level = 1;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\\' && i_ + 1 < s_.size()) {
        const char e = s_[i_ + 1];
        if (e == '{' || e == '}' || e == '$' || e == '%' || e == '&' || e == '#' || e == '_' || e == '\\') {
          // An escaped backslash becomes a blank. Before any other character the backslash is
          // copied as it stands.
          text += e == '\\' ? ' ' : e;
          i_ += 2;
          continue;
        }
      }
      if (c == '{') ++level;
      if (c == '}' && --level == 0) {
        ++i_;
        return true;
      }
      text += c;
      ++i_;
    }
    return fail(at, shown + " sem a } que fecha o texto");
  }

  // The delimiter after \left, \middle or \right.
  bool read_delimiter(char32_t& delimiter, std::string_view command, std::size_t at) {
    skip_space();
    if (i_ >= s_.size()) return fail(at, std::string(command) + " precisa de um delimitador, como ( ou [");
    const std::size_t start = i_;
    std::optional<char32_t> d;
    // The flag tells a command's name from a typed character, since both arrive without a
    // backslash: \{ and { would otherwise look alike.
    if (s_[i_] == '\\') {
      d = delimiter_for(read_command(), true);
    } else {
      d = delimiter_for(s_.substr(i_, 1), false);
      ++i_;
    }
    if (!d) {
      i_ = start;
      return fail(start, std::string(command) + " precisa de um delimitador, como ( ou [");
    }
    delimiter = *d;
    return true;
  }

  // Keeps one delimiter more than parts: \left( a \middle| b \right) gives the parts a and b and
  // the delimiters (, | and ).
  bool parse_fenced(List& out, std::size_t at, int depth) {
    Node n;
    n.kind = NodeKind::Fenced;
    n.atom = AtomClass::Inner;
    n.position = at;
    char32_t d = 0;
    if (!read_delimiter(d, "\\left", at)) return false;
    n.delimiters.push_back(d);
    // Put back once this fence is closed, so that an outer \left still open is reported at its own
    // place and not at the inner one's.
    const std::size_t outer_left = left_at_;
    left_at_ = at;
    for (;;) {
      n.parts.emplace_back();
      Found found;
      if (!parse_list(n.parts.back(), Stop::Right, found, depth + 1)) return false;
      const std::size_t command_at = i_;
      if (!read_delimiter(d, found == Found::Middle ? "\\middle" : "\\right", command_at)) return false;
      n.delimiters.push_back(d);
      if (found == Found::Right) break;
    }
    left_at_ = outer_left;
    out.push_back(std::move(n));
    return true;
  }

  // The name in braces after \begin or \end.
  bool read_environment_name(std::string_view& name, std::size_t at, std::string_view command) {
    skip_space();
    if (i_ >= s_.size() || s_[i_] != '{')
      return fail(at, std::string(command) + " precisa do nome do ambiente entre chaves");
    // Steps over the brace first, so the name starts just after it. Blanks inside the braces
    // belong to the name and make it unknown.
    const std::size_t start = ++i_;
    while (i_ < s_.size() && s_[i_] != '}') ++i_;
    if (i_ >= s_.size()) return fail(at, std::string(command) + " sem a } que fecha o nome");
    name = s_.substr(start, i_ - start);
    ++i_;
    return true;
  }

  bool parse_environment(List& out, std::size_t at, int depth) {
    std::string_view name;
    if (!read_environment_name(name, at, "\\begin")) return false;
    const Environment* env = nullptr;
    for (const Environment& e : kEnvironments)
      if (e.name == name) env = &e;
    if (!env) return fail(at, "ambiente desconhecido: " + std::string(name));
    Node n;
    n.kind = NodeKind::Table;
    n.position = at;
    n.table = env->kind;
    // Aligned and Matrix stand as ordinary atoms; the kinds Parens, Brackets and Cases are Inner,
    // the class parse_fenced gives its node.
    n.atom = env->kind == TableKind::Aligned || env->kind == TableKind::Matrix ? AtomClass::Ord : AtomClass::Inner;
    const std::size_t outer_environment = environment_at_;
    environment_at_ = at;
    std::vector<std::vector<List>> rows(1);
    for (;;) {
      rows.back().emplace_back();
      // Cells count even when empty: a&&b takes five, three cells and two symbols.
      if (!count_atom(i_)) return false;
      Found found;
      if (!parse_list(rows.back().back(), Stop::Cell, found, depth + 1)) return false;
      // An & needs no branch: the next pass adds a cell to the same row.
      if (found == Found::NewRow) {
        rows.emplace_back();
      } else if (found == Found::EndEnvironment) {
        // parse_list left the cursor just after \end, four bytes long, so this is its backslash.
        const std::size_t end_at = i_ - 4;
        std::string_view closing;
        if (!read_environment_name(closing, end_at, "\\end")) return false;
        if (closing != name)
          return fail(end_at, "\\end{" + std::string(closing) + "} fecha o ambiente " + std::string(name));
        break;
      }
    }
    environment_at_ = outer_environment;
    // A last row left empty by a closing \\ is not a row.
    if (rows.size() > 1 && rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
    // Every row has at least one cell, so `columns` is at least 1, even for an environment with
    // nothing in it.
    std::size_t columns = 0;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    n.columns = columns;
    for (auto& row : rows) {
      // Short rows are filled with empty cells, so the cell in row r, column c is parts[r *
      // columns + c]. For a&b\\c the parts are a, b, c and an empty one.
      row.resize(columns);
      for (List& cell : row) n.parts.push_back(std::move(cell));
    }
    out.push_back(std::move(n));
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::size_t atoms_ = 0;
  // Where the innermost open \left and \begin stand, used only for the error when the source runs
  // out.
  std::size_t left_at_ = 0, environment_at_ = 0;
  int in_bracket_ = 0;
  // The font set by the innermost open font command; when empty, symbols keep the variant from
  // their table.
  std::optional<Variant> variant_;
  std::optional<MathError> error_;
};

}  // namespace

// A new Parser for each call, so no count, font or error carries over from one formula to the
// next.
ParsedMath parse_math(std::string_view source) { return Parser(source).run(); }

}  // namespace tl::math
