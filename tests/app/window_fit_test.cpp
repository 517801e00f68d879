// Fitting the window's stored place to the screens of the day.
#include "app/window_fit.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace tl {

// Checks how a saved window place is fitted to the screens present now: kept, pulled in, shrunk,
// centred, stripped of its position or refused. Rows of saved place, screens and expected place go
// through one loop, and places without a usable size are tested apart because they give no result
// at all. PrintTo stands in the outer namespace, where GoogleTest finds it by the argument's type,
// so a failed comparison reads like "1180x760+100+50 maximized".
void PrintTo(const WindowPlace& p, std::ostream* os) {
  *os << p.width << "x" << p.height;
  if (p.position) *os << "+" << p.position->x << "+" << p.position->y;
  if (p.maximized) *os << " maximized";
}

namespace test {
namespace {

WindowPlace at(int x, int y, int w, int h, bool maximized = false) {
  return WindowPlace{.width = w, .height = h, .position = ScreenPoint{x, y}, .maximized = maximized};
}
// Leaves the position empty, which is different from a position of 0, 0.
WindowPlace sized(int w, int h) { return WindowPlace{.width = w, .height = h}; }

const std::vector<ScreenRect> kOne{{0, 0, 1920, 1080}};
// A laptop below the primary's left half, a second monitor to its left.
const std::vector<ScreenRect> kThree{{0, 0, 1920, 1080}, {0, 1080, 1366, 768}, {-1280, 0, 1280, 1024}};

TEST(WindowFit, PlacesComeBackInsideAScreenThatExistsNow) {
  // Pulling in moves the window just far enough: 1920 - 1180 = 740 and 1080 - 760 = 320. Centring
  // halves the same space, giving 370 and 160. In the laptop row the window covers y 1000 to 1760,
  // so 80 pixels lie on the primary and 680 on the laptop, whose top edge at 1080 becomes the new
  // y.
  struct Row {
    const char* what;
    WindowPlace saved;
    std::vector<ScreenRect> screens;
    WindowPlace expected;
  } rows[] = {
      {"on the screen: unchanged", at(100, 50, 1180, 760), kOne, at(100, 50, 1180, 760)},
      {"maximised: kept, with its restored size", at(100, 50, 1180, 760, true), kOne, at(100, 50, 1180, 760, true)},
      {"hanging off the right and bottom edges: pulled in", at(1500, 900, 1180, 760), kOne, at(740, 320, 1180, 760)},
      {"hanging off the top left: pulled in", at(-200, -30, 1180, 760), kOne, at(0, 0, 1180, 760)},
      {"larger than the screen: shrunk to it", at(-10, -10, 4000, 3000), kOne, at(0, 0, 1920, 1080)},
      {"wholly off every screen: centred on the primary", at(5000, 5000, 1180, 760), kOne, at(370, 160, 1180, 760)},
      {"its monitor gone: centred on the primary", at(1920, 0, 1000, 700), kOne, at(460, 190, 1000, 700)},
      {"on the monitor to the left (negative x): stays", at(-1200, 100, 1000, 700), kThree, at(-1200, 100, 1000, 700)},
      {"mostly on the laptop: fitted to the laptop", at(100, 1000, 1180, 760), kThree, at(100, 1080, 1180, 760)},
      {"too tall for the laptop it is on: shrunk to it", at(0, 1100, 1300, 900), kThree, at(0, 1080, 1300, 768)},
      {"no position (Wayland): the size fitted to the primary", sized(3000, 700), kOne, sized(1920, 700)},
      {"no screens known: the size kept, the position dropped", at(100, 50, 1180, 760), {}, sized(1180, 760)},
      {"screens of no size are no screens", at(100, 50, 1180, 760), {{0, 0, 0, 0}}, sized(1180, 760)},
      {"numbers at the reader's limit", at(-1000000, 1000000, 1000000, 1000000), kOne, at(0, 0, 1920, 1080)},
      {"numbers at int's limit do not overflow", at(INT_MAX, INT_MIN, INT_MAX, INT_MAX), kOne, at(0, 0, 1920, 1080)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto fitted = fit_window_place(row.saved, row.screens);
    // Stops before the dereference below if no place came back.
    ASSERT_TRUE(fitted);
    EXPECT_EQ(*fitted, row.expected);
  }
}

TEST(WindowFit, APlaceOfNoSizeIsNotUsed) {
  // The pair of negative sizes matters: their product is positive, so a test of the area alone
  // would let it through.
  for (const WindowPlace& saved : {at(0, 0, 0, 760), at(0, 0, 1180, -5), at(10, 10, -1180, -760), sized(0, 0)})
    EXPECT_FALSE(fit_window_place(saved, kOne));
}

}  // namespace
}  // namespace test
}  // namespace tl
