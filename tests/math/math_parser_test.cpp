/*
 * Tests the parser from both sides. Sources that parse are turned into text by atom_text and
 * compared with the expected tree; sources that do not must give the exact byte position and
 * message, and no atoms. The tests on hostile input then reach the limits on depth, length and
 * number of atoms one at a time, with each input built so that no other limit answers first. The
 * last test runs through the symbol commands, to show that the lookup finds them.
 */
#include "math/math_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "math/atom_text.h"

namespace tl::math {
namespace {

// A source and its tree in the notation of atom_text, so a change to that notation changes the
// expected strings here too.
struct TreeCase {
  const char* source;
  const char* tree;
};

class ParsedTree : public testing::TestWithParam<TreeCase> {};

TEST_P(ParsedTree, ReadsAsAtoms) {
  const ParsedMath parsed = parse_math(GetParam().source);
  // Stops at a failed parse, whose empty tree would only add a second, misleading mismatch.
  ASSERT_TRUE(parsed.ok) << parsed.error.message << " at " << parsed.error.position;
  EXPECT_EQ(atom_text(parsed.atoms), GetParam().tree) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, ParsedTree,
    testing::Values(
        // TeX's classes of typed characters; the minus sign, not the hyphen
        TreeCase{"a+b=c", "ord:a bin:+ ord:b rel:= ord:c"},
        TreeCase{"x-1", "ord:x bin:− ord:1"},
        TreeCase{"f(x), y; z!", "ord:f open:( ord:x close:) punct:, ord:y punct:; ord:z close:!"},
        TreeCase{"  a \n b ", "ord:a ord:b"},
        // scripts, nested, in either order, on nothing, primes
        TreeCase{"x^2", "(ord:x)^(ord:2)"},
        TreeCase{"x_i^2", "(ord:x)_(ord:i)^(ord:2)"},
        TreeCase{"x^2_i", "(ord:x)_(ord:i)^(ord:2)"},
        TreeCase{"e^{x^{2}}", "(ord:e)^((ord:x)^(ord:2))"},
        TreeCase{"^a", "()^(ord:a)"},
        TreeCase{"f''", "(ord:f)^(ord:′ ord:′)"},
        TreeCase{"x^\\alpha", "(ord:x)^(ord:α)"},
        // fractions and roots, arguments as single tokens too
        TreeCase{"\\frac{a}{b}", "frac(ord:a|ord:b)"},
        TreeCase{"\\frac12", "frac(ord:1|ord:2)"},
        TreeCase{"\\dfrac a b", "frac/d(ord:a|ord:b)"},
        TreeCase{"\\tfrac{1}{2}", "frac/t(ord:1|ord:2)"},
        TreeCase{"\\binom{n}{k}", "binom(ord:n|ord:k)"},
        TreeCase{"\\frac{\\frac{1}{x}}{2}", "frac(frac(ord:1|ord:x)|ord:2)"},
        TreeCase{"\\sqrt{x}", "sqrt(ord:x)"},
        TreeCase{"\\sqrt[3]{x+1}", "root(ord:x bin:+ ord:1|ord:3)"},
        // symbols and big operators, limits
        TreeCase{"\\alpha\\leq\\infty", "ord:α rel:≤ ord:∞"},
        TreeCase{"a\\cdot b\\times c\\pm d", "ord:a bin:⋅ ord:b bin:× ord:c bin:± ord:d"},
        TreeCase{"A\\subset B\\cup C", "ord:A rel:⊂ ord:B bin:∪ ord:C"},
        TreeCase{"\\forall x\\exists y", "ord:∀ ord:x ord:∃ ord:y"},
        TreeCase{"\\sum_{i=1}^n i", "(op:∑)_(ord:i rel:= ord:1)^(ord:n) ord:i"},
        TreeCase{"\\int\\limits_0^1", "(op:∫)limits_(ord:0)^(ord:1)"},
        TreeCase{"\\sum\\nolimits_k", "(op:∑)nolimits_(ord:k)"},
        TreeCase{"\\oint", "op:∮"},
        TreeCase{"\\lim_{x\\to 0}", "(op:\"lim\")_(ord:x rel:→ ord:0)"},
        TreeCase{"\\sin x", "op:\"sin\" ord:x"},
        TreeCase{"\\operatorname{tr} A", "op:\"tr\" ord:A"},
        // delimiters that stretch
        TreeCase{"\\left( x \\right)", "left( ord:x right)"},
        TreeCase{"\\left\\{ a \\middle| b \\right.", "left{ ord:a middle| ord:b right."},
        TreeCase{"\\left\\langle v\\right\\rangle", "left⟨ ord:v right⟩"},
        // accents, bars, text, variants, spaces
        TreeCase{"\\hat{x}", "accent0302(ord:x)"},
        TreeCase{"\\vec v", "accent20D7(ord:v)"},
        TreeCase{"\\overline{AB}", "over(ord:A ord:B)"},
        TreeCase{"\\underline{x}", "under(ord:x)"},
        TreeCase{"\\text{se } x", "text:\"se \" ord:x"},
        TreeCase{"\\mathbb{R}", "ord:R/bb"},
        TreeCase{"\\mathrm{d}x", "ord:d/rm ord:x"},
        TreeCase{"\\mathbf{v}_1", "(ord:v/bf)_(ord:1)"},
        TreeCase{"\\mathcal{L}", "ord:L/cal"},
        TreeCase{"\\mathrm{max}", "{ord:m/rm ord:a/rm ord:x/rm}"},
        TreeCase{"a\\,b\\;c\\!d\\quad e", "ord:a space:3 ord:b space:5 ord:c space:-3 ord:d space:18 ord:e"},
        TreeCase{"\\{x\\}", "open:{ ord:x close:}"},
        TreeCase{"\\displaystyle\\frac12 \\textstyle x", "style:D frac(ord:1|ord:2) style:T ord:x"},
        // environments
        TreeCase{"\\begin{matrix}a&b\\\\c&d\\end{matrix}", "matrix[ord:a&ord:b;ord:c&ord:d]"},
        TreeCase{"\\begin{pmatrix}1&0\\\\0&1\\\\\\end{pmatrix}", "pmatrix[ord:1&ord:0;ord:0&ord:1]"},
        TreeCase{"\\begin{bmatrix}a\\\\b&c\\end{bmatrix}", "bmatrix[ord:a&;ord:b&ord:c]"},
        TreeCase{"\\begin{cases}1&x>0\\\\0&\\text{senão}\\end{cases}",
                 "cases[ord:1&ord:x rel:> ord:0;ord:0&text:\"senão\"]"},
        TreeCase{"\\begin{aligned}a&=b\\\\&=c\\end{aligned}", "aligned[ord:a&rel:= ord:b;&rel:= ord:c]"}));

struct ErrorCase {
  const char* source;
  // Counted in bytes from 0, and pointing at the start of what is at fault: in "a+\frac{a}" it is
  // 2, the backslash of \frac.
  std::size_t position;
  const char* message;
};

class ParseError : public testing::TestWithParam<ErrorCase> {};

TEST_P(ParseError, NamesTheByteAndTheFault) {
  const ParsedMath parsed = parse_math(GetParam().source);
  ASSERT_FALSE(parsed.ok) << GetParam().source;
  // Compares position and message together, so rewording a message or moving the place it blames
  // fails the row.
  EXPECT_EQ(parsed.error, (MathError{GetParam().position, GetParam().message})) << GetParam().source;
  // A failed parse hands back no half-built tree that a caller might draw.
  EXPECT_TRUE(parsed.atoms.empty());
}

// What is left open is blamed on its opener: in "\sqrt[3{x}" the command fills bytes 0 to 4 and
// the bracket is byte 5. A repeated script is blamed on the second mark, byte 3 of "x^a^b". A
// wrong \end is blamed on itself: \begin{matrix} takes 14 bytes and the letter a one, which gives
// 15. In "\binom{n}}" the missing argument is reported before the stray brace, so the position is
// that of the command.
INSTANTIATE_TEST_SUITE_P(
    Formulas, ParseError,
    testing::Values(
        ErrorCase{"a+\\frac{a}", 2, "\\frac precisa de dois argumentos"},
        ErrorCase{"\\frac", 0, "\\frac precisa de dois argumentos"},
        ErrorCase{"\\binom{n}}", 0, "\\binom precisa de dois argumentos"},
        ErrorCase{"\\sqrt", 0, "\\sqrt precisa de um argumento"},
        ErrorCase{"\\sqrt[3{x}", 5, "colchete [ sem o ] que o fecha"},
        ErrorCase{"x + \\foo", 4, "comando desconhecido: \\foo"},
        ErrorCase{"{a", 0, "chave { sem a } que a fecha"},
        ErrorCase{"a}", 1, "chave } sem a { que a abre"},
        ErrorCase{"x^", 1, "^ precisa de um expoente"},
        ErrorCase{"x_}", 1, "_ precisa de um índice"},
        ErrorCase{"x^a^b", 3, "dois expoentes seguidos: use chaves, como x^{a^b}"},
        ErrorCase{"x_a_b", 3, "dois índices seguidos: use chaves, como x_{a_b}"},
        ErrorCase{"\\left( x", 0, "\\left sem o \\right que o fecha"},
        ErrorCase{"x \\right)", 2, "\\right sem o \\left que o abre"},
        ErrorCase{"\\left x \\right)", 6, "\\left precisa de um delimitador, como ( ou ["},
        ErrorCase{"a \\middle| b", 2, "\\middle só vale entre \\left e \\right"},
        ErrorCase{"\\begin{matrix} a & b", 0, "ambiente sem o \\end que o fecha"},
        ErrorCase{"\\begin{matrix}a\\end{pmatrix}", 15, "\\end{pmatrix} fecha o ambiente matrix"},
        ErrorCase{"\\begin{tabular}x", 0, "ambiente desconhecido: tabular"},
        ErrorCase{"a & b", 2, "& só vale dentro de um ambiente como matrix"},
        ErrorCase{"a \\\\ b", 2, "\\\\ só vale dentro de um ambiente como matrix"},
        ErrorCase{"x\\limits", 1, "\\limits só vale logo depois de um operador como \\sum"},
        ErrorCase{"\\text x", 0, "\\text precisa de um texto entre chaves"},
        ErrorCase{"50%", 2, "o sinal % precisa de uma barra antes: \\%"},
        ErrorCase{"a\xff", 1, "byte que não é UTF-8 válido"}));

// Hostile formulas end in an error of their own, quickly and without
// exhausting the stack.
TEST(HostileFormula, TenThousandNestedBracesStopAtTheDepthLimit) {
  // The braces balance, so depth is the one thing wrong with the formula.
  const std::string source = std::string(10000, '{') + "x" + std::string(10000, '}');
  const ParsedMath parsed = parse_math(source);
  ASSERT_FALSE(parsed.ok);
  EXPECT_EQ(parsed.error.message, "fórmula aninhada demais: o limite é de 48 níveis");
  // The parser must give up near the first brace past the limit. A position far into the source
  // would mean that it had gone on descending.
  EXPECT_LT(parsed.error.position, 100u);
}

TEST(HostileFormula, NestedFractionsAndRootsAndScriptsStopAtTheDepthLimit) {
  // "\frac\frac" nests through arguments without any brace, so the depth has to be counted for
  // commands as well as for groups.
  for (const std::string unit : {"\\frac{", "\\sqrt{", "x^{", "\\left(", "\\frac\\frac", "\\begin{matrix}"}) {
    std::string source;
    for (int k = 0; k < 10000; ++k) source += unit;
    // Cut to the size limit, or the longer units would be refused for their length instead: 10000
    // times "\begin{matrix}" is 140000 bytes, against a limit of 65536.
    const ParsedMath parsed = parse_math(source.substr(0, kMaxSource));
    ASSERT_FALSE(parsed.ok) << unit;
    EXPECT_EQ(parsed.error.message, "fórmula aninhada demais: o limite é de 48 níveis") << unit;
  }
}

TEST(HostileFormula, AMegabyteIsRefusedAtTheSizeLimit) {
  const ParsedMath parsed = parse_math(std::string(1 << 20, 'x'));
  ASSERT_FALSE(parsed.ok);
  // The position is the limit itself, the offset of the first byte that does not fit.
  EXPECT_EQ(parsed.error, (MathError{kMaxSource, "fórmula longa demais: o limite é de 65536 bytes"}));
}

TEST(HostileFormula, TooManyAtomsStopAtTheAtomLimit) {
  // One letter is one byte and one atom, so the position equals the number of atoms accepted:
  // letters 0 to 4999 fit and the one at 5000 is refused. The 10000 bytes stay well under the size
  // limit, which would otherwise answer first.
  const ParsedMath parsed = parse_math(std::string(kMaxAtoms * 2, 'x'));
  ASSERT_FALSE(parsed.ok);
  EXPECT_EQ(parsed.error, (MathError{kMaxAtoms, "fórmula grande demais: mais de 5000 símbolos"}));
}

TEST(HostileFormula, EveryPrefixOfAFormulaGivesAValue) {
  const std::string formula =
      "\\left( \\sum_{i=1}^{n} \\frac{x_i^2}{\\sqrt[3]{\\sigma^2}} \\right) \\begin{pmatrix} a & \\hat b \\\\ "
      "\\text{c} & d \\end{pmatrix}";
  // Cuts at each byte, from the empty string to the whole formula, so that commands, arguments,
  // delimiters and environments are all broken off midway. The formula is plain ASCII, so no cut
  // splits a character.
  for (std::size_t n = 0; n <= formula.size(); ++n) {
    const ParsedMath parsed = parse_math(formula.substr(0, n));
    if (!parsed.ok) {
      // The position may equal n, the end of the input, but must not lie past it.
      EXPECT_LE(parsed.error.position, n) << formula.substr(0, n);
    }
  }
  // Without this, a mistake in the formula itself would go unnoticed, since the loop accepts
  // errors.
  EXPECT_TRUE(parse_math(formula).ok);
}

}  // namespace
}  // namespace tl::math

