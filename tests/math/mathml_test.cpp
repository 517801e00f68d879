/*
 * Checks the exact MathML text that formula_mathml returns for a TeX source and a display flag.
 * Tables of cases drive one parameterised test, which takes off the opening tags and the
 * annotation and compares only what lies between. Two plain tests compare whole outputs instead,
 * one for a formula that parses and one for an error. Comparison is character by character, so the
 * order of attributes, the entities and the spaces inside them all count.
 */
#include "math/mathml.h"

#include <gtest/gtest.h>

namespace tl::math {
namespace {

// The strings are literals, so the pointers stay good for as long as gtest keeps its copies of the
// cases.
struct MathmlCase {
  // Bare TeX without dollar signs; the backslash is doubled for C++ only, and the converter sees
  // one.
  const char* source;
  // The expected opening tag is derived from this flag too, so a case cannot ask for one mode and
  // expect the other.
  bool display;
  // Holds a single root element: MathML takes the first child of semantics as the formula, so
  // several atoms come wrapped in one mrow.
  const char* body;  // between <semantics> and <annotation>
};

class Mathml : public testing::TestWithParam<MathmlCase> {};

TEST_P(Mathml, WritesTheAtomsAsElements) {
  const std::string out = formula_mathml(GetParam().source, GetParam().display);
  const std::string open = GetParam().display ? "<math display=\"block\"><semantics>" : "<math><semantics>";
  // Stops here on a mismatch, because the cut below starts at open.size() and substr throws when
  // that lies past the end.
  ASSERT_TRUE(out.starts_with(open)) << out;
  // Sought without its closing bracket, as the tag carries an encoding attribute.
  const std::size_t annotation = out.find("<annotation");
  ASSERT_NE(annotation, std::string::npos) << out;
  // For inline "x^2" the opening is 17 characters long and the annotation starts at 50, so the 33
  // characters from 17 on are the body.
  EXPECT_EQ(out.substr(open.size(), annotation - open.size()), GetParam().body) << GetParam().source;
}

// Several cases work as pairs: in display mode the sum sets its limits under and over while the
// integral keeps them at its side, until \limits moves them and turns movablelimits off.
INSTANTIATE_TEST_SUITE_P(
    Formulas, Mathml,
    testing::Values(
        MathmlCase{"\\frac{a}{b}", true, "<mfrac><mi>a</mi><mi>b</mi></mfrac>"},
        MathmlCase{"x^2", false, "<msup><mi>x</mi><mn>2</mn></msup>"},
        MathmlCase{"x_i^2", false, "<msubsup><mi>x</mi><mi>i</mi><mn>2</mn></msubsup>"},
        MathmlCase{"a+3.14", false, "<mrow><mi>a</mi><mo>+</mo><mn>3.14</mn></mrow>"},
        MathmlCase{"a<b", false, "<mrow><mi>a</mi><mo>&lt;</mo><mi>b</mi></mrow>"},
        MathmlCase{"\\sum_{i=1}^n", true,
                   "<munderover><mo largeop=\"true\">∑</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow>"
                   "<mi>n</mi></munderover>"},
        MathmlCase{"\\int_0^1", true, "<msubsup><mo largeop=\"true\">∫</mo><mn>0</mn><mn>1</mn></msubsup>"},
        MathmlCase{"\\int\\limits_0^1", true,
                   "<munderover><mo largeop=\"true\" movablelimits=\"false\">∫</mo><mn>0</mn><mn>1</mn></munderover>"},
        MathmlCase{"\\lim_{n}", true, "<mrow><munder><mi>lim</mi><mi>n</mi></munder><mo>&#x2061;</mo></mrow>"},
        MathmlCase{"\\sin x", false, "<mrow><mi>sin</mi><mo>&#x2061;</mo><mspace width=\"0.1667em\"/><mi>x</mi></mrow>"},
        MathmlCase{"\\sqrt{x}", false, "<msqrt><mi>x</mi></msqrt>"},
        MathmlCase{"\\sqrt[3]{x}", false, "<mroot><mi>x</mi><mn>3</mn></mroot>"},
        MathmlCase{"\\binom{n}{k}", false,
                   "<mrow><mo fence=\"true\" stretchy=\"true\" form=\"prefix\">(</mo><mfrac linethickness=\"0\"><mi>n</mi>"
                   "<mi>k</mi></mfrac><mo fence=\"true\" stretchy=\"true\" form=\"postfix\">)</mo></mrow>"},
        MathmlCase{"\\left( x \\middle| y \\right]", false,
                   "<mrow><mo fence=\"true\" stretchy=\"true\" form=\"prefix\">(</mo><mi>x</mi><mo stretchy=\"true\" "
                   "lspace=\"0.05em\" rspace=\"0.05em\">|</mo><mi>y</mi><mo fence=\"true\" stretchy=\"true\" "
                   "form=\"postfix\">]</mo></mrow>"},
        MathmlCase{"\\hat x", false, "<mover accent=\"true\"><mi>x</mi><mo stretchy=\"false\">^</mo></mover>"},
        MathmlCase{"\\overline{z}", false, "<mrow style=\"border-top:0.06em solid;padding-top:0.1em\"><mi>z</mi></mrow>"},
        MathmlCase{"\\underline{z}", false, "<munder accentunder=\"true\"><mi>z</mi><mo stretchy=\"true\">&#x332;</mo></munder>"},
        MathmlCase{"\\begin{aligned}a&=b\\end{aligned}", true,
                   "<mtable columnalign=\"right left right left right left\" displaystyle=\"true\"><mtr><mtd style=\"padding:0.15em "
                   "0\"><mi>a</mi></mtd><mtd style=\"padding:0.15em 0\"><mo>=</mo><mi>b</mi></mtd></mtr></mtable>"},
        MathmlCase{"\\mathbb{R}\\mathrm{d}", false,
                   "<mrow><mi>ℝ</mi><mi mathvariant=\"normal\">d</mi></mrow>"},
        MathmlCase{"\\text{se }a", false, "<mrow><mtext>se </mtext><mi>a</mi></mrow>"},
        MathmlCase{"a\\,b", false, "<mrow><mi>a</mi><mspace width=\"0.1667em\"/><mi>b</mi></mrow>"},
        MathmlCase{"\\begin{pmatrix}a&b\\\\c&d\\end{pmatrix}", true,
                   "<mrow><mo fence=\"true\" stretchy=\"true\" form=\"prefix\">(</mo><mtable><mtr><mtd><mi>a</mi></mtd>"
                   "<mtd><mi>b</mi></mtd></mtr><mtr><mtd><mi>c</mi></mtd><mtd><mi>d</mi></mtd></mtr></mtable>"
                   "<mo fence=\"true\" stretchy=\"true\" form=\"postfix\">)</mo></mrow>"},
        MathmlCase{"\\begin{cases}1&x\\end{cases}", true,
                   "<mrow><mo fence=\"true\" stretchy=\"true\" form=\"prefix\">{</mo><mtable columnalign=\"left left\">"
                   "<mtr><mtd><mn>1</mn></mtd><mtd><mi>x</mi></mtd></mtr></mtable></mrow>"}));

// The source passes through the escaping twice, once as an operator in the body and once as
// annotation text, and both places must show the entity.
TEST(MathmlSource, TheSourceIsKeptAsAnAnnotationEscaped) {
  EXPECT_EQ(formula_mathml("a<b", false),
            "<math><semantics><mrow><mi>a</mi><mo>&lt;</mo><mi>b</mi></mrow>"
            "<annotation encoding=\"application/x-tex\">a&lt;b</annotation></semantics></math>");
}

// An error has neither semantics nor annotation, so it cannot go through the table, whose test
// insists on both. The display attribute stays, and the whole source is shown, not just the part
// that failed.
TEST(MathmlSource, AnErrorShowsTheSourceWithTheMessage) {
  EXPECT_EQ(formula_mathml("\\frac{a}", true),
            "<math display=\"block\"><merror title=\"\\frac precisa de dois argumentos\"><mtext>\\frac{a}</mtext>"
            "</merror></math>");
}

}  // namespace
}  // namespace tl::math

