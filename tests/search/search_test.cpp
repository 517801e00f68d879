/*
 * Tests literal and regular-expression searching and replacing, with the expected results written
 * out as tables of cases. For finding, unmark turns a marked text into plain text and byte ranges,
 * and find_all must return exactly those ranges. The later tests build on that: find_slice, called
 * again from each slice's next, must add up to what find_all gives, and replace_all must agree
 * with replace_matches run over the matches of find_all. Replacements come back as a batch of
 * edits, which applied plays over the old text so that results can be compared as text.
 */
#include "search/search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <tuple>
#include <vector>

namespace tl::test {
namespace {

using search::Match;
using search::Searcher;
using search::SearchOptions;

// A text with its expected matches between « and »: "«ação» e «AÇÃO»".
struct Marked {
  std::string text;
  std::vector<Match> matches;
};

// Copies the text byte by byte, leaving the marks out and noting where they stood. Offsets count
// bytes of the text without marks: "a «é» b" gives "a é b" and the match [2, 4), since é takes two
// bytes. The marks do not nest, as a second « before the » would overwrite begin.
Marked unmark(std::string_view marked) {
  static const std::string open = "«", close = "»";
  Marked m;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < marked.size();) {
    // The whole mark has to be compared, because in UTF-8 « is C2 AB and » is C2 BB, so the first
    // byte does not tell them apart. Near the end substr returns fewer bytes, which simply compare
    // unequal.
    if (marked.substr(i, open.size()) == open) {
      // Taken from the size of the text built so far, not from i, which also counts the marks
      // already passed.
      begin = m.text.size();
      i += open.size();
    } else if (marked.substr(i, close.size()) == close) {
      m.matches.push_back({ByteOffset{begin}, ByteOffset{m.text.size()}});
      i += close.size();
    } else {
      m.text += marked[i++];
    }
  }
  return m;
}

}  // namespace
}  // namespace tl::test
namespace tl {
// gtest finds PrintTo through the namespace of the argument's type, so it stands in tl and not in
// the unnamed test namespace. The range is printed half-open, with the end outside it.
void PrintTo(const ByteRange& m, std::ostream* os) { *os << "[" << m.begin.value << ", " << m.end.value << ")"; }
}  // namespace tl
namespace tl::test {
namespace {

// With no option set, case and accents are both ignored; the options below each make the search
// stricter or change how the query is read.
constexpr SearchOptions kLoose{};
constexpr SearchOptions kCase{.match_case = true};
constexpr SearchOptions kAccents{.match_accents = true};
constexpr SearchOptions kExact{.match_case = true, .match_accents = true};
constexpr SearchOptions kWord{.whole_word = true};
constexpr SearchOptions kRegex{.regex = true};
constexpr SearchOptions kRegexCase{.match_case = true, .regex = true};
constexpr SearchOptions kRegexWord{.whole_word = true, .regex = true};

// One row of a find table. The name becomes part of the gtest test name, so it must be unique
// within its suite and hold only letters and digits.
struct FindCase {
  const char* name;
  const char* query;
  SearchOptions options;
  // The text to search, with « » around each match expected; a text without marks expects no match
  // at all.
  const char* marked;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindTest : public testing::TestWithParam<FindCase> {};
// The vectors are compared whole, so a missing match, an extra one or a different order fails. The
// query must also be accepted without error, even where nothing is to be found.
TEST_P(FindTest, FindsTheMarkedMatches) {
  const Marked m = unmark(GetParam().marked);
  Searcher searcher(GetParam().query, GetParam().options);
  EXPECT_FALSE(searcher.error());
  EXPECT_EQ(searcher.find_all(m.text), m.matches) << "in: " << m.text;
}

// "e" + U+0301 is é written decomposed; "ç" below is precomposed.
#define DECOMPOSED_E "e\xCC\x81"

// A match takes a letter together with its combining marks: for "cafe" the decomposed form matches
// as all six bytes, 63 61 66 65 CC 81. When accents count, a plain "e" may therefore not match the
// front of a decomposed é, while the two spellings of é stay equal. U+212A, the Kelvin sign, is
// canonically equivalent to K, so even an exact search accepts it.
INSTANTIATE_TEST_SUITE_P(
    Accents, FindTest,
    testing::Values(FindCase{"PlainFindsAccented", "acao", kLoose, "«ação», «AÇÃO» e «acao»"},
                    FindCase{"AccentedFindsPlain", "ação", kLoose, "«acao» «Ação»"},
                    FindCase{"LetterFindsAccentedLetter", "e", kLoose, "«é» «ê» «E»"},
                    FindCase{"FindsDecomposed", "cafe", kLoose, "«café» e «caf" DECOMPOSED_E "» frio"},
                    FindCase{"DecomposedQueryFindsPrecomposed", "caf" DECOMPOSED_E, kLoose, "«café»"},
                    FindCase{"AccentsKeptRefusePlain", "cafe", kAccents, "café «cafe» caf" DECOMPOSED_E},
                    FindCase{"AccentsKeptMatchBothForms", "café", kAccents, "«café» «caf" DECOMPOSED_E "» cafe"},
                    FindCase{"ExactRefusesAMarkAfter", "cafe", kExact, "caf" DECOMPOSED_E " «cafe»"},
                    FindCase{"ExactNonAsciiMatchesBothForms", "café", kExact, "«café» «caf" DECOMPOSED_E "» Café"},
                    FindCase{"LetterNeverHalfOfAccented", "e", kAccents, "é «e»"},
                    // Exact searches look for the query's plain letters first.
                    FindCase{"ExactMixedForms", "coração", kExact,
                             "«coração» «corac\u0327a\u0303o» «coraça\u0303o» coracao Coração"},
                    FindCase{"ExactPlainLettersInsideTheQuery", "ção de", kExact,
                             "«ção de»z «c\u0327a\u0303o de» cao de ca\u0303o de"},
                    FindCase{"ExactKelvinSignIsK", "Kelvín", kExact, "«\u212Aelvín» «Kelvi\u0301n» Kelvin"},
                    FindCase{"ExactPlainLettersRefuseAMarkAfter", "coração", kExact, "coração\u0301 «coração»"}),
    [](const auto& info) { return std::string(info.param.name); });

// Folding can change the length: ß folds to "ss" and the ligature ﬁ to "fi", so a match may have
// another number of bytes than the query. A match may not cover part of a character, which is why
// "s" does not find half of ß. Keeping case does not keep accents: under kCase "Ação" still finds
// "Acao".
INSTANTIATE_TEST_SUITE_P(
    Case, FindTest,
    testing::Values(FindCase{"SharpSFindsDoubleS", "strasse", kLoose, "«Straße» «STRASSE»"},
                    FindCase{"DoubleSFindsSharpS", "ß", kLoose, "«ss» «ß» «SS»"},
                    FindCase{"HalfASharpSIsNoMatch", "s", kLoose, "ß «s»"},
                    FindCase{"LigatureFoldsToLetters", "fi", kLoose, "«ﬁ»m «FI»"},
                    FindCase{"FinalSigma", "ΟΔΟΣ", kLoose, "«οδος» «ΟΔΟΣ» «οδοσ»"},
                    FindCase{"CaseKeptRefusesOtherCase", "Ação", kCase, "ação «Ação» «Acao»"},
                    FindCase{"ExactAscii", "Ana", kExact, "ana «Ana» ANA"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty query is no error and finds nothing. Matches never overlap, and the search goes on from
// the end of the last one: "aa" in "aaaaa" gives [0, 2) and [2, 4), and the last a is left over.
// Bytes that are not valid UTF-8 do not stop the search or shift the offsets: the b after FF is
// found at [2, 3).
INSTANTIATE_TEST_SUITE_P(
    Edges, FindTest,
    testing::Values(FindCase{"EmptyQuery", "", kLoose, "nada aqui"}, FindCase{"EmptyText", "a", kLoose, ""},
                    FindCase{"QueryLongerThanText", "casamento", kLoose, "casa"},
                    FindCase{"AtStartAndEnd", "ab", kLoose, "«ab» x «ab»"},
                    FindCase{"OverlappingTakesFirst", "aa", kLoose, "«aa»«aa»a"},
                    FindCase{"ExactOverlapping", "aa", kExact, "«aa»«aa»a"},
                    FindCase{"InvalidUtf8InText", "b", kLoose, "a\xff«b»\xc3"},
                    FindCase{"MultiByteAtEnd", "ção", kLoose, "na«ção»"}),
    [](const auto& info) { return std::string(info.param.name); });

// Letters and their combining marks continue a word; the hyphen, the apostrophe and also the
// underscore end it, unlike in the usual \b of regular expressions. A refused candidate must not
// end the search: in "abab ab" both [0, 2) and [2, 4) touch another letter, and [5, 7) is the
// match.
INSTANTIATE_TEST_SUITE_P(
    WholeWord, FindTest,
    testing::Values(FindCase{"InsideWordRefused", "casa", kWord, "casamento «casa» acasalar"},
                    FindCase{"Punctuation", "casa", kWord, "«casa», («casa»). «casa»!"},
                    FindCase{"Hyphenated", "bem", kWord, "«bem»-vindo também"},
                    FindCase{"Apostrophe", "agua", kWord, "d'«água» «agua» aguas"},
                    FindCase{"Underscore", "casa", kWord, "_«casa»_"},
                    FindCase{"AccentedLetterIsPartOfWord", "cafe", kWord, "cafeé «café»"},
                    FindCase{"MarkIsPartOfWord", "caf", kWord, "caf" DECOMPOSED_E " «caf»"},
                    FindCase{"NextCandidateAfterRefused", "ab", kWord, "abab «ab»"}),
    [](const auto& info) { return std::string(info.param.name); });

// A match is the whole expression's match, not its first group, so "(\w+)@" includes the @. Empty
// matches are dropped: "a*" in "baaba" gives only [1, 3) and [4, 5). The anchor ^ holds after each
// line break as well as at the start of the text.
INSTANTIATE_TEST_SUITE_P(
    Regex, FindTest,
    testing::Values(FindCase{"Groups", "(\\w+)@", kRegex, "«ana@» x «Bia@»"},
                    FindCase{"CaseIgnored", "ação", kRegex, "«AÇÃO» «ação»"},
                    FindCase{"CaseKept", "ação", kRegexCase, "AÇÃO «ação»"},
                    FindCase{"UnicodeWordClass", "\\w+", kRegex, "«ação» «é»"},
                    FindCase{"EmptyMatchesPassedOver", "a*", kRegex, "b«aa»b«a»"},
                    FindCase{"LineAnchors", "^#", kRegex, "«#» a\n«#» b #"},
                    FindCase{"WholeWord", "ca.a", kRegexWord, "casamento «casa» «cama»"}),
    [](const auto& info) { return std::string(info.param.name); });

// The position in the message counts characters, not bytes: "(ação" is seven bytes long, but the
// missing parenthesis is reported at character 5.
TEST(RegexErrors, InvalidExpressionsSayWhyInPortuguese) {
  struct Case {
    const char* pattern;
    const char* message;
  };
  for (const Case& c : {Case{"(ação", "Expressão regular inválida: falta fechar um parêntese (caractere 5)"},
                        Case{"[a-", "Expressão regular inválida: falta fechar um colchete (caractere 3)"},
                        Case{"a)", "Expressão regular inválida: parêntese fechado sem ter sido aberto (caractere 2)"},
                        Case{"*a", "Expressão regular inválida: repetição sem nada para repetir (caractere 1)"},
                        Case{"a\\", "Expressão regular inválida: barra invertida no fim (caractere 2)"}}) {
    Searcher searcher(c.pattern, kRegex);
    // An ASSERT, because the next line dereferences the error.
    ASSERT_TRUE(searcher.error()) << c.pattern;
    EXPECT_EQ(*searcher.error(), c.message);
    // The text holds "a)", "[a-" and "*a" as plain text, so a searcher that fell back to a literal
    // search on a bad expression would find something here.
    EXPECT_TRUE(searcher.find_all("ação a) [a- *a").empty());
  }
}

// The nested repeats can split the run of 40 letters in 2^39 ways, and each fails at the b, so
// plain backtracking would not finish in useful time. The search has to give up with an error
// instead.
TEST(RegexErrors, CatastrophicPatternStopsWithAMessage) {
  Searcher searcher("(a+)+$", kRegexCase);
  const std::string text = std::string(40, 'a') + "b";
  const search::Slice slice = searcher.find_slice(text, ByteOffset{0}, text.size());
  // A slice that fails also counts as done; otherwise a caller looping until done would run into
  // the same costly match again.
  EXPECT_TRUE(slice.done);
  ASSERT_TRUE(slice.error);
  EXPECT_EQ(*slice.error, "A expressão regular é custosa demais para este texto");
}

// A long text searched in small slices finds what one pass finds, also
// when a match or a letter's accent straddles the end of a slice.
TEST(Slices, SmallSlicesFindWhatOnePassFinds) {
  // Mixes composed, decomposed, unaccented and ligature spellings, so that slice ends fall inside
  // all of them.
  std::string text;
  for (int i = 0; i < 300; ++i) text += i % 3 ? "Ação e caf" DECOMPOSED_E " " : "acao, ﬁm; ";
  // The text ends in "caf", the beginning of "cafe", so a match that has started is cut off by the
  // end of the text itself.
  text += "a\u0327a\u0303o e caf";
  for (SearchOptions options : {kLoose, kExact, kAccents, kRegex, kWord}) {
    for (const char* query : {"acao", "cafe", "café", "fim", "a", "\\w+o", "ção e caf", "Ação e"}) {
      Searcher whole(query, options);
      const std::vector<Match> expected = whole.find_all(text);
      // Lengths of 1 and 3 bytes are shorter than most of the queries, and a length of 1 also ends
      // inside multi-byte characters.
      for (std::size_t length : {1u, 3u, 7u, 64u}) {
        Searcher sliced(query, options);
        std::vector<Match> got;
        ByteOffset at{0};
        // The guard only keeps a faulty search from looping for ever: the text has 4413 bytes, so
        // advancing by a single byte each time stays far below 100000 rounds.
        for (int guard = 0; guard < 100000; ++guard) {
          search::Slice slice = sliced.find_slice(text, at, length);
          got.insert(got.end(), slice.matches.begin(), slice.matches.end());
          if (slice.done) break;
          // Each slice must move forward, and the next one starts at slice.next, not at at +
          // length, since only the searcher knows where it can resume without losing or repeating
          // a match.
          ASSERT_GT(slice.next, at);
          at = slice.next;
        }
        EXPECT_EQ(got, expected) << query << " in slices of " << length;
      }
    }
  }
}

// One row of a replace table, with the text expected afterwards and the number of matches
// replaced.
struct ReplaceCase {
  const char* name;
  const char* query;
  SearchOptions options;
  const char* replacement;
  const char* text;
  const char* expected;
  std::size_t count;
};
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

// The text as the batch leaves it.
std::string applied(std::string_view text, const EditBatch& batch) {
  std::string out;
  // kept is how far the old text has been used, and read how far the inserted text has. Piece
  // positions refer to the old text and must be in ascending order without overlap, or p.pos -
  // kept would wrap around. For "bab", a piece at 1 that removes 1 byte and inserts "$1" gives
  // "b", "$1" and then the rest, "b".
  std::size_t kept = 0, read = 0;
  for (const EditBatch::Piece& p : batch.pieces) {
    out.append(text.substr(kept, p.pos - kept));
    // The replacements lie one after another in a single string without separators, so each
    // piece's length is the only thing that divides them.
    out.append(batch.inserted.substr(read, p.inserted));
    read += p.inserted;
    kept = p.pos + p.removed;
  }
  // The text after the last piece, or the whole text when there are no pieces.
  out.append(text.substr(kept));
  return out;
}

class ReplaceTest : public testing::TestWithParam<ReplaceCase> {};
// The searcher that found the matches is also passed to replace_matches, since filling in $1 or
// ${n} needs the groups of its expression.
TEST_P(ReplaceTest, ReplacesEveryMatch) {
  const ReplaceCase& c = GetParam();
  Searcher searcher(c.query, c.options);
  const std::vector<Match> matches = searcher.find_all(c.text);
  const search::Replaced replaced = search::replace_matches(c.text, matches, searcher, c.replacement);
  EXPECT_EQ(applied(c.text, replaced.batch), c.expected);
  EXPECT_EQ(replaced.count, c.count);
}
// References with $ work only in regex searches; otherwise "$1" is inserted as it stands. In
// BracedAndNamed, "12" has n = 1 and group 2 = 2, so "${2}${n}$$" gives "21$", with $$ for one
// dollar sign. A group that took no part in the match gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Replace, ReplaceTest,
    testing::Values(ReplaceCase{"Plain", "joao", kLoose, "João", "joão e JOAO e joana", "João e João e joana", 2},
                    ReplaceCase{"DollarIsLiteralWithoutRegex", "a", kLoose, "$1", "bab", "b$1b", 1},
                    ReplaceCase{"Groups", "(\\w+)@(\\w+)", kRegex, "$2 de $1", "ana@casa", "casa de ana", 1},
                    ReplaceCase{"BracedAndNamed", "(?<n>\\d)(\\d)", kRegex, "${2}${n}$$", "12 34", "21$ 43$", 2},
                    ReplaceCase{"WholeMatch", "ção", kRegex, "[$0]", "ação", "a[ção]", 1},
                    ReplaceCase{"MissingGroupIsEmpty", "(a)|(b)", kRegex, "<$2>", "ab", "<><b>", 2},
                    ReplaceCase{"DecomposedReplacedWhole", "cafe", kLoose, "chá", "caf" DECOMPOSED_E "!", "chá!", 1},
                    ReplaceCase{"EmptyReplacementDeletes", "x", kLoose, "", "axbxc", "abc", 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl::test

namespace tl::test {
namespace {

// Replacing all in one pass gives what finding every match and filling each
// one's replacement in from a match of its own gave, pattern by pattern.
struct PassCase {
  const char* name;
  const char* query;
  SearchOptions options;
  const char* replacement;
  const char* text;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// The text as a pass of replace_all leaves it.
std::string replaced_text(std::string_view text, const search::ReplacedAll& done) {
  return done.whole_text ? *done.whole_text : applied(text, done.replaced.batch);
}

class OnePassTest : public testing::TestWithParam<PassCase> {};
// Each way gets a searcher of its own, so that nothing one keeps between calls can affect the
// other.
TEST_P(OnePassTest, ReplacesAsMatchByMatchDid) {
  const PassCase& c = GetParam();
  Searcher by_match(c.query, c.options);
  const search::Replaced expected =
      search::replace_matches(c.text, by_match.find_all(c.text), by_match, c.replacement);
  Searcher one_pass(c.query, c.options);
  const search::ReplacedAll got = one_pass.replace_all(c.text, c.replacement, {});
  EXPECT_FALSE(got.stopped);
  EXPECT_FALSE(got.error);
  EXPECT_FALSE(got.whole_text) << "a few pieces stay pieces";
  EXPECT_EQ(replaced_text(c.text, got), applied(c.text, expected.batch));
  // Different pieces can produce the same text, so the pieces are compared too, not only the
  // result.
  EXPECT_EQ(got.replaced.batch.pieces, expected.batch.pieces);
  EXPECT_EQ(got.replaced.count, expected.count);
}
// The rows state no result, only that both ways agree. Lookbehind has to see the old text, not
// what was just inserted: "(?<=a)a" with "b" turns "aaaa aa" into "abbb ab". Groups are filled in
// for each match: "$2$1" turns "abc de f" into "bac ed f", as the c and the f have no second
// letter.
INSTANTIATE_TEST_SUITE_P(
    Replace, OnePassTest,
    testing::Values(
        PassCase{"EmptyMatchesPassedOver", "x*", kRegex, "[$0]", "axxbx\nx"},
        PassCase{"OnlyEmptyMatches", "\\b", kRegex, "|", "duas palavras"},
        PassCase{"EmptyAlternativeFirst", "|b", kRegex, "<$0>", "abcb"},
        PassCase{"LookbehindAtThePreviousEnd", "(?<=a)a", kRegex, "b", "aaaa aa"},
        PassCase{"LookbehindDigits", "(?<=\\d)\\d", kRegex, "#", "12345 6 78"},
        PassCase{"LookaheadPastTheMatch", "a(?=a)", kRegex, "x", "aaab"},
        PassCase{"EachCharacterMultiByte", ".", kRegex, "<$0>", "ação 😀 ﬁm\ne"},
        PassCase{"WordsWithAccents", "\\w+ção", kRegex, "[$0]", "ação, canção e coração"},
        PassCase{"CaselessMultiByte", "ÇÃO", kRegex, "cao", "ação AÇÃO Ação"},
        PassCase{"LineStarts", "^\\w", kRegex, "($0)", "ab\ncd\n\nef"},
        PassCase{"LineEnds", "\\w$", kRegex, "($0)", "ab\ncd\r\n\nef"},
        PassCase{"EmptyLines", "^$", kRegex, "-", "a\n\n\nb\n"},
        PassCase{"WholeLines", "^.*$", kRegex, "[$0]", "um\n\ndois\ntrês"},
        PassCase{"TextStartAndEnd", "\\A.|.\\z", kRegex, "_", "abc\ndef"},
        PassCase{"GroupsSwapped", "(\\w)(\\w)?", kRegex, "$2$1", "abc de f"},
        PassCase{"NamedBracedAndMissing", "(?<x>a)(b)?", kRegex, "${x}${2}${9}$$", "ab a ab"},
        PassCase{"TwoDigitsOnlyWhenTheGroupExists", "(a)", kRegex, "$10$1$", "aa"},
        PassCase{"UnsetGroup", "(a)|(b)", kRegex, "<$1|$2>", "abba"},
        PassCase{"ContinuesAtTheAnchor", "\\Ga", kRegex, "b", "aaba"},
        PassCase{"WholeWordExpression", "ana", kRegexWord, "X", "ana banana ana, anas"},
        PassCase{"DollarIsLiteralWithoutRegex", "a", kLoose, "$1", "bab"},
        PassCase{"LiteralLoose", "acao", kLoose, "ato", "Ação e ação;\nAÇÃO. acao e aca\xCC\x81o\n"},
        PassCase{"LiteralExact", "aa", kExact, "b", "aaaaa"},
        PassCase{"LiteralWholeWord", "ana", kWord, "X", "ana banana ana"}),
    [](const auto& info) { return std::string(info.param.name); });

// Over a text of several megabytes the pass goes across what find_all
// searches slice by slice, and still agrees with it.
TEST(OnePass, ALongTextAgreesWithMatchByMatch) {
  std::string text;
  // At least 3 MiB, with the pair of words at i = 0 and then every 997 rounds. That makes 127
  // pairs, or 254 matches for either query, hence the bound of 200 below.
  for (int i = 0; text.size() < (3u << 20); ++i) text += i % 997 ? "palavra comum e mais uma " : "coração\nCORACAO ";
  for (const auto& [query, options, replacement] : {std::tuple{"cora[çc][ãa]o", kRegex, "<$0>"},
                                                    std::tuple{"coracao", kLoose, "amor"}}) {
    Searcher by_match(query, options);
    const search::Replaced expected = search::replace_matches(text, by_match.find_all(text), by_match, replacement);
    Searcher one_pass(query, options);
    const search::ReplacedAll got = one_pass.replace_all(text, replacement, {});
    EXPECT_GT(got.replaced.count, 200u);
    EXPECT_EQ(got.replaced.count, expected.count) << query;
    // EXPECT_TRUE on a comparison rather than EXPECT_EQ, so that a failure does not print
    // megabytes of text.
    EXPECT_TRUE(replaced_text(text, got) == applied(text, expected.batch)) << query;
  }
}

// Thousands of replacements in a short text would take more room as pieces
// than the text itself: the pass gives the new text whole, the same text.
TEST(OnePass, ManyReplacementsGiveTheWholeNewText) {
  std::string text;
  while (text.size() < 20 * 1024) text += "ab ção\n";
  // Either expression matches five times in each 9-byte line, about 11,000 times in all. The first
  // has no group 1 and the second always sets it, so "$1" is tried both ways.
  for (const char* query : {"\\w", "(.)(?=.)"}) {
    Searcher by_match(query, kRegex);
    const search::Replaced expected = search::replace_matches(text, by_match.find_all(text), by_match, "[$0$1]");
    Searcher one_pass(query, kRegex);
    const search::ReplacedAll got = one_pass.replace_all(text, "[$0$1]", {});
    ASSERT_TRUE(got.whole_text) << query;
    // The result comes as the whole text or as pieces, not both; the count is given either way.
    EXPECT_TRUE(got.replaced.batch.pieces.empty());
    EXPECT_EQ(got.replaced.count, expected.count);
    EXPECT_TRUE(*got.whole_text == applied(text, expected.batch)) << query;
  }
}

// A group the expression sets before \K is still filled in: the pass takes
// the groups of the match it found instead of matching again where the
// reported match begins.
TEST(OnePass, GroupsOfAMatchThatKeepsOnlyItsEnd) {
  // After \K the reported match is only the digit, [2, 3) for "a=1", while group 1 holds the a
  // before it. Matching again from offset 2 would not find the "=" and would lose the group.
  Searcher searcher("(\\w)=\\K\\d", kRegex);
  const search::ReplacedAll got = searcher.replace_all("a=1 b=2", "$1", {});
  EXPECT_EQ(applied("a=1 b=2", got.replaced.batch), "a=a b=b");
}

TEST(OnePass, AStopRequestLeavesNothingToApply) {
  std::string text;
  while (text.size() < (1u << 20)) text += "ab ";
  for (SearchOptions options : {kRegex, kLoose}) {
    // Already set before the call, so the pass has to notice it during its work. Both atomics are
    // passed by pointer and must outlive the call; being atomic, they can be shared with another
    // thread.
    std::atomic<bool> stop{true};
    std::atomic<std::size_t> reached{0};
    Searcher searcher("ab", options);
    const search::ReplacedAll got = searcher.replace_all(text, "c", {.stop = &stop, .reached = &reached});
    EXPECT_TRUE(got.stopped);
    // A stopped pass returns no pieces and a count of 0, so applying its result would change
    // nothing.
    EXPECT_TRUE(got.replaced.batch.pieces.empty());
    EXPECT_EQ(got.replaced.count, 0u);
    EXPECT_LT(reached.load(), text.size());
  }
}

TEST(OnePass, ACostlyExpressionGivesUpWithAMessage) {
  Searcher searcher("(a+)+$", kRegexCase);
  // The "b " in front fails at once, so the costly attempt begins at byte 2 and not at the start
  // of the text.
  const std::string text = "b " + std::string(40, 'a') + "b";
  const search::ReplacedAll got = searcher.replace_all(text, "x", {});
  ASSERT_TRUE(got.error);
  EXPECT_EQ(*got.error, "A expressão regular é custosa demais para este texto");
  EXPECT_TRUE(got.replaced.batch.pieces.empty());
}

}  // namespace
}  // namespace tl::test
