// Reading the colours again only around an edit: whatever the edit, the runs
// it gives are those of a parse of the whole new text, and the stretch read
// again stays small where blank lines bound it.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>

#include "app/markdown_patch.h"
#include "preview/blocks/source_styles.h"

namespace tl {
namespace {

// One letter a byte, to show where two readings differ.
std::string letters(const std::vector<StyleRun>& runs, std::size_t size) {
  std::string out(size, '?');
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t end = i + 1 < runs.size() ? runs[i + 1].begin : size;
    const SourceStyle s = runs[i].style;
    const char c = s.block ? 'C' : s.code ? 'c' : s.colour == StyleColour::Weak ? 'w' : s.colour == StyleColour::Accent ? 'H'
                   : s.colour == StyleColour::Link ? 'L' : s.bold ? 'b' : s.italic ? 'i' : '.';
    for (std::size_t b = runs[i].begin; b < end && b < size; ++b) out[b] = c;
  }
  return out;
}

std::string runs_text(const std::vector<StyleRun>& runs) {
  std::string out;
  for (const StyleRun& r : runs)
    out += std::to_string(r.begin) + ":" + std::to_string(static_cast<int>(std::bit_cast<std::uint8_t>(r.style))) + " ";
  return out;
}

struct Edit {
  std::size_t pos, removed;
  std::string inserted;
};

// Applies `edit` to `text` and checks the patched runs against a whole parse;
// returns how many bytes were read again (the text's size when it all was).
std::size_t check_edit(std::string& text, const Edit& edit) {
  const std::optional<ParsedColours> old = parse_colours(text);
  EXPECT_TRUE(old);
  std::string next = text;
  next.replace(edit.pos, edit.removed, edit.inserted);
  const auto place = patch_place(next, *old, edit.pos, edit.removed, edit.inserted.size());
  std::size_t read = next.size();
  if (place) {
    EXPECT_LE(place->begin, edit.pos);
    EXPECT_GE(place->new_end, edit.pos + edit.inserted.size());
    const auto patched = patched_colours(*old, *place,
                                         std::string_view(next).substr(place->begin, place->new_end - place->begin),
                                         next.size());
    if (patched) {
      read = place->new_end - place->begin;
      const std::vector<StyleRun> whole = source_styles(next);
      EXPECT_EQ(patched->size, next.size());
      EXPECT_EQ(letters(patched->runs.joined(), next.size()), letters(whole, next.size()))
          << "before:\n" << text << "\nafter:\n" << next << "\nread again: [" << place->begin << ", " << place->new_end
          << ") for [" << place->begin << ", " << place->old_end << ")\ndefinitions:\n" << old->definitions->text;
      EXPECT_TRUE(patched->runs.joined() == whole) << "the same runs, not only the same bytes: " << runs_text(patched->runs.joined())
                                          << "\n" << runs_text(whole) << "\n" << next << "\nread again: [" << place->begin << ", " << place->new_end << ")";
    }
  }
  text = std::move(next);
  return read;
}

TEST(MarkdownPatch, RandomEditsReadAroundTheEditGiveTheWholeTextsRuns) {
  static const char* const kPieces[] = {"*", "**", "_", "`", "[", "](u \"t\")", "# ", "\n", "\n\n", "- ", "> ",
                                        "palavra ", "x", "~~", "1. ", "```\n", "    ", "| a |", "---\n", "<b>",
                                        "===\n", "<!--", "-->", "$", "$$", "[r]", "\n[r]: /u\n", "<div>\n", "\n\n\n"};
  std::mt19937 random(11);
  for (int doc = 0; doc < 300; ++doc) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += kPieces[random() % std::size(kPieces)];
    for (int n = 0; n < 40; ++n) {
      const std::size_t pos = random() % (text.size() + 1);
      const std::size_t removed = random() % 3 == 0 ? std::min<std::size_t>(random() % 8, text.size() - pos) : 0;
      SCOPED_TRACE(testing::Message() << "document " << doc << ", edit " << n);
      check_edit(text, {pos, removed, kPieces[random() % std::size(kPieces)]});
      if (HasFailure()) return;
    }
  }
}

