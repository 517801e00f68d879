// Documents that reach ImGui's limits draw without passing them.
#include <gtest/gtest.h>

#include <string>

#include "preview_harness.h"
#include "support/draw_limits.h"

namespace tl {
namespace {

using test::PreviewHarness;

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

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

}  // namespace
}  // namespace tl
