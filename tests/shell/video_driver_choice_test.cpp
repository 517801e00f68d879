// Which video drivers the shell tries, by environment and by what the
// Wayland compositor offers.
#include "shell/video_driver_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tl::test {
namespace {

using ::testing::ElementsAreArray;

// Marks a row in which the probe may not be called at all, unlike NoCompositor, which is an answer
// the probe gives.
constexpr std::optional<WaylandSeat> kNotAsked = std::nullopt;

TEST(VideoDriverChoice, RowsOfEnvironmentAndSeat) {
  using S = WaylandSeat;
  // The drivers are listed in the order in which they are to be tried. Take " wayland ,
  // x11,,wayland": spaces are trimmed, the empty entry and the repeat fall out, and wayland then
  // x11 remain.
  struct Row {
    const char* what;
    const char* requested;  // SDL_VIDEODRIVER; nullptr: not set
    bool x11, wayland;      // DISPLAY, WAYLAND_DISPLAY set
    std::optional<WaylandSeat> seat;  // what the probe answers; kNotAsked: it must not be asked
    std::vector<std::string> drivers;
    bool from_user;  // the plan says the drivers are the user's
  } rows[] = {
      {"X11 session", nullptr, true, false, S::NoCompositor, {"x11"}, false},
      {"X11 session, a compositor beside it", nullptr, true, false, S::Present, {"x11", "wayland"}, false},
      {"Wayland session", nullptr, true, true, S::Present, {"wayland", "x11"}, false},
      {"Wayland session without X11", nullptr, false, true, S::Present, {"wayland", "x11"}, false},
      {"compositor without a seat: X11", nullptr, true, true, S::Absent, {"x11"}, false},
      {"compositor that does not answer: X11", nullptr, true, true, S::NoAnswer, {"x11"}, false},
      {"WAYLAND_DISPLAY naming nothing: X11", nullptr, true, true, S::NoCompositor, {"x11"}, false},
      {"no session at all", nullptr, false, false, S::NoCompositor, {"x11"}, false},
      {"user asks for X11", "x11", true, true, kNotAsked, {"x11"}, true},
      {"user asks for Wayland", "wayland", true, true, S::Present, {"wayland"}, true},
      {"user asks for Wayland, no seat", "wayland", true, true, S::Absent, {}, true},
      {"user's list, in the user's order", "x11,wayland", true, true, S::Present, {"x11", "wayland"}, true},
      {"user's list, spaces and repeats", " wayland , x11,,wayland", true, true, S::Present, {"wayland", "x11"}, true},
      {"user's list, Wayland left out without a seat", "wayland,x11", true, true, S::Absent, {"x11"}, true},
      {"a driver we do not know is the user's business", "kmsdrm", false, false, kNotAsked, {"kmsdrm"}, true},
      {"offscreen shows nothing: refused", "offscreen", true, false, kNotAsked, {}, true},
      {"dummy shows nothing: refused", "dummy,x11", true, false, kNotAsked, {"x11"}, true},
      {"an empty choice is no choice", "", true, false, S::NoCompositor, {"x11"}, false},
      {"a choice of only commas is no choice", " , ", true, false, S::NoCompositor, {"x11"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Counted anew for each row, since how often the probe runs is part of what is tested.
    int asked = 0;
    VideoEnvironment env{.x11_display = row.x11, .wayland_display = row.wayland};
    // An empty string is still set here, so the rows can tell a variable that is empty from one
    // that is missing and expect the same plan for both.
    if (row.requested) env.requested = row.requested;
    // The probe goes in as a function, so the plan can skip it when Wayland is not in question.
    const VideoPlan plan = plan_video_drivers(env, [&] {
      ++asked;
      // The fallback merely gives a row marked kNotAsked something to return; the count below is
      // what fails it.
      return row.seat.value_or(WaylandSeat::Present);
    });
    // Compares the order as well as the members; an empty list matches only an empty plan.
    EXPECT_THAT(plan.drivers, ElementsAreArray(row.drivers));
    EXPECT_EQ(plan.requested, row.from_user);
    // A real probe connects to the compositor and may wait out its timeout, so one answer has to
    // serve the whole plan, even where wayland is named twice.
    EXPECT_LE(asked, 1);
    if (!row.seat) {
      EXPECT_EQ(asked, 0) << "no Wayland to consider, no connection to it";
    }
  }
}

TEST(VideoDriverChoice, WhatIsLeftOutSaysWhy) {
  // Neither driver survives, for different reasons: offscreen is refused by name, wayland because
  // the probe finds no seat. WAYLAND_DISPLAY is not marked as set, yet the user's request alone
  // gets the probe asked.
  const VideoPlan plan = plan_video_drivers({.requested = "offscreen,wayland", .x11_display = true}, [] { return WaylandSeat::Absent; });
  EXPECT_TRUE(plan.drivers.empty());
  // One text per refused driver, in the order requested and compared word for word, so a new
  // wording has to be made here too.
  EXPECT_THAT(plan.left_out, ElementsAreArray({"offscreen: não mostra janela alguma",
                                               "wayland: o compositor Wayland não oferece teclado nem ponteiro (wl_seat)"}));
}

}  // namespace
}  // namespace tl::test
