#pragma once
// Whether ImGui has settled after an input: the frames drawn after one let
// hover, focus, popups and auto-sized windows catch up, and once a frame
// draws exactly what is on screen with nothing of that still moving, the
// frames after it would draw the same again and are not drawn.
#include <cstdint>

struct ImGuiContext;

namespace tl {

// What of ImGui's state may still change the frames after an input without
// changing the pixels of this one: a window hidden for a frame while it
// measures itself, a popup opened late in the frame, the item hovered,
// active or focused by the keyboard.
struct SettleState {
  int windows = 0;
  int open_popups = 0;
  int hidden_windows = 0;
  std::uint32_t hovered = 0, active = 0, nav = 0;
  const void* nav_window = nullptr;
  const void* moving_window = nullptr;

  bool operator==(const SettleState&) const = default;
};

SettleState settle_state_of(const ImGuiContext& context);

// True when the frames still due after an input may be dropped: this frame
// came from no new event, drew what was already on screen, and left ImGui's
// state as the frame before it did.
constexpr bool has_settled(bool from_events, bool drew_the_same, const SettleState& now, const SettleState& before) {
  return !from_events && drew_the_same && now == before;
}

}  // namespace tl