namespace tl::math {
namespace {

// Every symbol command is found (the tables are searched by halving, so an
// entry out of order would hide its neighbours).
TEST(SymbolCommands, EachNamesItsCharacterAndClass) {
  // Four groups in turn: symbols, big operators, named functions and accents. The accents are each
  // given an x because they need an argument. A command that the search misses makes the whole
  // parse fail, and the message names it with its position.
  const std::string all =
      "\\Delta \\Gamma \\Lambda \\Leftarrow \\Leftrightarrow \\Longleftarrow \\Longrightarrow \\Omega \\Phi \\Pi "
      "\\Psi \\Re \\Rightarrow \\Sigma \\Theta \\Upsilon \\Vert \\Xi \\aleph \\alpha \\angle \\approx \\ast "
      "\\backslash \\beta \\bot \\bullet \\cap \\cdot \\cdots \\chi \\circ \\colon \\cong \\cup \\ddots \\delta \\div "
      "\\dots \\downarrow \\ell \\emptyset \\epsilon \\equiv \\eta \\exists \\forall \\gamma \\ge \\geq \\gets \\gg "
      "\\hbar \\iff \\imath \\implies \\in \\infty \\iota \\jmath \\kappa \\lambda \\land \\langle \\lbrace \\lceil "
      "\\ldots \\le \\leftarrow \\leftrightarrow \\leq \\lfloor \\ll \\lnot \\longleftarrow \\longmapsto "
      "\\longrightarrow \\lor \\mapsto \\mid \\models \\mp \\mu \\nabla \\ne \\nearrow \\neg \\neq \\ni \\notin \\nu "
      "\\nwarrow \\odot \\omega \\ominus \\oplus \\otimes \\parallel \\partial \\perp \\phi \\pi \\pm \\prec \\prime "
      "\\propto \\psi \\rangle \\rbrace \\rceil \\rfloor \\rho \\rightarrow \\searrow \\setminus \\sigma \\sim "
      "\\simeq \\star \\subset \\subseteq \\succ \\supset \\supseteq \\swarrow \\tau \\theta \\times \\to \\top "
      "\\triangle \\uparrow \\upsilon \\varepsilon \\varnothing \\varphi \\varpi \\varrho \\varsigma \\vartheta "
      "\\vdash \\vdots \\vee \\vert \\wedge \\xi \\zeta "
      "\\bigcap \\bigcup \\bigodot \\bigoplus \\bigotimes \\bigsqcup \\bigvee \\bigwedge \\coprod \\iiint \\iint "
      "\\int \\oint \\prod \\sum "
      "\\Pr \\arccos \\arcsin \\arctan \\arg \\cos \\cosh \\cot \\coth \\csc \\deg \\det \\dim \\exp \\gcd \\hom "
      "\\inf \\ker \\lg \\lim \\liminf \\limsup \\ln \\log \\max \\min \\sec \\sin \\sinh \\sup \\tan \\tanh "
      "\\acute x \\bar x \\breve x \\check x \\ddot x \\dot x \\grave x \\hat x \\tilde x \\vec x \\widehat x "
      "\\widetilde x";
  const ParsedMath parsed = parse_math(all);
  ASSERT_TRUE(parsed.ok) << parsed.error.message << " at " << parsed.error.position;
  // The terms follow the four groups and add up to 206. An accent holds its x inside itself, so
  // the pair counts once. A command added to the string must be added to its term here.
  EXPECT_EQ(parsed.atoms.size(), 147u + 15u + 32u + 12u);  // one atom each
}

}  // namespace
}  // namespace tl::math
