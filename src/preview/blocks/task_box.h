#pragma once
// The task box of a list item in the Markdown text: "[ ]" or "[x]" (also
// "[X]") before the item's first text on its line. A click on the box drawn
// in the preview toggles these bytes. Pure.
#include <cstddef>
#include <optional>
#include <string_view>

namespace tl {

inline constexpr std::string_view kOpenTaskMarker = "[ ] ";
inline constexpr std::string_view kDoneTaskMarker = "[x] ";

struct TaskBox {
  std::size_t pos = 0;  // of its "["; the box takes 3 bytes
  bool done = false;
  friend bool operator==(const TaskBox&, const TaskBox&) = default;
};

// The box of the item whose first text starts at byte `text_begin` of `text`
// (a block's source span): the last one between the line's start and there,
// with only white space after it. Nothing when there is none.
std::optional<TaskBox> task_box_before(std::string_view text, std::size_t text_begin);

// The box's 3 bytes once toggled.
constexpr std::string_view toggled_box(bool done) { return done ? "[ ]" : "[x]"; }

}  // namespace tl
