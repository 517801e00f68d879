#include "text/typewriter_scroll.h"

#include <gtest/gtest.h>

namespace tl::editor {
namespace {

TEST(TypewriterScroll, TheCaretRowSitsAtTheMiddleAsFarAsTheTextAllows) {
  struct Row {
    float row_top, content, expected;
  } rows[] = {
      {500, 2000, 500 + 10 - 200},  // a 20 px row in a 400 px view: its middle at the view's
      {100, 2000, 0},               // near the start: never above it
      {1980, 2000, 1790},           // the last row reaches the middle: half a view past the end
      {3000, 2000, 1800},           // never further than that
      {50, 100, 0},                 // a text shorter than the view
  };
  for (const Row& r : rows) EXPECT_EQ(typewriter_target(r.row_top, 20, 400, r.content), r.expected) << r.row_top;
}

TEST(TypewriterScroll, AGlideIsShortSmoothAndEndsExactly) {
  // From 0 to 300 at 60 frames a second: every frame moves toward the
  // target, less than the whole way at first, and it is there within a
  // quarter of a second.
  float y = 0;
  int frames = 0;
  float first_step = 0;
  while (y != 300 && frames < 100) {
    const float next = glide_step(y, 300, 1.0 / 60);
    ASSERT_GT(next, y);
    ASSERT_LE(next, 300);
    if (frames == 0) first_step = next;
    y = next;
    ++frames;
  }
  EXPECT_EQ(y, 300);
  EXPECT_LT(first_step, 150) << "no jump";
  EXPECT_LE(frames, 15);
  EXPECT_EQ(glide_step(10, 10.4f, 1.0 / 60), 10.4f);
  EXPECT_EQ(glide_step(10, 12.4f, 1.0 / 60), 11) << "at least a pixel a frame";
  EXPECT_EQ(glide_step(10, 50, 0), 10) << "no time, no move";
  EXPECT_LT(glide_step(300, 0, 1.0 / 60), 300) << "upward too";
}

}  // namespace
}  // namespace tl::editor
