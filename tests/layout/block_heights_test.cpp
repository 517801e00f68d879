// Heights of the preview's blocks: measured in view at once, the rest a few
// milliseconds per frame, estimated meanwhile, without moving what shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <variant>

#include "preview/layout/block_view.h"
#include "preview/layout/code_listing_view.h"
#include "preview_harness.h"

namespace tl::test {
namespace {

constexpr std::size_t kManyBlocks = 2000;  // far more than show in a pane

std::string words(int count, int seed) {
  static const char* const kWords[] = {"texto", "pré-visualização", "marcação", "linha", "parágrafo",
                                       "função", "código", "tabela", "janela", "arquivo", "coração"};
  // A step of 3 through 11 words visits all of them before repeating, and the seed shifts the
  // start. For instance, words(3, 1) takes indices 7, 10 and 2: "tabela coração marcação".
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i) out += ' ';
    out += kWords[(seed * 7 + i * 3) % std::size(kWords)];
  }
  return out;
}

// Documents of some kB to some hundred kB whose blocks differ in height, so
// that estimates miss by different amounts.
std::string paragraphs(std::size_t count) {
  std::string text;
  // The word count is 5 plus (i * 37) % 120, which runs from 5 to 124 and jumps about: 5, 42, 79,
  // 116, 33. Neighbouring paragraphs therefore differ in height, but every document is the same on
  // each run.
  for (std::size_t i = 0; i < count; ++i)
    text += "Parágrafo " + std::to_string(i) + ": " + words(static_cast<int>(5 + i * 37 % 120), static_cast<int>(i)) +
            "\n\n";
  return text;
}

std::string mixed(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    const int s = static_cast<int>(i);
    // The kind repeats every seven steps while the sizes follow other cycles, so blocks of one
    // kind differ in height as well. Headings at i = 0, 7 and 14 get levels 1, 2 and 3.
    switch (i % 7) {
      case 0: text += std::string(1 + i % 3, '#') + " Seção " + std::to_string(i) + "\n\n"; break;
      case 1: text += "- " + words(4 + s % 30, s) + "\n- " + words(12, s + 1) + "\n\n"; break;
      // The blank lines stay inside the fence and make the listing taller: two of them for i = 2,
      // none for i = 9.
      case 2: text += "```c\nint x = " + std::to_string(i) + ";\n" + std::string(i % 9, '\n') + "```\n\n"; break;
      case 3: text += "| a | b |\n|---|---|\n| " + words(2, s) + " | " + words(1 + s % 25, s) + " |\n\n"; break;
      case 4: text += "> " + words(20 + s % 60, s) + "\n\n"; break;
      case 5: text += "---\n\n"; break;
      default: text += words(30 + s % 90, s) + "\n\n"; break;
    }
  }
  return text;
}

struct Document {
  const char* name;
  std::function<std::string()> text;
  // How near the estimated height of the whole is to the measured one, as
  // a share, once the blocks in view are measured. The mixed blocks are
  // few of each kind in view.
  double estimate_within;
};

const Document kDocuments[] = {
    {"paragraphs", [] { return paragraphs(kManyBlocks); }, 0.03},
    {"mixed blocks", [] { return mixed(kManyBlocks); }, 0.1},
};

// The blocks of `text` shown, the fonts baked, and nothing measured out of
// view.
void show_without_measuring_more(PreviewHarness& h, const std::string& text) {
  // With no time to spend, a frame measures only what it needs around the view. The budget stays
  // at zero for the caller until it sets another.
  h.cache.layout.measure_budget = 0;
  // Blocks are built on another thread, so drawing and waiting alternate: a later frame can use
  // what the worker finished after an earlier one.
  for (int i = 0; i < 4; ++i) {
    h.frame(text);
    wait_for_worker(h.cache);
  }
  // A fatal failure in here returns from this helper only, not from the test that called it.
  ASSERT_GT(h.cache.blocks.size(), 1000u);
}

std::size_t measured_count(const PreviewCache& cache) {
  const std::vector<float>& heights = cache.layout.heights;
  // A negative height marks a block that is still estimated.
  return static_cast<std::size_t>(std::count_if(heights.begin(), heights.end(), [](float v) { return v >= 0; }));
}

