/*
 * Keeps the window's size, position and maximized state as key=value lines and reads them back.
 * The reader goes through the text once, skipping lines without an equals sign and keys it does
 * not know, and decides after the last line whether enough was found. The order of the lines does
 * not matter.
 */
#include "settings/window_place_text.h"

#include <charconv>

namespace tl {
namespace {

// Beyond any screen: a number this large was not written by us.
constexpr int kLimit = 1'000'000;

// from_chars stops at the first character that is no digit, so the test on p refuses "1180px"; an
// empty value is an error already.
std::optional<int> number(std::string_view s) {
  int value = 0;
  const char* end = s.data() + s.size();
  auto [p, error] = std::from_chars(s.data(), end, value);
  if (error != std::errc() || p != end || value > kLimit || value < -kLimit) return std::nullopt;
  return value;
}

}  // namespace

std::optional<WindowPlace> read_window_place(std::string_view text) {
  std::optional<int> width, height, x, y;
  bool maximized = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no line feed left, end + 1 would wrap to 0 and the loop would never finish.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    // The last line for a key wins, even when its number is bad and clears a good one.
    if (key == "width") width = number(value);
    else if (key == "height") height = number(value);
    else if (key == "x") x = number(value);
    else if (key == "y") y = number(value);
    else if (key == "maximized") maximized = value == "true";
  }
  if (!width || !height) return std::nullopt;
  WindowPlace place{.width = *width, .height = *height, .maximized = maximized};
  if (x && y) place.position = ScreenPoint{*x, *y};
  return place;
}

std::string write_window_place(const WindowPlace& place) {
  std::string text = "width=" + std::to_string(place.width) + "\nheight=" + std::to_string(place.height) + "\n";
  if (place.position)
    text += "x=" + std::to_string(place.position->x) + "\ny=" + std::to_string(place.position->y) + "\n";
  text += std::string("maximized=") + (place.maximized ? "true" : "false") + "\n";
  return text;
}

}  // namespace tl
