/*
 * Tests spell checking from the bare word rules up to the installed dictionaries. The hyphen and
 * apostrophe rules run against a small word set passed in as a lookup, so they need nothing
 * installed. The sentence and suggestion tests open the system's pt_BR dictionary and fail when it
 * is absent; a sentence is split into spans, and each word cut out is put to the speller. Finding
 * and choosing dictionaries is tested with temporary folders and made-up lists.
 */
#include "spelling/speller.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "spelling/dictionaries.h"
#include "spelling/word_rules.h"
#include "spelling/word_split.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

using namespace spelling;

// --- the rules, with a word list for a dictionary ------------------------------

struct RuleCase {
  const char* word;
  bool correct;
};

TEST(WordRules, HyphensAndApostrophesAcceptWordsWhoseEveryPartIsKnown) {
  // std::less<> lets contains take a string_view without building a std::string for each lookup.
  const std::set<std::string, std::less<>> known{"pé", "de", "moleque", "d", "água", "fazê-lo", "caixa"};
  const WordLookup lookup = [&](std::string_view w) { return known.contains(w); };
  // "fazê-lo" passes as a whole entry, since its part "lo" is not in the list. "caixa-d'água"
  // needs both marks split, into "caixa", "d" and "água". "pé--de" fails though both words are
  // known: two hyphens in a row leave an empty part between them.
  const RuleCase cases[] = {
      {"pé-de-moleque", true}, {"fazê-lo", true},     {"d'água", true},  {"d’água", true},
      {"caixa-d'água", true},  {"pé-de-molequi", false}, {"x'água", false}, {"pé--de", false},
  };
  for (const RuleCase& c : cases) EXPECT_EQ(is_correct(c.word, lookup), c.correct) << c.word;
}

TEST(WordRules, DecomposedTextIsComposed) {
  // A cedilla (CC A7) and a tilde (CC 83) follow their base letters as combining marks. The second
  // "a" is written \x61 because a plain "a" after \xA7 would be read as one more hex digit of that
  // escape.
  EXPECT_EQ(to_nfc("ac\xCC\xA7\x61\xCC\x83o"), "ação");
  EXPECT_EQ(to_nfc("casa"), "casa");
  EXPECT_EQ(to_nfc("\xFF\xFE"), "\xFF\xFE");  // not UTF-8: as it was
}

// --- the system's dictionaries ----------------------------------------------------

std::unique_ptr<Speller> open_language(const std::string& language) {
  // Gives null both when no dictionary has exactly this language and when its files cannot be
  // opened, so callers assert on the result before using it.
  auto found = find_dictionaries(dictionary_folders(nullptr));
  for (const Dictionary& d : found)
    if (d.language == language) return Speller::open(d);
  return nullptr;
}

// The words of a line the Brazilian dictionary flags.
std::vector<std::string> flagged(const Speller& speller, std::string_view line) {
  std::vector<std::string> out;
  for (const WordSpan& w : words_to_check(line)) {
    // Spans are byte offsets into the line, and the word goes to the speller exactly as typed,
    // accents still decomposed if they were.
    const std::string_view word = line.substr(w.begin, w.end - w.begin);
    if (!speller.correct(word)) out.emplace_back(word);
  }
  return out;
}

struct SentenceCase {
  const char* name;
  const char* line;
  std::vector<std::string> flagged;
};

class BrazilianSentences : public ::testing::TestWithParam<SentenceCase> {
 protected:
  // The dictionary is opened once and shared by all the sentences, not loaded again for each case.
  // The suite owns the raw pointer from release() until TearDownTestSuite deletes it; it stays
  // null if the language was not found, which the test body checks first.
  static void SetUpTestSuite() { speller_ = open_language("pt_BR").release(); }
  static void TearDownTestSuite() {
    delete speller_;
    speller_ = nullptr;
  }
  static Speller* speller_;
};
Speller* BrazilianSentences::speller_ = nullptr;

TEST_P(BrazilianSentences, FlagOnlyTheMisspelledWords) {
  ASSERT_NE(speller_, nullptr) << "scripts/install-deps installs hunspell-pt-br";
  EXPECT_EQ(flagged(*speller_, GetParam().line), GetParam().flagged);
}