// Blocks measured now, from scratch, at the layout's width.
void expect_exact_heights(PreviewHarness& h, std::size_t begin, std::size_t end, const char* name) {
  const PreviewLayout& layout = h.cache.layout;
  FontSet& fonts = h.ctx.fonts();
  for (std::size_t i = begin; i < end; ++i) {
    const Block& block = h.cache.blocks[i];
    const auto* listing = std::get_if<CodeListing>(&block);
    // Only a listing has a code width to pass on; other blocks are measured with 0.
    const float code_width = listing ? preview::code_width(*listing, fonts) : 0.0f;
    // Exact equality is intended: the same function with the same width, fonts and spacing must
    // give the same float, whichever frame stored it.
    ASSERT_EQ(layout.heights[i], preview::measure_block(block, layout.width, code_width, fonts, layout.item_spacing))
        << name << ", block " << i;
  }
}

// --- Measuring -------------------------------------------------------------

TEST(BlockHeights, TheFirstFramesMeasureOnlyTheBlocksNearTheView) {
  for (const Document& doc : kDocuments) {
    PreviewHarness h({600, 400});
    const std::string text = doc.text();
    show_without_measuring_more(h, text);
    EXPECT_LT(measured_count(h.cache), 120u) << doc.name << ": a view and a view's height below it";
    // This is a running count of measurements, while the line above counts the heights held now,
    // so its limit is wider.
    EXPECT_LT(h.cache.measured_blocks, 400u) << doc.name;
    for (std::size_t i : h.trace.drawn_blocks) EXPECT_GE(h.cache.layout.heights[i], 0) << doc.name << ", block " << i;
  }
}

TEST(BlockHeights, LaterFramesMeasureEveryBlockExactlyNearTheEstimateAndThenAskForNoMoreFrames) {
  for (const Document& doc : kDocuments) {
    PreviewHarness h({600, 400});
    int requests = 0;
    // Installed before the first frame, so that requests made while the document is first shown
    // are counted too.
    h.cache.layout.request_frame = [&] { ++requests; };
    const std::string text = doc.text();
    show_without_measuring_more(h, text);
    EXPECT_GT(requests, 0) << doc.name << ": blocks are left to measure";
    // The last entry of tops is the height of the whole document. It has to be read here, while
    // most of it still rests on estimates.
    const double estimated = h.cache.layout.tops.back();

    // The budget is in seconds: four milliseconds for each frame.
    h.cache.layout.measure_budget = 0.004;
    EXPECT_GT(h.measure_all(text), 0) << doc.name;
    EXPECT_EQ(measured_count(h.cache), h.cache.blocks.size()) << doc.name;
    expect_exact_heights(h, 0, h.cache.blocks.size(), doc.name);
    // Added up as double, because the comparison below allows only a few units in the last place
    // and a float sum over thousands of blocks would drift further.
    double total = 0;
    for (float height : h.cache.layout.heights) total += height;
    EXPECT_DOUBLE_EQ(h.cache.layout.tops.back(), total) << doc.name;
    // With 0.03, a document measured at 100000 must have been estimated between 97000 and 103000.
    EXPECT_NEAR(estimated / total, 1.0, doc.estimate_within)
        << doc.name << ": the estimate learnt from the blocks in view only";

    const int before = requests;
    const std::uint64_t measured = h.cache.measured_blocks;
    for (int i = 0; i < 3; ++i) h.frame(text);
    EXPECT_EQ(requests, before) << doc.name << ": an idle preview asks for no frames";
    EXPECT_EQ(h.cache.measured_blocks, measured) << doc.name;
  }
}

TEST(BlockHeights, AnotherWidthMeasuresOnlyTheViewAtOnce) {
  for (const Document& doc : kDocuments) {
    PreviewHarness h({600, 400});
    const std::string text = doc.text();
    h.settle(text);
    // A third of the way down leaves blocks both above and below the view.
    h.scroll_to(static_cast<float>(h.cache.layout.tops.back() / 3));
    h.frame(text);
    // Zeroed only after everything has been measured, so that the next frame shows what the new
    // width costs by itself, without background measuring.
    h.cache.layout.measure_budget = 0;
    const std::uint64_t measured = h.cache.measured_blocks;
    h.set_pane({450, 400});
    h.frame(text);
    EXPECT_LT(h.cache.measured_blocks - measured, 120u) << doc.name;
    ASSERT_FALSE(h.trace.drawn_blocks.empty()) << doc.name;
    // The end is exclusive, hence the + 1 to include the last block drawn.
    expect_exact_heights(h, h.trace.drawn_blocks.front(), h.trace.drawn_blocks.back() + 1, doc.name);
  }
}

