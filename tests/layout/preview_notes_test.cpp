// Front matter, footnotes and task boxes in the preview's frames: how they
// are drawn, and what a click on a task box or a footnote does.
#include <gtest/gtest.h>

#include <string>

#include "preview_harness.h"
#include "preview/layout/preview_metrics.h"

namespace tl::test {
namespace {

using preview::TracedText;

ImVec2 centre(const TracedText& t) { return ImVec2((t.min.x + t.max.x) / 2, (t.min.y + t.max.y) / 2); }

void click(PreviewHarness& h, ImVec2 at, std::string_view text) {
  h.mouse(at, false);
  h.frame(text);
  h.mouse(at, true);
  h.frame(text);
  h.mouse(at, false);
  h.frame(text);
}

const TracedText* find_kind(const PreviewHarness& h, RunKind kind) {
  for (const TracedText& t : h.trace.texts)
    if (t.kind == kind) return &t;
  return nullptr;
}

TEST(PreviewTaskBoxes, AClickReportsTheBoxWhereTheSourceHasIt) {
  const std::string text = "Lista:\n\n- [ ] fazer\n- [x] feito\n";
  PreviewHarness h;
  h.settle(text);
  const TracedText* open = h.find("[ ] ");
  ASSERT_NE(open, nullptr);
  click(h, centre(*open), text);
  const TracedText* done = h.find("[x] ");
  ASSERT_NE(done, nullptr);
  click(h, centre(*done), text);
  const std::vector<TaskBox> expected{{10, false}, {22, true}};
  EXPECT_EQ(h.clicked_tasks, expected);
  // A click on the item's text is no click on its box.
  click(h, centre(*h.find("fazer")), text);
  EXPECT_EQ(h.clicked_tasks.size(), 2u);
}

TEST(PreviewFootnotes, TheReferenceIsSmallerRaisedAndInTheLinkColour) {
  const std::string text = "Texto[^1] aqui.\n\n[^1]: A nota.\n";
  PreviewHarness h;
  h.settle(text);
  const TracedText* ref = find_kind(h, RunKind::FootnoteRef);
  const TracedText* word = h.find("Texto");
  ASSERT_NE(ref, nullptr);
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(ref->text, "1");
  EXPECT_EQ(ref->colour, h.palette.link_color);
  EXPECT_LT(ref->size, word->size);
  EXPECT_LT(ref->text_pos.y, word->text_pos.y);
  // The note comes after the text, numbered, with its back link.
  const TracedText* note = h.find("A nota.");
  ASSERT_NE(note, nullptr);
  EXPECT_GT(note->min.y, word->max.y);
  EXPECT_NE(h.find("1. "), nullptr);
  EXPECT_NE(find_kind(h, RunKind::FootnoteBack), nullptr);
}

TEST(PreviewFootnotes, AClickOnTheReferenceScrollsToTheNoteAndTheBackLinkBack) {
  std::string text = "Texto[^1] aqui.\n\n";
  for (int i = 0; i < 200; ++i) text += "Parágrafo " + std::to_string(i) + " de enchimento.\n\n";
  text += "[^1]: A nota.\n";
  PreviewHarness h;
  h.settle(text);
  EXPECT_EQ(h.find("A nota."), nullptr);
  const TracedText* ref = find_kind(h, RunKind::FootnoteRef);
  ASSERT_NE(ref, nullptr);
  click(h, centre(*ref), text);
  h.frame(text);  // the view moves in this frame; the harness reads its scroll at the next
  h.frame(text);
  EXPECT_GT(h.scroll_y, 1000.0f);
  const TracedText* back = find_kind(h, RunKind::FootnoteBack);
  ASSERT_NE(back, nullptr);
  EXPECT_NE(h.find("A nota."), nullptr);
  click(h, centre(*back), text);
  h.frame(text);
  h.frame(text);
  EXPECT_EQ(h.scroll_y, 0.0f);
  EXPECT_NE(find_kind(h, RunKind::FootnoteRef), nullptr);
}

TEST(PreviewFrontMatter, IsATableOfKeysAndValuesNotAHeading) {
  const std::string text = "---\ntitle: Notas de campo\ntags: [viagem, serra]\n---\n\nTexto\n";
  PreviewHarness h;
  h.settle(text);
  const TracedText* key = h.find("title");
  const TracedText* value = h.find("Notas de campo");
  const TracedText* list = h.find("[viagem, serra]");
  ASSERT_NE(key, nullptr);
  ASSERT_NE(value, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(key->colour, h.palette.weak_text);
  EXPECT_EQ(value->colour, h.palette.text);
  EXPECT_EQ(list->face, Face::Mono);
  EXPECT_GT(value->min.x, key->max.x);
  EXPECT_FLOAT_EQ(value->size, preview::kFrontMatterSize);
  for (const TracedText& t : h.trace.texts) EXPECT_NE(t.colour, h.palette.accent) << t.text;
}

// With the preference off, the preview is the plain parse again.
TEST(PreviewFeaturesOff, FrontMatterIsTheRuleAndTheHeadingAndFootnotesText) {
  const std::string text = "---\ntitle: Notas\n---\n\nTexto[^1].\n\n[^1]: Uma nota.\n";
  PreviewHarness h;
  h.features = {};
  h.settle(text);
  const TracedText* heading = h.find("title: Notas");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->colour, h.palette.accent);
  EXPECT_FLOAT_EQ(heading->size, preview::heading_size(2));
  EXPECT_EQ(find_kind(h, RunKind::FootnoteRef), nullptr);
  EXPECT_NE(h.find("Texto[^1]."), nullptr);
  // Turned on again, the same text is read with them.
  h.features = MarkdownFeatures::all();
  h.settle(text);
  EXPECT_EQ(h.find("title: Notas"), nullptr);
  EXPECT_NE(find_kind(h, RunKind::FootnoteRef), nullptr);
}

}  // namespace
}  // namespace tl::test
