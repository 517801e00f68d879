// The look for link reference definitions must never miss a label a stretch
// defines (a missed one would leave references elsewhere stale), and must
// say when it cannot read one.
#include "preview/blocks/link_definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tl::test {
namespace {

// The expected labels are folded, sorted and without duplicates: "[b]" before "[a]" gives {"a",
// "b"}. A label defined twice is listed once and sets repeated, even when the two differ in case.
struct FindCase {
  const char* name;
  std::string text;
  std::vector<std::string> labels;
  bool unreadable;
  bool repeated;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FindCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindDefinitions : public testing::TestWithParam<FindCase> {};

TEST_P(FindDefinitions, FindsEveryLabelFolded) {
  const FindCase& c = GetParam();
  const LinkDefinitions found = find_link_definitions(c.text);
  EXPECT_EQ(found.labels, c.labels);
  EXPECT_EQ(found.unreadable, c.unreadable);
  EXPECT_EQ(found.repeated, c.repeated);
}

// Reporting too much is accepted, missing a label is not: "texto [x]: ..." defines nothing in
// Markdown, yet x is listed. Where "]:" appears but the label has no opening bracket, a non-ASCII
// letter or an escape, no label is given and unreadable is set instead. An empty label sets
// neither.
INSTANTIATE_TEST_SUITE_P(
    Texts, FindDefinitions,
    testing::Values(FindCase{"None", "Texto com [x] e [y][z].\n", {}, false, false},
                    FindCase{"OneFolded", "[Foo  Bar]: /u\n", {"foo bar"}, false, false},
                    FindCase{"LabelOverTwoLines", "[Foo\nBar]: /u\n", {"foo bar"}, false, false},
                    FindCase{"InAQuoteAndAList", "> [x]: /u\n\n- [y]: /v\n", {"x", "y"}, false, false},
                    FindCase{"SeveralInOneParagraph", "[b]: /u\n[a]:\n/v \"t\"\n", {"a", "b"}, false, false},
                    FindCase{"AfterText", "texto [x]: não é uma\n", {"x"}, false, false},
                    FindCase{"Twice", "[x]: /u\n\n[X]: /v\n", {"x"}, false, true},
                    FindCase{"NoOpeningBracket", "texto ]: /u\n", {}, true, false},
                    FindCase{"NotAscii", "[ação]: /u\n", {}, true, false},
                    FindCase{"EscapedBracket", "[a\\[b]: /u\n", {}, true, false},
                    FindCase{"EmptyLabel", "[]: /u\n", {}, false, false}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

struct ReferCase {
  const char* name;
  std::string text;
  std::string label;  // folded
  bool may_refer;
};

void PrintTo(const ReferCase& c, std::ostream* os) { *os << c.name; }

class MayReferTo : public testing::TestWithParam<ReferCase> {};

// The answer may be true without a real reference, but a false one has to be certain.
TEST_P(MayReferTo, NeverMissesAReference) {
  const ReferCase& c = GetParam();
  EXPECT_EQ(may_refer_to(c.text, c.label), c.may_refer);
}

// "ß" folds to "ss" in Unicode, so "[Straße]" could match "strasse" and the answer has to be true.
// Words in separate brackets are not joined: "[foo] [bar]" is no reference to "foo bar".
INSTANTIATE_TEST_SUITE_P(
    Texts, MayReferTo,
    testing::Values(ReferCase{"Shortcut", "um [foo] aqui", "foo", true},
                    ReferCase{"OtherCaseAndSpaces", "um [ Foo\n   BAR ] aqui", "foo bar", true},
                    ReferCase{"FullReference", "um [texto][Foo] aqui", "foo", true},
                    ReferCase{"AnotherLabel", "um [bar] aqui", "foo", false},
                    ReferCase{"NoBracket", "um foo aqui", "foo", false},
                    ReferCase{"WordsApart", "um [foo] [bar]", "foo bar", false},
                    ReferCase{"UnicodeFoldingMayMatch", "um [Straße]", "strasse", true}),
    [](const testing::TestParamInfo<ReferCase>& info) { return std::string(info.param.name); });

// Tabs and newlines count as spaces, runs of them shrink to one, and those at either end go, so a
// label of nothing but whitespace folds to an empty one.
TEST(FoldLabel, LowerCaseWithOneSpaceBetweenWords) {
  EXPECT_EQ(fold_label("  Foo \t\n Bar  "), "foo bar");
  EXPECT_EQ(fold_label("x"), "x");
  EXPECT_EQ(fold_label(" \n "), "");
}

}  // namespace
}  // namespace tl::test
