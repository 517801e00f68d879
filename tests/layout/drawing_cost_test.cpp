// Drawing a block costs what shows of it: a paragraph of thousands of links
// or a table of thousands of rows looks only at the lines and rows in sight,
// and a paragraph is not broken into lines again while nothing it depends on
// changed. The work is counted through the preview's trace, never timed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imgui_internal.h"
#include "preview/layout/block_view.h"
#include "preview_harness.h"

namespace tl::test {
namespace {

using preview::TracedText;
using test::PreviewHarness;

ImVec2 centre(const TracedText& t) { return ImVec2((t.min.x + t.max.x) / 2, (t.min.y + t.max.y) / 2); }

std::string links(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    text += "[ligação " + n + "](https://exemplo.org/" + n + ") e ";
  }
  return text + "fim\n";
}

std::string words(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "palavra" + std::to_string(i) + " ";
  return text + "fim\n";
}

// Row r holds "r" in its first cell.
std::string table(std::size_t columns, std::size_t rows) {
  std::string text = "|", rule = "|";
  for (std::size_t c = 0; c < columns; ++c) text += " C" + std::to_string(c) + " |", rule += "---|";
  text += "\n" + rule + "\n";
  for (std::size_t r = 1; r <= rows; ++r) {
    text += "| " + std::to_string(r) + " |";
    for (std::size_t c = 1; c < columns; ++c) text += " x |";
    text += "\n";
  }
  return text;
}

// Every piece drawn touches the scroll area's visible part.
void expect_all_in_sight(const PreviewHarness& h) {
  const float top = h.origin.y + h.scroll_y, bottom = top + h.view_height;
  std::size_t out_of_sight = 0;
  for (const TracedText& t : h.trace.texts)
    if (t.min.y > bottom || t.max.y < top) ++out_of_sight;
  EXPECT_EQ(out_of_sight, 0u);
}

// The pane at the top of the document and then scrolled to its middle.
void at_top_and_middle(PreviewHarness& h, const std::string& text, const std::function<void(const char*)>& check) {
  h.settle(text);
  check("top");
  h.scroll_to(static_cast<float>(h.cache.layout.tops.back() / 2));
  h.frame(text);
  h.frame(text);
  check("middle");
}

TEST(DrawingCost, ALongParagraphLooksOnlyAtTheLinesInSight) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"20,000 links", links(20000)},
      {"20,000 links in a quote", "> " + links(20000)},
      {"20,000 links in a list item", "- " + links(20000)},
      {"40,000 plain words", words(40000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewHarness h({600, 400});
    at_top_and_middle(h, c.text, [&](const char* where) {
      SCOPED_TRACE(where);
      ASSERT_EQ(h.cache.blocks.size(), 1u);
      ASSERT_FALSE(h.trace.texts.empty());
      // Some twenty lines show, of thousands, and each has a few pieces.
      EXPECT_LT(h.trace.fragments_visited, 400u);
      EXPECT_LT(h.trace.texts.size(), 400u);
      expect_all_in_sight(h);
    });

    // A link in the middle of the view, deep in the paragraph, still answers.
    const float middle = h.origin.y + h.scroll_y + h.view_height / 2;
    const TracedText* link = nullptr;
    for (const TracedText& t : h.trace.texts)
      if (t.link_url && t.min.y >= middle && !link) link = &t;
    if (!link) continue;  // the plain words
    const std::string url = *link->link_url;
    const ImVec2 at = centre(*link);
    h.mouse(at, false);
    h.frame(c.text);
    h.mouse(at, true);
    h.frame(c.text);
    h.mouse(at, false);
    h.frame(c.text);
    EXPECT_EQ(h.clicked_links, std::vector<std::string>{url});
  }
}

TEST(DrawingCost, ALongTableLooksOnlyAtTheRowsInSightAndKeepsItsHeight) {
  const struct {
    const char* name;
    std::size_t columns;
    std::size_t rows;
  } cases[] = {
      {"10,000 rows", 3, 10000},
      {"2,000 rows that scroll sideways", 70, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = table(c.columns, c.rows);
    PreviewHarness h({600, 400});
    at_top_and_middle(h, text, [&](const char* where) {
      SCOPED_TRACE(where);
      ASSERT_EQ(h.cache.blocks.size(), 1u);
      // Some fifteen rows show, of thousands.
      EXPECT_LT(h.trace.table_rows_visited, 40u);
      EXPECT_FLOAT_EQ(h.cache.layout.heights[0],
                      preview::measure_block(h.cache.blocks[0], h.width, 0, h.ctx.fonts(),
                                             ImGui::GetStyle().ItemSpacing.y))
          << "drawn as measured";
      EXPECT_FLOAT_EQ(h.content_height, static_cast<float>(h.cache.layout.tops.back()));
      expect_all_in_sight(h);

      // The rows in sight, one below the other: their numbers follow on.
      std::vector<const TracedText*> numbers;
      for (const TracedText& t : h.trace.texts)
        if (t.min.x == h.origin.x && t.text != "C0") numbers.push_back(&t);
      ASSERT_GT(numbers.size(), 10u);
      for (std::size_t i = 1; i < numbers.size(); ++i) {
        EXPECT_EQ(std::stoul(numbers[i]->text), std::stoul(numbers[i - 1]->text) + 1);
        EXPECT_GT(numbers[i]->min.y, numbers[i - 1]->min.y);
      }
      if (std::string(where) == "middle") {
        EXPECT_GT(std::stoul(numbers.front()->text), c.rows / 3);
      }
    });
  }
}

TEST(DrawingCost, AParagraphIsBrokenIntoLinesAgainOnlyWhenItOrTheWidthChanged) {
  std::string paragraphs;
  for (int i = 0; i < 40; ++i)
    paragraphs += "Parágrafo " + std::to_string(i) + " com algumas palavras, e mais algumas, para ocupar linhas.\n\n";
  const struct {
    const char* name;
    std::function<void(PreviewHarness&, std::string&)> change;
    bool lays_out;
  } cases[] = {
      {"nothing changed", [](PreviewHarness&, std::string&) {}, false},
      {"the mouse moved over the text", [](PreviewHarness& h, std::string&) { h.mouse({100, 60}, false); }, false},
      {"the pane got narrower", [](PreviewHarness& h, std::string&) { h.set_pane({350, 400}); }, true},
      {"a paragraph in sight changed",
       [](PreviewHarness&, std::string& text) { text.replace(text.find("com algumas", 40), 11, "com poucas"); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewHarness h({600, 400});
    std::string text = paragraphs;
    h.settle(text);
    c.change(h, text);
    h.frame(text);
    if (c.lays_out)
      EXPECT_GT(h.trace.flows_laid_out, 0u);
    else
      EXPECT_EQ(h.trace.flows_laid_out, 0u);
    h.frame(text);
    EXPECT_EQ(h.trace.flows_laid_out, 0u) << "kept from the frame before";

    // What shows is the text as it is now, at its measured heights.
    std::string drawn;
    for (const TracedText& t : h.trace.texts) drawn += t.text + " ";
    EXPECT_EQ(drawn.find("poucas") != std::string::npos, text.find("poucas") != std::string::npos);
    for (std::size_t i : h.trace.drawn_blocks)
      EXPECT_FLOAT_EQ(h.cache.layout.heights[i],
                      preview::measure_block(h.cache.blocks[i], h.width, 0, h.ctx.fonts(),
                                             ImGui::GetStyle().ItemSpacing.y))
          << "block " << i;
  }
}

}  // namespace
}  // namespace tl::test
