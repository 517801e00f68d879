// The counts of the Estatísticas window: what a reader meets, row by row.
#include "document/reading_stats.h"

#include <gtest/gtest.h>

#include <string>

namespace tl {
namespace {

struct Row {
  const char* name;
  std::string text;
  ReadingStats expected;  // words, characters, sentences, paragraphs, headings, links, images
};

TEST(ReadingStats, CountsTheTextAsRead) {
  // Characters are letters as read, not bytes: "Olá, mundo." counts 11 though it takes 12 bytes.
  // Line breaks count for nothing, and the blanks on both sides of a removed address count as one,
  // so "Em e ok" gives 7. A heading adds words and characters but no sentence or paragraph, and
  // text without a final stop still counts as a sentence.
  const Row rows[] = {
      {"empty", "", {}},
      {"one sentence", "Olá, mundo.", {2, 11, 1, 1, 0, 0, 0}},
      {"sentences without a final stop", "Uma frase. Outra frase! E mais uma", {7, 34, 3, 1, 0, 0, 0}},
      {"emphasis marks are not read", "Um **negrito** e _itálico_ e ~~riscado~~.", {6, 31, 1, 1, 0, 0, 0}},
      {"snake_case stays one word", "use nome_longo aqui", {3, 19, 1, 1, 0, 0, 0}},
      {"paragraphs apart", "Primeiro.\n\nSegundo\ncontinua.", {3, 25, 2, 2, 0, 0, 0}},
      {"an ATX heading", "# Título do texto #\n\nCorpo.", {4, 21, 1, 1, 1, 0, 0}},
      {"a setext heading", "Título\n======\n\nCorpo.", {2, 12, 1, 1, 1, 0, 0}},
      {"link text read, destination not", "Veja [o site](https://exemplo.com \"título\").", {3, 12, 1, 1, 0, 1, 0}},
      {"bare and angle addresses are links, not words", "Em https://a.b/c e <http://x.y> ok", {3, 7, 1, 1, 0, 2, 0}},
      {"a picture is counted, its description not read", "Foto: ![um gato](gato.png) fim", {2, 9, 1, 1, 0, 0, 1}},
      {"a fence and its code left out", "Antes.\n\n```cpp\nint main() { return 0; }\n```\n\nDepois.", {2, 13, 2, 2, 0, 0, 0}},
      {"an unclosed fence runs to the end", "Texto.\n~~~\ncódigo sem fim", {1, 6, 1, 1, 0, 0, 0}},
      {"indented code after a blank line", "Texto.\n\n    codigo aqui\n", {1, 6, 1, 1, 0, 0, 0}},
      {"list markers and task boxes", "- um item\n- [x] feito\n1. primeiro", {4, 20, 3, 3, 0, 0, 0}},
      {"a lazy list continuation line", "- um item\n  que continua", {4, 19, 1, 1, 0, 0, 0}},
      {"quote marks", "> citado aqui.\n> ainda", {3, 17, 2, 1, 0, 0, 0}},
      {"front matter left out", "---\ntitle: Nota\n---\nTexto.", {1, 6, 1, 1, 0, 0, 0}},
      {"a table is one paragraph, pipes gone", "| a | b |\n|---|---|\n| c | d |", {4, 6, 1, 1, 0, 0, 0}},
      {"a thematic break is no text", "Um.\n\n---\n\nDois.", {2, 8, 2, 2, 0, 0, 0}},
      {"a dash or emoji alone is no word", "Isto — aquilo 🙂", {2, 15, 1, 1, 0, 0, 0}},
      {"code spans are read", "Rode `make test` agora.", {4, 21, 1, 1, 0, 0, 0}},
      {"reference links and their definitions", "Ver [isto][r].\n\n[r]: https://x.y", {2, 9, 1, 1, 0, 1, 0}},
      {"HTML tags left out", "Um <b>forte</b> dois", {3, 13, 1, 1, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    const ReadingStats got = reading_stats(r.text);
    // Each count is compared by itself, so a failure says which one is wrong, and EXPECT lets the
    // others be checked too.
    EXPECT_EQ(got.words, r.expected.words) << r.name;
    EXPECT_EQ(got.characters, r.expected.characters) << r.name;
    EXPECT_EQ(got.sentences, r.expected.sentences) << r.name;
    EXPECT_EQ(got.paragraphs, r.expected.paragraphs) << r.name;
    EXPECT_EQ(got.headings, r.expected.headings) << r.name;
    EXPECT_EQ(got.links, r.expected.links) << r.name;
    EXPECT_EQ(got.images, r.expected.images) << r.name;
  }
}

// The nearest whole minute, with halves going up: 299 words are 1.495 minutes and give 1, while
// 300 are 1.5 and give 2. Any text with words takes at least one minute, so 1 and 99 words give 1
// where rounding alone would give 0. Only an empty count gives 0.
TEST(ReadingStats, MinutesAtTwoHundredWordsRounded) {
  const std::pair<std::size_t, std::size_t> rows[] = {{0, 0}, {1, 1}, {99, 1}, {299, 1}, {300, 2}, {2000, 10}, {2099, 10}};
  for (auto [words, minutes] : rows) EXPECT_EQ(reading_minutes(words), minutes) << words;
}

}  // namespace
}  // namespace tl
