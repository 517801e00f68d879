// Texts that reach ImGui's limits draw in the editor without passing them.
#include <gtest/gtest.h>

#include <string>

#include "editor/editor_host.h"
#include "support/draw_limits.h"

namespace tl::test {
namespace {

struct LimitCase {
  const char* name;
  std::string text;
  bool wrap;
};

TEST(EditorDrawLimits, ManyGlyphsInOneSpotStayIndexable) {
  // Combining marks take no room, so all of them land in sight, on one spot.
  std::string marks = "a";
  marks += repeated("\u20D0", 20000);
  const LimitCase cases[] = {
      {"wrapped", marks, true},
      {"unwrapped", marks, false},
      {"unwrapped after a tab", std::string("\t").append(marks), false},
      {"unwrapped, scrolled to the end", repeated("x", 300) + marks + "\nfim", false},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorHost host;
    host.use_clipboard = false;
    host.options.wrap = c.wrap;
    // The marks baked before the widget first measures its text, with other
    // scripts whose fallback faces give the monospace face marks that take
    // no room.
    for (char32_t cp : {0x0301, 0x20D0, 0x20DD, 0x20E3, 0x1AB0, 0xFE20, 0x0E31, 0x0591, 0x093F, 0x0903})
      host.ctx.fonts().require(cp);
    for (double t : {0.1, 0.2}) {
      host.ctx.begin_frame(t);
      host.ctx.end_frame();
    }
    host.set_text(c.text);
    host.request(301, 301);
    for (int i = 1; i < 10; ++i) host.frame();
    EXPECT_TRUE(indexable(host.draw_data()));
  }
}

// Past 2^24 points a float no longer holds every whole point: rows of such a
// text are placed rounded, but nothing may assert.
TEST(EditorDrawLimits, TallerThanFloatPrecisionScrollsToItsEnd) {
  const LimitCase cases[] = {
      {"wrapped", repeated("linha\n", 1100000) + "fim", true},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorHost host;
    host.use_clipboard = false;
    host.options.wrap = c.wrap;
    host.set_text(c.text);
    host.request(c.text.size(), c.text.size());
    for (int i = 1; i < 4; ++i) host.frame();
    EXPECT_GT(static_cast<double>(host.row_count()) * EditorHost::row_height(), 16777216.0);
    EXPECT_EQ(host.report().first_row + host.report().rows_drawn, host.row_count());
    EXPECT_TRUE(indexable(host.draw_data()));
  }
}

}  // namespace
}  // namespace tl::test
