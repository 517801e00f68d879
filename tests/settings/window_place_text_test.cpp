// The stored text of the window's place.
#include "settings/window_place_text.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

// Negative coordinates must survive too, as a monitor can lie left of or above the main one.
TEST(WindowPlaceText, WritesWhatItReadsBack) {
  const WindowPlace places[] = {
      {.width = 1180, .height = 760, .position = ScreenPoint{100, 50}},
      {.width = 900, .height = 600, .position = ScreenPoint{-1280, -20}, .maximized = true},
      {.width = 1180, .height = 760},  // Wayland: no position
  };
  for (const WindowPlace& place : places) {
    const std::string text = write_window_place(place);
    EXPECT_EQ(read_window_place(text), place) << text;
  }
  // Reading back would still succeed if writer and reader changed together; the literal text pins
  // the order of keys, the spelling and the final newline.
  EXPECT_EQ(write_window_place(places[0]), "width=1180\nheight=760\nx=100\ny=50\nmaximized=false\n");
}

// Width and height are required, and a bad one refuses the whole place. A bad position or
// maximized value loses only that field. Keys may come in any order, and unknown ones are skipped.
TEST(WindowPlaceText, ReadsOnlyPlainNumbers) {
  struct Row {
    const char* text;
    // Holds nullopt where the text as a whole must be refused.
    std::optional<WindowPlace> expected;
  } rows[] = {
      {"width=800\r\nheight=600\r\n", WindowPlace{.width = 800, .height = 600}},
      {"height=600\nwidth=800\nmaximized=true\nfuture=1\n", WindowPlace{.width = 800, .height = 600, .maximized = true}},
      {"width=800\nheight=600\nx=10\n", WindowPlace{.width = 800, .height = 600}},  // half a position is none
      {"width=800\nheight=600\nx=10\ny=ten\n", WindowPlace{.width = 800, .height = 600}},
      {"width=800\nheight=600\nmaximized=yes\n", WindowPlace{.width = 800, .height = 600}},
      {"width=800\n", std::nullopt},
      {"width=800\nheight=\n", std::nullopt},
      {"width=800px\nheight=600\n", std::nullopt},
      {"width= 800\nheight=600\n", std::nullopt},
      {"width=0x10\nheight=600\n", std::nullopt},
      {"width=99999999999999999999\nheight=600\n", std::nullopt},
      {"width=1000001\nheight=600\n", std::nullopt},
      {"", std::nullopt},
      {"(theme:Dark)", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(read_window_place(row.text), row.expected) << row.text;
}

}  // namespace
}  // namespace tl::test