// --- Scroll anchoring ------------------------------------------------------

struct Seen {
  // A piece of text is recognised by its block and content, not by its index in the trace, which
  // is that of a single frame. The y is where it was drawn, so it stays equal only if scrolling
  // makes up for changed heights above.
  std::size_t block = 0;
  std::string text;
  float y = 0;
};

// A piece of text in the middle of the view.
Seen middle_text(const PreviewHarness& h) {
  const auto& texts = h.trace.texts;
  // Needs a frame that drew some text; the caller asserts this first.
  const preview::TracedText& t = texts[texts.size() / 2];
  return {t.block, t.text, t.text_pos.y};
}

std::optional<float> y_of(const PreviewHarness& h, const Seen& seen) {
  for (const auto& t : h.trace.texts)
    if (t.block == seen.block && t.text == seen.text) return t.text_pos.y;
  // The text was not drawn in the last frame.
  return std::nullopt;
}

TEST(BlockHeights, TextInViewStaysPutWhileTheBlocksAboveItAreMeasured) {
  for (const Document& doc : kDocuments) {
    PreviewHarness h({600, 400});
    const std::string text = doc.text();
    show_without_measuring_more(h, text);
    // Halfway down, about half of the document lies above the view and is still estimated, which
    // is what could push the text about.
    h.scroll_to(static_cast<float>(h.cache.layout.tops.back() / 2));
    h.frame(text);
    h.frame(text);
    ASSERT_FALSE(h.trace.texts.empty()) << doc.name;
    const Seen seen = middle_text(h);
    const float scroll_before = h.scroll_y;
    ASSERT_LT(measured_count(h.cache), h.cache.blocks.size() / 4) << doc.name << ": the blocks above are estimated";

    h.cache.layout.measure_budget = 0.004;
    // The bound ends the test if measuring never finishes.
    for (int frame = 0; frame < 100000 && !h.cache.layout.all_measured; ++frame) {
      h.frame(text);
      const std::optional<float> y = y_of(h, seen);
      ASSERT_TRUE(y) << doc.name << ": the text is still drawn, frame " << frame;
      // Each frame is compared with the first position, not with the previous frame, so small
      // shifts cannot add up unnoticed.
      ASSERT_NEAR(*y, seen.y, 0.5f) << doc.name << ", frame " << frame;
    }
    h.frame(text);
    // If the blocks above were estimated at 1000 and measure 1040, the scroll position must grow
    // by 40 to keep the text still. An unchanged position would mean that nothing needed
    // correcting and the loop proved nothing.
    EXPECT_NE(h.scroll_y, scroll_before) << doc.name << ": the estimates above the view missed, and were made good";
  }
}

struct Relayout {
  const char* name;
  std::function<void(PreviewHarness&)> change;  // before a frame
};

// Two separate reasons to drop the heights: a new width, and a new atlas. The snowman is in
// neither document, so requiring it forces the atlas to be baked again.
const Relayout kRelayouts[] = {
    {"a narrower pane", [](PreviewHarness& h) { h.set_pane({450, 400}); }},
    {"the font atlas baked again", [](PreviewHarness& h) { h.ctx.fonts().require(U'\u2603'); }},
};

// Takes the first text traced for the block and the top of its box, or nothing if the block was
// not drawn.
std::optional<float> first_line_y(const PreviewHarness& h, std::size_t block) {
  for (const auto& t : h.trace.texts)
    if (t.block == block) return t.min.y;
  return std::nullopt;
}

