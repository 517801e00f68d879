/*
 * Copies the parts of an ImGui context that has_settled compares between two frames.
 */
#include "shell/settle_state.h"

#include "imgui.h"
#include "imgui_internal.h"

namespace tl {

SettleState settle_state_of(const ImGuiContext& g) {
  SettleState s;
  s.windows = g.Windows.Size;
  s.open_popups = g.OpenPopupStack.Size;
  // A window counts once however many of its counters still run, if active in this frame or the
  // last.
  for (const ImGuiWindow* w : g.Windows)
    if ((w->Active || w->WasActive) &&
        (w->HiddenFramesCanSkipItems > 0 || w->HiddenFramesCannotSkipItems > 0 || w->HiddenFramesForRenderOnly > 0))
      ++s.hidden_windows;
  s.hovered = g.HoveredId;
  s.active = g.ActiveId;
  s.nav = g.NavId;
  s.nav_window = g.NavWindow;
  s.moving_window = g.MovingWindow;
  return s;
}

}  // namespace tl
