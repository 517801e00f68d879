#pragma once
// The application shell: one native window on SDL2 + OpenGL 3 with an ImGui
// context, the event loop, and the services the editor reaches through the
// interfaces of contracts/services.h. The shell owns the app from the creator's
// return until the window closes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/app.h"

namespace tl {

struct WindowIcon {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // rows top to bottom, straight alpha
};

struct WindowDescription {
  std::string title;
  std::string app_id;  // X11 WM_CLASS and Wayland app id
  int width = 0, height = 0;
  int min_width = 0, min_height = 0;
  std::shared_ptr<const WindowIcon> icon;
  // Keeps the unsaved text at once, from whichever thread notices that the
  // window system went away (the process ends right after).
  std::function<void()> keep_text_now;
};

struct RunError {
  std::string text;        // one line, for people
  std::string diagnostic;  // the details, for bug reports
};

// Runs the window until it closes. Returns nothing on success.
std::optional<RunError> run_native(const std::string& app_name, const WindowDescription& description,
                                   const Creator& creator);

}  // namespace tl
