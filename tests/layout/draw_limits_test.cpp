// Documents that reach ImGui's limits draw without passing them.
#include <gtest/gtest.h>

#include <string>

#include "imgui_internal.h"
#include "preview_harness.h"
#include "support/draw_limits.h"

namespace tl::test {
namespace {

using test::PreviewHarness;

// Combining marks take no room, so all of them land in sight, on one spot:
// 20,000 of them in one text are 80,000 vertices.
const std::string kMarks = std::string("a") + repeated("\u0301", 20000);

struct LimitCase {
  const char* name;
  std::string text;
};

TEST(PreviewDrawLimits, ManyGlyphsInOneSpotStayIndexable) {
  const LimitCase cases[] = {
      {"paragraph", kMarks + "\n"},
      {"heading", std::string("# ") + kMarks + "\n"},
      {"link", std::string("[") + kMarks + "](https://a.example)\n"},
      {"table cell", std::string("| a |\n|---|\n| ") + kMarks + " |\n"},
      {"code listing", std::string("```\n") + kMarks + "\n```\n"},
      {"code language", std::string("``` ") + kMarks + "\nx\n```\n"},
      {"quote", std::string("> ") + kMarks + "\n"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewHarness h({600, 400});
    h.settle(c.text);
    ASSERT_FALSE(h.cache.blocks.empty());
    EXPECT_TRUE(test::indexable(h.draw_data));
  }
}

TEST(PreviewDrawLimits, TooltipOfALongDestinationStaysIndexable) {
  const std::string text = std::string("[ligação](https://a.example/") + kMarks + ")\n";
  PreviewHarness h({600, 400});
  h.settle(text);
  const preview::TracedText* link = h.find("ligação");
  ASSERT_NE(link, nullptr);
  h.mouse(ImVec2((link->min.x + link->max.x) / 2, (link->min.y + link->max.y) / 2), false);
  for (int i = 0; i < 60; ++i) h.frame(text);  // a second of hovering shows the destination
  EXPECT_NE(ImGui::FindWindowByName("##Tooltip_00"), nullptr);
  EXPECT_TRUE(test::indexable(h.draw_data));
}

// Past 2^24 points a float no longer holds every whole point: positions in
// such a document are rounded, but nothing may assert.
TEST(PreviewDrawLimits, TallerThanFloatPrecisionScrollsToItsEnd) {
  const LimitCase cases[] = {
      {"one listing", "```\n" + repeated("linha\n", 1100000) + "fim\n```\n"},
      {"many blocks", repeated("```\n" + repeated("linha\n", 1000) + "```\n\n", 1100) + "fim\n"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewHarness h({600, 400});
    h.settle(c.text);
    ASSERT_GT(h.cache.layout.tops.back(), 16777216.0);
    h.scroll_to(1e9f);
    h.settle(c.text);
    EXPECT_NE(h.find("fim"), nullptr);
    EXPECT_TRUE(test::indexable(h.draw_data));
  }
}

}  // namespace
}  // namespace tl::test
