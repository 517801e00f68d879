/*
 * Tests which parts of a line are offered for spell checking and which lines of a document count
 * as code. Splitting looks at one line by itself, so its cases pair a line with the words expected
 * from it. Code lines depend on what came before, so those cases are whole documents fed line by
 * line through one shared state.
 */
#include "spelling/word_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tl::test {
namespace {

using spelling::BlockState;
using spelling::is_code_line;
using spelling::words_to_check;

// The words a line offers for checking, cut out of it.
std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> out;
  // Spans are byte offsets, so an accented letter counts for more than one; the words are copied
  // out and do not depend on the line afterwards.
  for (const auto& w : words_to_check(line)) out.emplace_back(line.substr(w.begin, w.end - w.begin));
  return out;
}

struct SplitCase {
  const char* name;
  const char* line;
  std::vector<std::string> words;
};

class WordSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(WordSplit, OffersTheWordsOfProseOnly) { EXPECT_EQ(words_of(GetParam().line), GetParam().words); }

// A hyphen or apostrophe belongs to a word when letters stand on both sides: "guarda-chuva" stays
// whole, while "ex-" gives "ex" and the quotes around 'casa' fall away. A combining mark has to
// count as part of the word, or "ac\xCC\xA7" would be cut after its "c".
const SplitCase kPortuguese[] = {
    {"accents", "Ação e coração", {"Ação", "e", "coração"}},
    {"hyphenated_compound", "um guarda-chuva novo", {"um", "guarda-chuva", "novo"}},
    {"clitic_pronouns", "Vou fazê-lo; disse-lhe isso.", {"Vou", "fazê-lo", "disse-lhe", "isso"}},
    {"elision_apostrophe", "copo d'água e d’água", {"copo", "d'água", "e", "d’água"}},
    {"long_compound", "pé-de-moleque!", {"pé-de-moleque"}},
    {"hyphen_without_letter_after", "ex- e pós-", {"ex", "e", "pós"}},
    {"quotes_are_not_apostrophes", "'casa' e “rua”", {"casa", "e", "rua"}},
    {"combining_marks_stay_in_the_word", "ac\xCC\xA7\xC3\xA3o", {"ac\xCC\xA7\xC3\xA3o"}},
    {"emphasis_around_words", "**negrito** e _itálico_", {"negrito", "e", "itálico"}},
};
INSTANTIATE_TEST_SUITE_P(Portuguese, WordSplit, ::testing::ValuesIn(kPortuguese),
                         [](const auto& info) { return std::string(info.param.name); });

// Markup hides its content when it is complete; an unclosed backtick or dollar leaves the text
// after it to be checked. "R$ 5 e US$ 7" has two dollars and still is no formula, so "R", "e" and
// "US" are offered. Letters joined to digits go with them: "MP3" and "1º" give nothing. A link
// loses its destination but keeps its text, and "&xyz" without a semicolon is an ordinary word.
const SplitCase kNotWords[] = {
    {"numbers_and_ordinals", "o 1º lugar, a 2ª vez, 3,14 e 1999", {"o", "lugar", "a", "vez", "e"}},
    {"capitals_with_digits", "o MP3 e o H2O", {"o", "e", "o"}},
    {"code_span", "use `printf(xpto)` aqui", {"use", "aqui"}},
    {"formula", "a soma $\\frac{x}{y} + abc$ cresce", {"a", "soma", "cresce"}},
    {"display_formula", "$$\\sqrt{xyz}$$ fim", {"fim"}},
    {"money_is_no_formula", "custa R$ 5 e US$ 7 hoje", {"custa", "R", "e", "US", "hoje"}},
    {"unclosed_dollar_leaves_text", "um $ solto e $outro", {"um", "solto", "e", "outro"}},
    {"double_backtick_span", "use ``a ` b`` aqui", {"use", "aqui"}},
    {"unclosed_backticks_leave_text", "um ` solto", {"um", "solto"}},
    {"link_destination", "veja [o site](https://exemplo.com/paginna) hoje", {"veja", "o", "site", "hoje"}},
    {"nested_parentheses", "[a](x(y)z) b", {"a", "b"}},
    {"autolink", "em <https://exemplo.com/xyz> ou", {"em", "ou"}},
    {"bare_url", "em https://exemplo.com/abcx ou", {"em", "ou"}},
    {"bare_www", "em www.exemplo.com.br ou", {"em", "ou"}},
    {"email", "escreva a joao.silva@exemplo.com hoje", {"escreva", "a", "hoje"}},
    {"email_in_brackets", "<joao@exemplo.com> ok", {"ok"}},
    {"html_tags", "<span class=\"xyz\">texto</span>", {"texto"}},
    {"html_comment", "<!-- notta --> fim", {"fim"}},
    {"entities", "a&nbsp;b &amp; &#233; &xyz", {"a", "b", "xyz"}},
    {"reference_definition", "[nota]: https://exemplo.com/abc \"Título\"", {"nota", "Título"}},
    {"escaped_character", "\\*nada\\*", {"nada"}},
    {"less_than_sign", "a < b", {"a", "b"}},
};
INSTANTIATE_TEST_SUITE_P(NotWords, WordSplit, ::testing::ValuesIn(kNotWords),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines of a document, each marked "c " when it is code.
struct BlockCase {
  const char* name;
  std::vector<std::string> lines;
};

class CodeLines : public ::testing::TestWithParam<BlockCase> {};

TEST_P(CodeLines, FollowTheBlocks) {
  // One state for the whole document: is_code_line updates it, so each line must be passed once
  // and in order.
  BlockState state;
  for (const std::string& marked : GetParam().lines) {
    const bool code = marked.starts_with("c ");
    // Drops the two-character mark. A line given as "p " becomes empty, which is how the cases
    // write a blank line.
    const std::string line = marked.substr(2);
    EXPECT_EQ(is_code_line(line, state), code) << "line: " << line;
  }
}

// A fence closes with its own character, at least as many times as it was opened: after four
// backticks, three are still code and five close it. Both fence lines count as code themselves.
// Four spaces of indent make code after a blank line or at the start, but directly below "texto"
// they continue the paragraph. A backtick later on the opening line, as in "``` a ` b", means no
// fence was opened, so the next line is still prose.
const BlockCase kBlocks[] = {
    {"fenced", {"p texto", "c ```c", "c int x;", "c ```", "p fim"}},
    {"tilde_fence_ignores_backticks", {"c ~~~", "c ```", "c ~~~", "p fora"}},
    {"longer_closing_fence", {"c ````", "c ```", "c `````", "p fora"}},
    {"unclosed_fence_runs_to_the_end", {"c ```", "c a", "c b"}},
    {"indented_after_blank", {"p texto", "p ", "c     codigo", "c     mais", "p ", "p texto"}},
    {"indented_continues_paragraph", {"p texto", "p     continua"}},
    {"indented_at_start", {"c     codigo"}},
    {"backticks_with_backtick_info_are_not_a_fence", {"p ``` a ` b", "p texto"}},
};
INSTANTIATE_TEST_SUITE_P(Blocks, CodeLines, ::testing::ValuesIn(kBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl::test