TEST(BlockHeights, TheBlockAtTheTopOfTheViewStaysPutWhenEveryHeightIsDropped) {
  for (const Document& doc : kDocuments) {
    for (const Relayout& relayout : kRelayouts) {
      PreviewHarness h({600, 400});
      const std::string text = doc.text();
      h.settle(text);
      const std::size_t block = h.cache.blocks.size() / 2;
      // Puts the top of the middle block at the top of the view.
      h.scroll_to(static_cast<float>(h.cache.layout.tops[block]));
      h.frame(text);
      h.frame(text);
      const std::optional<float> before = first_line_y(h, block);
      ASSERT_TRUE(before) << doc.name << ", " << relayout.name;
      const std::uint64_t atlas = h.cache.layout.atlas_key;
      const float width = h.cache.layout.width;

      // Keeps the heights above the block estimated after the change, so the block holds its place
      // only if the scroll position is adjusted to those estimates.
      h.cache.layout.measure_budget = 0;
      relayout.change(h);
      h.frame(text);
      // Either change alone is enough, since each relayout alters a different one. Without this
      // check, a relayout that did nothing would pass.
      ASSERT_TRUE(h.cache.layout.atlas_key != atlas || h.cache.layout.width != width)
          << doc.name << ", " << relayout.name << ": the heights were dropped";
      ASSERT_FALSE(h.cache.layout.all_measured) << doc.name << ", " << relayout.name;
      const std::optional<float> after = first_line_y(h, block);
      ASSERT_TRUE(after) << doc.name << ", " << relayout.name;
      EXPECT_NEAR(*after, *before, 0.5f) << doc.name << ", " << relayout.name;
    }
  }
}

// A new atlas that only adds a glyph the document does not use leaves every
// block as tall as it was: the heights measured with the old atlas stand in,
// so nothing far from the view moves, and measuring them again finds them
// right.
TEST(BlockHeights, HeightsMeasuredWithTheOldAtlasStandInUntilMeasuredAgain) {
  for (const Document& doc : kDocuments) {
    PreviewHarness h({600, 400});
    const std::string text = doc.text();
    h.settle(text);
    ASSERT_TRUE(h.cache.layout.all_measured) << doc.name;
    const std::vector<double> tops = h.cache.layout.tops;
    const std::uint64_t atlas = h.cache.layout.atlas_key;

    h.cache.layout.measure_budget = 0;
    h.ctx.fonts().require(U'\u2603');
    h.frame(text);
    ASSERT_NE(h.cache.layout.atlas_key, atlas) << doc.name;
    ASSERT_FALSE(h.cache.layout.all_measured) << doc.name;
    EXPECT_EQ(h.cache.layout.tops, tops) << doc.name << ": no top moved";

    h.cache.layout.measure_budget = 0.004;
    h.measure_all(text);
    EXPECT_EQ(measured_count(h.cache), h.cache.blocks.size()) << doc.name;
    EXPECT_EQ(h.cache.layout.tops, tops) << doc.name;
    expect_exact_heights(h, 0, h.cache.blocks.size(), doc.name);
  }
}

}  // namespace
}  // namespace tl::test

namespace tl::test {
namespace {

// Text is set on the baseline of the regular face at its size, whatever its
// own face: a heading level first drawn far down must find that face baked,
// or the atlas is built again there and every height measured anew.
TEST(BlockHeights, ScrollingToHeadingsFirstDrawnFarDownBakesNothing) {
  PreviewHarness h({600, 400});
  // The 300 paragraphs keep all six heading levels out of the first view.
  const std::string text =
      paragraphs(300) + "# Um\n\n## Dois\n\n### Três\n\n#### Quatro\n\n##### Cinco\n\n###### Seis\n\nFim.\n";
  // Everything is measured before the counts are taken, so any later measurement means heights
  // were dropped.
  h.settle(text);
  const std::uint64_t atlas = h.cache.layout.atlas_key;
  const std::uint64_t measured = h.cache.measured_blocks;
  // Far past the end of the document; finding the last heading below shows that the view stopped
  // at the end.
  h.scroll_to(1e9f);
  for (int i = 0; i < 3; ++i) h.frame(text);
  ASSERT_NE(h.find("Seis"), nullptr) << "the headings are in view";
  EXPECT_EQ(h.cache.layout.atlas_key, atlas);
  EXPECT_EQ(h.cache.measured_blocks, measured);
}

}  // namespace
}  // namespace tl::test
