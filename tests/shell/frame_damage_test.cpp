/*
 * Draws small ImGui frames, takes a FrameSignature of each frame's draw data and checks which
 * rectangles changed_since reports between two of them. frame_of runs one whole frame and returns
 * its signature, while the helpers that return a std::function supply what it draws. Where two
 * like frames are compared, a frame is drawn and thrown away first, so that ImGui's own settling
 * does not count as damage. The last test needs no ImGui: it hands lists of rectangles straight to
 * merge_rects.
 */
#include "shell/frame_damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "support/imgui_context.h"

namespace tl::test {
namespace {

constexpr int kWidth = 1180, kHeight = 760;

// The signature of one frame that draws `content` in a full-window host.
FrameSignature frame_of(ImGuiTestContext& ctx, double time, const std::function<void()>& content) {
  ctx.begin_frame(time);
  // Without a condition argument these two calls apply on every frame, so the host covers the
  // whole frame each time and no position is carried over from one test to another.
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
  ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  content();
  ImGui::End();
  FrameSignature s;
  // ImGui's draw data is good only until the next frame begins, so the signature is taken here and
  // not by the caller.
  s.take(*ctx.end_frame(), kWidth, kHeight);
  return s;
}

// A page of text lines with one word that may change, on line `line`.
std::function<void()> page(int line, const std::string& word) {
  // Captured by value because the function is called after page has returned and its arguments are
  // gone.
  return [line, word] {
    // The joined string is a temporary that lives until the call ends, long enough for ImGui to
    // copy its glyphs into the draw list.
    for (int i = 0; i < 30; ++i) ImGui::TextUnformatted(i == line ? ("linha " + word).c_str() : "linha igual");
  };
}


TEST(FrameDamage, TheSameDrawingChangesNothing) {
  ImGuiTestContext ctx({kWidth, kHeight});
  frame_of(ctx, 1.0, page(5, "a"));  // ImGui settles its window on the first frames
  const FrameSignature before = frame_of(ctx, 1.1, page(5, "a"));
  const FrameSignature after = frame_of(ctx, 1.2, page(5, "a"));
  EXPECT_TRUE(after.changed_since(before).empty());
}

TEST(FrameDamage, AChangedWordDamagesItsRowOnly) {
  ImGuiTestContext ctx({kWidth, kHeight});
  frame_of(ctx, 1.0, page(12, "a"));
  const FrameSignature before = frame_of(ctx, 1.1, page(12, "a"));
  const FrameSignature after = frame_of(ctx, 1.2, page(12, "ab"));
  const auto rects = after.changed_since(before);
  // Several tiles may differ, but they touch, so they must come back as one rectangle.
  ASSERT_EQ(rects.size(), 1u);
  const DamageRect r = rects.front();
  // The word's line is somewhere in the middle of the window; the damage is
  // a band of a few tiles around it, not the window.
  EXPECT_GT(r.y0, 100);
  EXPECT_LT(r.y1, 400);
  // A line of text may straddle a tile border, hence two rows of tiles and not one.
  EXPECT_LE(r.y1 - r.y0, 2 * FrameSignature::kTileHeight);
  EXPECT_LE(r.x1 - r.x0, 4 * FrameSignature::kTileWidth);
  EXPECT_EQ(r.x0, 0);  // the line starts at the window's left
}

TEST(FrameDamage, ANewSizeOrNoFrameBeforeDamagesEverything) {
  ImGuiTestContext ctx({kWidth, kHeight});
  const FrameSignature now = frame_of(ctx, 1.0, page(0, "a"));
  // A signature that never took a frame has nothing to compare with, so all of the new frame is
  // damaged.
  EXPECT_EQ(now.changed_since(FrameSignature{}), (std::vector<DamageRect>{{0, 0, kWidth, kHeight}}));
  FrameSignature smaller;
  ctx.begin_frame(1.1);
  // An empty frame 10 pixels narrower: the sizes differ, so the answer is the full 1180 by 760 of
  // the frame asked, not the 1170 of the older one.
  smaller.take(*ctx.end_frame(), kWidth - 10, kHeight);
  EXPECT_EQ(now.changed_since(smaller), (std::vector<DamageRect>{{0, 0, kWidth, kHeight}}));
}

// Two filled rectangles that overlap, drawn in the order given.
std::function<void()> two_boxes(bool red_first) {
  // Red covers x 100 to 300 and y 100 to 200, blue x 200 to 400 and y 150 to 300. They share x 200
  // to 300 and y 150 to 200, the one place where the order changes the pixels.
  return [red_first] {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const auto red = [dl] { dl->AddRectFilled(ImVec2(100, 100), ImVec2(300, 200), IM_COL32(255, 0, 0, 255)); };
    const auto blue = [dl] { dl->AddRectFilled(ImVec2(200, 150), ImVec2(400, 300), IM_COL32(0, 0, 255, 255)); };
    if (red_first) {
      red();
      blue();
    } else {
      blue();
      red();
    }
    ImGui::TextUnformatted("linha igual");
  };
}

// Right and bottom edges are outside, as in the rectangles themselves: {0, 0, 10, 10} holds (9, 9)
// but not (10, 9).
bool inside(const std::vector<DamageRect>& rects, int x, int y) {
  for (const DamageRect& r : rects)
    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
  return false;
}

TEST(FrameDamage, TheSameTrianglesInAnotherOrderDamageWhereTheyOverlap) {
  ImGuiTestContext ctx({kWidth, kHeight});
  frame_of(ctx, 1.0, two_boxes(true));
  const FrameSignature before = frame_of(ctx, 1.1, two_boxes(true));
  const FrameSignature after = frame_of(ctx, 1.2, two_boxes(false));
  const auto rects = after.changed_since(before);
  EXPECT_TRUE(inside(rects, 250, 175)) << "where they overlap the other one is on top now";
  // The one drawn the same between them stays; the other may be damaged
  // where it lies alone too (it moved past the first in the drawing order).
  EXPECT_FALSE(inside(rects, 380, 290)) << "blue alone";
}

TEST(FrameDamage, AWindowOpenedAndClosedDamagesItsPlace) {
  ImGuiTestContext ctx({kWidth, kHeight});
  // The outer call fixes whether the window is open and returns the content for frame_of.
  const auto with_window = [](bool open) {
    return [open] {
      ImGui::TextUnformatted("linha igual");
      if (!open) return;
      ImGui::SetNextWindowPos(ImVec2(500, 400));
      ImGui::SetNextWindowSize(ImVec2(200, 100));
      ImGui::Begin("janela", nullptr, ImGuiWindowFlags_NoSavedSettings);
      ImGui::TextUnformatted("dentro");
      ImGui::End();
    };
  };
  frame_of(ctx, 1.0, with_window(false));
  const FrameSignature closed = frame_of(ctx, 1.1, with_window(false));
  // The new window gets a frame to settle too; the one at 1.3 is the one compared.
  frame_of(ctx, 1.2, with_window(true));
  const FrameSignature open = frame_of(ctx, 1.3, with_window(true));
  // Asked in both directions, since a window that goes away must repaint its place just as one
  // that comes. (600, 450) lies in the window's 500 to 700 by 400 to 500; (100, 700) is far from
  // it.
  for (const auto& [name, rects] : {std::pair{"opened", open.changed_since(closed)},
                                    std::pair{"closed", closed.changed_since(open)}}) {
    EXPECT_TRUE(inside(rects, 600, 450)) << name;
    EXPECT_FALSE(inside(rects, 100, 700)) << name;
  }
}

// One call of merge_rects. The lists are compared in order, so a change in the order of the result
// fails here too.
struct MergeCase {
  const char* name;
  std::vector<DamageRect> in;
  std::size_t max;
  std::vector<DamageRect> out;
  // Pixels a union may add beyond the two areas and still be taken. {0, 0, 10, 10} with {20, 0,
  // 30, 10} gives 300 for 200, a waste of 100, and joins at 100; the pair 500 rows apart would
  // waste 4900 and stays two.
  long long cheap = 0;
};

TEST(FrameDamage, MergesTouchingRectanglesAndBoundsTheirNumber) {
  // In the chain the linking rectangle comes last, so one pass over neighbours in the list is not
  // enough. With a maximum of 2, joining the first two wastes 20 pixels, far less than any pair
  // with the distant one.
  const MergeCase cases[] = {
      {"apart stay apart", {{0, 0, 10, 10}, {50, 50, 60, 60}}, 8, {{0, 0, 10, 10}, {50, 50, 60, 60}}},
      {"touching become one", {{0, 0, 10, 10}, {10, 0, 20, 10}}, 8, {{0, 0, 20, 10}}},
      {"a chain becomes one", {{0, 0, 10, 10}, {20, 0, 30, 10}, {10, 0, 20, 10}}, 8, {{0, 0, 30, 10}}},
      {"too many: the cheapest pair joins",
       {{0, 0, 10, 10}, {12, 0, 22, 10}, {500, 500, 510, 510}},
       2,
       {{0, 0, 22, 10}, {500, 500, 510, 510}}},
      {"nothing", {}, 8, {}},
      {"a union that wastes little is one pass", {{0, 0, 10, 10}, {20, 0, 30, 10}}, 8, {{0, 0, 30, 10}}, 100},
      {"one that wastes more stays two",
       {{0, 0, 10, 10}, {0, 500, 10, 510}},
       8,
       {{0, 0, 10, 10}, {0, 500, 10, 510}},
       100},
  };
  for (const MergeCase& c : cases) EXPECT_EQ(merge_rects(c.in, c.max, c.cheap), c.out) << c.name;
}

}  // namespace
}  // namespace tl::test
