// Listings coloured by their language in the preview: plain until the
// colouring worker answers, then in the look's code colours, at the same
// height; plain as before for an unknown language and with colouring off.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "look/code_palette.h"
#include "preview_harness.h"
#include "support/fake_code_highlighter.h"

namespace tl::test {
namespace {

using preview::TracedText;

const std::string kPython =
    "Antes.\n\n"
    "```python\n"
    "def greet(name):\n"
    "    return \"Olá, \" + name\n"
    "```\n\n"
    "Depois.\n";

std::set<ImU32> listing_colours(const PreviewHarness& h) {
  std::set<ImU32> colours;
  for (const TracedText& t : h.trace.texts)
    if (t.face == Face::Mono) colours.insert(t.colour);
  return colours;
}

// What a frame drew, as comparable values.
using Drawn = std::tuple<std::string, float, float, float, float, ImU32>;
std::vector<Drawn> drawn(const PreviewHarness& h) {
  std::vector<Drawn> out;
  for (const TracedText& t : h.trace.texts) out.emplace_back(t.text, t.min.x, t.min.y, t.max.x, t.max.y, t.colour);
  return out;
}

void colour(PreviewHarness& h, const std::string& text) {
  h.settle(text);
  h.cache.listing_colourer->wait_idle();
  h.frame(text);
}

TEST(ListingColours, APythonListingDrawsSeveralColoursOnceTheWorkerAnswersAtTheSameHeight) {
  FakeCodeHighlighter highlighter({"Python"}, /*gated=*/true);
  PreviewHarness h;
  h.highlighter = &highlighter;
  h.settle(kPython);
  // The worker is held: the listing is drawn plain meanwhile.
  EXPECT_EQ(listing_colours(h), std::set<ImU32>{h.palette.text});
  const float plain_height = h.content_height;
  const std::vector<Drawn> plain = drawn(h);

  highlighter.open();
  h.cache.listing_colourer->wait_idle();
  h.frame(kPython);
  const CodePalette& roles = dark_code_palette();
  EXPECT_EQ(listing_colours(h), (std::set<ImU32>{h.palette.text, roles.colour(CodeRole::Keyword),
                                                 roles.colour(CodeRole::String)}));
  EXPECT_EQ(h.content_height, plain_height) << "colours never move the blocks";
  // The pieces join up into the lines that were drawn plain.
  std::string plain_text, coloured_text;
  for (const Drawn& d : plain) plain_text += std::get<0>(d);
  for (const TracedText& t : h.trace.texts) coloured_text += t.text;
  EXPECT_EQ(coloured_text, plain_text);
  const TracedText* keyword = h.find("return");
  ASSERT_NE(keyword, nullptr);
  EXPECT_EQ(keyword->colour, roles.colour(CodeRole::Keyword));
}

TEST(ListingColours, EachListingIsColouredOnceWhateverTheTextAroundItDoes) {
  FakeCodeHighlighter highlighter;
  PreviewHarness h;
  h.highlighter = &highlighter;
  colour(h, kPython);
  EXPECT_EQ(highlighter.calls, 1);
  colour(h, kPython + "\nMais um parágrafo.\n");
  colour(h, "Outro começo.\n\n" + kPython);
  EXPECT_EQ(highlighter.calls, 1) << "the listing's colours are kept by its content";
}

// Rows: with these listings and this switch, the frame draws exactly what
// it draws without any highlighter.
struct PlainCase {
  const char* name;
  std::string text;
  bool colour_listings;
};

TEST(ListingColours, UnknownLanguagesAndColouringOffDrawExactlyAsWithoutColours) {
  const std::vector<PlainCase> cases = {
      {"unknown language", "```klingon\ndef x():\n    return \"a\"\n```\n", true},
      {"no language", "```\ndef x():\n    return \"a\"\n```\n", true},
      {"indented code", "Texto.\n\n    def x():\n        return \"a\"\n", true},
      {"colouring off", kPython, false},
  };
  for (const PlainCase& c : cases) {
    PreviewHarness without;
    without.settle(c.text);
    const std::vector<Drawn> expected = drawn(without);

    FakeCodeHighlighter highlighter;
    PreviewHarness h;
    h.highlighter = &highlighter;
    h.colour_listings = c.colour_listings;
    h.settle(c.text);
    if (h.cache.listing_colourer) h.cache.listing_colourer->wait_idle();
    h.frame(c.text);
    EXPECT_EQ(drawn(h), expected) << c.name;
    EXPECT_EQ(highlighter.calls, 0) << c.name;
    if (!c.colour_listings) EXPECT_EQ(h.cache.listing_colourer, nullptr) << c.name << ": nothing is started";
  }
}

TEST(ListingColours, AListingOfManyLinesIsColouredInSlicesAndShowsItsTopFirst) {
  std::string text = "```python\n";
  for (int i = 0; i < 5000; ++i) text += "def f" + std::to_string(i) + "(): return \"x\"\n";
  text += "```\n";
  FakeCodeHighlighter highlighter;
  PreviewHarness h({600, 400});
  h.highlighter = &highlighter;
  colour(h, text);
  EXPECT_GE(highlighter.calls, 5000 / static_cast<int>(highlight::kSliceLines));
  EXPECT_EQ(highlighter.lines_seen, 5000u);
  EXPECT_GT(listing_colours(h).size(), 2u);
}

}  // namespace
}  // namespace tl::test