namespace tl::math {
namespace {

// A second set of cases for the same fixture. The prefix must differ from Formulas, since gtest
// builds the test names from the prefix, the suite and an index.
INSTANTIATE_TEST_SUITE_P(
    Spacing, Mathml,
    testing::Values(
        // Primes follow the letter, as the font raises them itself.
        MathmlCase{"f'", false, "<mrow><mi>f</mi><mo lspace=\"0em\" rspace=\"0em\">′</mo></mrow>"},
        MathmlCase{"f_1''", false,
                   "<mrow><msub><mi>f</mi><mn>1</mn></msub><mo lspace=\"0em\" rspace=\"0em\">′′</mo></mrow>"},
        // A bar typed as an ordinary symbol neither stretches nor spaces.
        MathmlCase{"|x|", false,
                   "<mrow><mo lspace=\"0em\" rspace=\"0em\" stretchy=\"false\">|</mo><mi>x</mi><mo lspace=\"0em\" "
                   "rspace=\"0em\" stretchy=\"false\">|</mo></mrow>"},
        // A named operator before a letter keeps TeX's thin space; before a parenthesis, none.
        MathmlCase{"\\det A", false,
                   "<mrow><mi>det</mi><mo>&#x2061;</mo><mspace width=\"0.1667em\"/><mi>A</mi></mrow>"},
        MathmlCase{"a\\displaystyle b", false,
                   "<mrow><mi>a</mi><mstyle displaystyle=\"true\" scriptlevel=\"0\"><mi>b</mi></mstyle></mrow>"},
        MathmlCase{"\\sin(x)", false,
                   "<mrow><mi>sin</mi><mo>&#x2061;</mo><mo stretchy=\"false\">(</mo><mi>x</mi><mo "
                   "stretchy=\"false\">)</mo></mrow>"}));

}  // namespace
}  // namespace tl::math