// Cases an edit's stretch must reach past, each typed into the middle of a
// text of paragraphs; the runs after each must be a whole parse's.
TEST(MarkdownPatch, EditsThatReachFarAreReadFar) {
  struct Case {
    const char* name;
    std::string before;
    Edit edit;
  };
  const std::string paragraphs = "Um *a*.\n\nDois `b`.\n\nTrês [c](u).\n\n# Quatro\n\nCinco.\n";
  const std::size_t two = paragraphs.find("Dois");
  const std::vector<Case> cases = {
      {"a fence opened runs to the end", paragraphs, {two, 0, "```\n"}},
      {"a fence closed", "```\nx\n\n" + paragraphs, {0, 4, ""}},
      {"an HTML comment opened", paragraphs, {two, 0, "<!--\n"}},
      {"a definition added", "[r] e [c]\n\n" + paragraphs, {paragraphs.size() + 11, 0, "\n[r]: /u\n"}},
      {"a definition taken away", "[r] e\n\n" + paragraphs + "\n[r]: /u\n", {7 + paragraphs.size() + 1, 8, ""}},
      {"front matter closed", "---\na: 1\n\n" + paragraphs, {10, 0, "---\n"}},
      {"after front matter", "---\na: 1\n---\n\n" + paragraphs, {14 + two, 0, "*x* "}},
      {"a setext underline", paragraphs, {two + 10, 0, "===\n"}},
      {"a list item's continuation", "- um\n\n  dois\n\ntrês\n", {8, 0, "*"}},
      {"math", paragraphs, {two, 0, "$x$ e $$y$$ "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.before;
    check_edit(text, c.edit);
  }
}

TEST(MarkdownPatch, TypingInAParagraphReadsOnlyItsStretch) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "Um *parágrafo* com `código` e [link](u).\n\n";
  const std::size_t middle = text.size() / 2 - text.size() / 2 % 44 + 3;
  const std::size_t read = check_edit(text, {middle, 0, "x"});
  EXPECT_LT(read, 200u) << "one paragraph and its blank line, not the text";
}

// A text with thousands of definitions, one of them over two lines: an edit
// is read with the definitions of the labels its stretch refers to, and
// stays local unless one of those cannot be read alone.
TEST(MarkdownPatch, AStretchIsReadWithTheDefinitionsItRefersTo) {
  std::string base;
  for (int i = 0; i < 400; ++i) base += "Veja [isto][r" + std::to_string(i) + "] e [aquilo].\n\n";
  base += "Fim.\n\n";
  for (int i = 0; i < 400; i += 2) base += "[r" + std::to_string(i) + "]: /u" + std::to_string(i) + "\n";
  base += "[longa]:\n/destino\n\"título\"\n";
  const std::size_t tenth = base.find("[r10]") + 1;
  struct Case {
    const char* name;
    Edit edit;
    bool local;
  };
  const Case cases[] = {
      {"typing beside a defined label", {tenth, 0, "x"}, true},
      {"a label made one that is defined", {tenth + 2, 0, "0"}, true},
      {"a label made one that is not", {tenth + 2, 0, "1"}, true},
      {"a reference to the label defined over two lines", {tenth - 1, 0, "[longa] "}, false},
      {"a label ending in white space", {tenth - 1, 0, "[r2 ][] "}, false},
      {"a label that is not ASCII", {tenth - 1, 0, "[rã] "}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = base;
    const std::size_t read = check_edit(text, c.edit);
    if (c.local) EXPECT_LT(read, 200u);
    else EXPECT_EQ(read, text.size());
  }
}

}  // namespace
}  // namespace tl

namespace tl {
namespace {

// Whether the editor must draw again when a stretch comes back: only when
// the stretch says something else than the lines it drew meanwhile (the
// edited one parsed alone, the others as they were).
TEST(MarkdownPatch, AStretchThatChangesNothingDrawnNeedsNoFrame) {
  struct Case {
    const char* name;
    std::string before;
    Edit edit;
    bool needs_frame;
  };
  const std::vector<Case> cases = {
      {"a letter in a paragraph", "Um *a*.\n\nDois.\n\nTrês.\n", {9, 0, "x"}, false},
      {"a word made strong on its line", "Um a.\n\nDois b.\n", {7, 0, "**D**"}, false},
      {"an underline makes the line above a heading", "Um\n\nDois\n\nTrês\n", {8, 0, "\n==="}, true},
      {"emphasis closed on the next line", "Um *a\nb c.\n\nDois\n", {9, 0, "*"}, true},
      {"a line typed after a listing", "```\nx\n```\n\nUm\n", {14, 0, "a"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ParsedColours> old = parse_colours(c.before);
    std::string next = c.before;
    next.replace(c.edit.pos, c.edit.removed, c.edit.inserted);
    const auto place = patch_place(next, *old, c.edit.pos, c.edit.removed, c.edit.inserted.size());
    ASSERT_TRUE(place);
    const std::string_view stretch = std::string_view(next).substr(place->begin, place->new_end - place->begin);
    const auto patched = patched_colours(*old, *place, stretch, next.size());
    ASSERT_TRUE(patched);
    EXPECT_EQ(!shown_before_taking(*old, *patched, *place, stretch, c.edit.pos, c.edit.removed,
                                   c.edit.inserted.size()),
              c.needs_frame);
  }
}

}  // namespace
}  // namespace tl
