#pragma once
// What the shell runs: the app's side of the frame cycle, and what the shell
// hands the app when it creates it.
#include <functional>
#include <memory>
#include <optional>

#include "contracts/frame_input.h"
#include "contracts/services.h"

namespace tl {

// The fonts the shell loaded (look/); the app only borrows them.
class FontSet;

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

}  // namespace tl
