#pragma once
// The application shell: one native window on SDL2 + OpenGL 3 with an ImGui
// context, the event loop, and the services the editor reaches through the
// interfaces of app/services.h. The shell owns the app from the creator's
// return until the window closes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/services.h"
#include "shell/frame_input.h"

namespace tl {

class FontSet;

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
};

// What the shell calls back. The frame has two phases: input (before ImGui's
// frame starts; the app may remove events it handled, such as shortcuts),
// then drawing (between ImGui::NewFrame and the render).
class App {
 public:
  virtual ~App() = default;
  virtual void input_phase(FrameInput& input) = 0;
  virtual void draw_phase(FrameInput& input) = 0;
  // Every 30 seconds and once when the window closes.
  virtual void save_hook(KeyValueStorage& storage) = 0;
  // The input-clock time at which the app wants a frame although nothing
  // happened (a blinking caret), or +infinity.
  virtual double next_wake_time() const = 0;
  // Where text is being typed, in window coordinates (x, y, width, height),
  // so the input method can put its window next to it.
  struct TextInputRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const TextInputRect&) const = default;
  };
  virtual std::optional<TextInputRect> text_input_rect() const { return std::nullopt; }
  // A termination signal (SIGTERM, SIGHUP, SIGINT) ends the process without
  // asking: keep whatever is unsaved where the next start finds it, before
  // returning. The loop ends right after.
  virtual void keep_unsaved_text() {}
};

struct CreationContext {
  FontSet& fonts;
  Services services;
};

using Creator = std::function<std::unique_ptr<App>(CreationContext&)>;

struct RunError {
  std::string text;        // one line, for people
  std::string diagnostic;  // the details, for bug reports
};

// Runs the window until it closes. Returns nothing on success.
std::optional<RunError> run_native(const std::string& app_name, const WindowDescription& description,
                                   const Creator& creator);

}  // namespace tl
