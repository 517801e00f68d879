/*
 * Checks the decoding of single character references and the lookup of entity names. Each RefCase
 * pairs a reference with the UTF-8 text it must give; input that is no reference has to come back
 * unchanged.
 */
#include "preview/blocks/char_refs.h"

#include <gtest/gtest.h>

#include <string>

#include "preview/blocks/html_entities.h"

namespace tl::test {
namespace {

struct RefCase {
  std::string ref;
  std::string text;
};

class DecodeCharRef : public testing::TestWithParam<RefCase> {};

TEST_P(DecodeCharRef, GivesTheCharacters) {
  CharRefScratch scratch;
  // The instantiation gives no names, so the tests are just numbered; the added reference tells
  // which one failed.
  EXPECT_EQ(decode_char_ref(GetParam().ref, scratch), GetParam().text) << GetParam().ref;
}

// The hexadecimal rows straddle the UTF-8 length steps: 7f takes one byte, 80 two, 800 three and
// 10000 four. Seven decimal or six hexadecimal digits are the most accepted, leading zeros
// included, so &#0000065; is A but &#12345678; stays literal.
INSTANTIATE_TEST_SUITE_P(
    All, DecodeCharRef,
    testing::Values(RefCase{"&amp;", "&"}, RefCase{"&AMP;", "&"}, RefCase{"&quot;", "\""},
                    RefCase{"&nbsp;", "\u00A0"}, RefCase{"&NewLine;", "\n"}, RefCase{"&Afr;", "\U0001D504"},
                    RefCase{"&zwnj;", "\u200C"}, RefCase{"&AElig;", "\u00C6"},
                    RefCase{"&#65;", "A"}, RefCase{"&#0000065;", "A"}, RefCase{"&#x7f;", "\x7f"},
                    RefCase{"&#x80;", "\u0080"}, RefCase{"&#x7FF;", "\u07FF"}, RefCase{"&#x800;", "\u0800"},
                    RefCase{"&#xFFFF;", "\uFFFF"}, RefCase{"&#x10000;", "\U00010000"},
                    RefCase{"&#x10FFFF;", "\U0010FFFF"}, RefCase{"&#0;", "\uFFFD"}, RefCase{"&#x0;", "\uFFFD"},
                    RefCase{"&#xDFFF;", "\uFFFD"}, RefCase{"&#x110000;", "\uFFFD"},
                    RefCase{"&#9999999;", "\uFFFD"},
                    // Not references: they stand for themselves.
                    RefCase{"&bogus;", "&bogus;"}, RefCase{"&amp", "&amp"}, RefCase{"&;", "&;"},
                    RefCase{"&#;", "&#;"}, RefCase{"&#x;", "&#x;"}, RefCase{"&#12345678;", "&#12345678;"},
                    RefCase{"&#x1234567;", "&#x1234567;"}, RefCase{"&#1a;", "&#1a;"},
                    RefCase{"&#xg;", "&#xg;"}, RefCase{"amp;", "amp;"}));

// Names go in without ampersand and semicolon. The first two stand at the ends of the byte order,
// where a wrong search bound would show.
TEST(LookupEntity, FindsFirstAndLastNamesAndIsCaseSensitive) {
  EXPECT_EQ(lookup_entity("AElig"), "\u00C6");
  EXPECT_EQ(lookup_entity("zwnj"), "\u200C");
  EXPECT_EQ(lookup_entity("Aelig"), std::nullopt);
  EXPECT_EQ(lookup_entity("amp;"), std::nullopt);
  EXPECT_EQ(lookup_entity(""), std::nullopt);
}

}  // namespace
}  // namespace tl::test