// The expected words are in the order of the line and keep its bytes. In decomposed_accents,
// "ação" is accepted once composed, while "répida" is a real misspelling (of "rápida") and is
// reported in its decomposed form. A compound with one bad part is flagged whole, as
// "guarda-chuvva".
const SentenceCase kSentences[] = {
    {"correct_sentence", "Uma frase com acentuação correta e coração.", {}},
    {"misspelled_words", "Uma fraze com erro e caza.", {"fraze", "caza"}},
    {"capital_at_sentence_start", "Casa bonita. Rua calma.", {}},
    {"all_capitals", "ATENÇÃO AGORA", {}},
    {"clitics", "Vou fazê-lo e disse-lhe tudo.", {}},
    {"hyphenated_compounds", "O guarda-chuva e o pé-de-moleque.", {}},
    {"apostrophe", "Um copo d'água e outro d’água.", {}},
    {"decomposed_accents", "A ac\xCC\xA7\x61\xCC\x83o foi re\xCC\x81pida.", {"re\xCC\x81pida"}},
    {"ordinals_and_numbers", "O 1º e a 2ª colocação em 2024.", {}},
    {"code_span_and_url", "Use `xptoz` em https://exemplo.com/abcz agora.", {}},
    {"misspelled_part_of_compound", "Um guarda-chuvva.", {"guarda-chuvva"}},
};
INSTANTIATE_TEST_SUITE_P(Portuguese, BrazilianSentences, ::testing::ValuesIn(kSentences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Speller, SuggestsTheIntendedWordFirstAmongAtMostFive) {
  auto speller = open_language("pt_BR");
  ASSERT_NE(speller, nullptr);
  const auto suggestions = speller->suggest("fraze", 5);
  ASSERT_FALSE(suggestions.empty());
  EXPECT_EQ(suggestions.front(), "frase");
  EXPECT_LE(suggestions.size(), 5u);
}

TEST(Speller, ExtraWordsAreCorrect) {
  auto speller = open_language("pt_BR");
  ASSERT_NE(speller, nullptr);
  // Shows that the dictionary itself lacks the word, so the later success can come only from the
  // extra set.
  EXPECT_FALSE(speller->correct("Tintaleaf"));
  const std::unordered_set<std::string> extra{"Tintaleaf"};
  // Handed over by pointer: the set has to stay alive while the speller is asked about words.
  speller->set_extra_words(&extra);
  EXPECT_TRUE(speller->correct("Tintaleaf"));
}

// --- finding the dictionaries ------------------------------------------------------

TEST(Dictionaries, FoldersFromDicpathComeFirst) {
  // The empty entry between the two colons is dropped, and the system folder is still searched,
  // last.
  EXPECT_EQ(dictionary_folders("/a::/b"), (std::vector<std::string>{"/a", "/b", "/usr/share/hunspell"}));
  EXPECT_EQ(dictionary_folders(nullptr), (std::vector<std::string>{"/usr/share/hunspell"}));
}

TEST(Dictionaries, AnEmptyFolderHasNone) {
  TempDir dir;
  // A folder that does not exist counts as one without dictionaries, not as an error.
  EXPECT_TRUE(find_dictionaries({dir.path(), dir / "missing"}).empty());
  EXPECT_EQ(pick_dictionary({}, "pt_BR"), std::nullopt);
}

TEST(Dictionaries, PairsOfFilesAreLanguagesAndTheFirstFolderWins) {
  TempDir first, second;
  first.write("xx_YY.aff", "SET UTF-8\n");
  first.write("xx_YY.dic", "1\nabc\n");
  first.write("only_aff.aff", "");
  second.write("xx_YY.aff", "");
  second.write("xx_YY.dic", "");
  second.write("aa_BB.aff", "");
  second.write("aa_BB.dic", "");
  const auto found = find_dictionaries({first.path(), second.path()});
  // "only_aff" has no .dic and is left out, and "xx_YY", present in both folders, counts once.
  // "aa_BB" is listed first though it comes from the second folder: folder order decides which
  // copy wins, not the place in the list.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].language, "aa_BB");
  EXPECT_EQ(found[1].affixes, first / "xx_YY.aff");
}

TEST(Dictionaries, BrazilianPortugueseIsTheDefault) {
  const std::vector<Dictionary> found{{"en_US", "", ""}, {"pt_BR", "", ""}, {"pt_PT", "", ""}};
  EXPECT_EQ(pick_dictionary(found, "")->language, "pt_BR");
  EXPECT_EQ(pick_dictionary(found, "pt_PT")->language, "pt_PT");
  // An unknown language falls back to pt_BR; when that is not there either, as in the next check,
  // an available one is taken.
  EXPECT_EQ(pick_dictionary(found, "xx")->language, "pt_BR");
  EXPECT_EQ(pick_dictionary({{"en_US", "", ""}}, "pt_BR")->language, "en_US");
}

TEST(Dictionaries, AMissingFileOpensNothing) {
  TempDir dir;
  EXPECT_EQ(Speller::open({"pt_BR", dir / "pt_BR.aff", dir / "pt_BR.dic"}), nullptr);
}

}  // namespace
}  // namespace tl::test
