#pragma once
// The desktop's light or dark preference, from the Settings interface of the
// desktop portal (org.freedesktop.portal.Settings, "color-scheme") on the
// session bus, followed live through its SettingChanged signal; beside it
// the text scaling factor of GNOME's interface settings, which the window's
// scale follows where the X resources say nothing.
#include <chrono>
#include <memory>
#include <optional>

#include "contracts/system_theme.h"

namespace tl {

class PortalSystemTheme final : public SystemThemeSource {
 public:
  // Starts asking the portal and returns at once; until the answer arrives
  // (and for good without a session bus or a portal) there is no theme.
  PortalSystemTheme();
  ~PortalSystemTheme() override;
  PortalSystemTheme(const PortalSystemTheme&) = delete;
  PortalSystemTheme& operator=(const PortalSystemTheme&) = delete;

  // Takes in whatever the bus has delivered since the last call, without
  // waiting, and returns the preference as it stands.
  SystemTheme current() override;
  // False when there is no session bus: the answer can never change, so
  // nobody needs to look again.
  bool follows_changes() const { return has_bus_; }
  // org.gnome.desktop.interface text-scaling-factor, as of the last
  // current() call; nothing until the portal gave one.
  std::optional<double> text_scaling_factor() const;

  // Waits at most `limit` for the portal's first answer (or for the failure
  // to reach it), so that the first frame can already use the right look
  // instead of switching a moment later. Returns whether an answer came.
  bool wait_for_first_answer(std::chrono::milliseconds limit);

  // What the portal's replies and signals update; shared with the callbacks
  // still in flight, which may outlive this object.
  struct State;

 private:
  std::shared_ptr<State> state_;
  bool has_bus_ = true;
};

}  // namespace tl
