#pragma once
// The window's place as it is kept between runs, a small text under a
// storage key of its own (the settings text keeps its form):
//
//   width=1180
//   height=760
//   x=100
//   y=50
//   maximized=false
//
// The position lines are left out where the window system keeps positions to
// itself. Reading gives nothing unless both sizes are there as plain numbers
// (a position needs both coordinates); whether the numbers make sense on the
// screens of the day is for the fitting to decide.
#include <optional>
#include <string>
#include <string_view>

#include "contracts/window_place.h"

namespace tl {

inline constexpr const char* kWindowPlaceStorageKey = "tintaleaf.window";

std::optional<WindowPlace> read_window_place(std::string_view text);
std::string write_window_place(const WindowPlace& place);

}  // namespace tl
