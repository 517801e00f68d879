#pragma once
// What the editor may ask of its own window.
#include <string>

namespace tl {

class WindowCommands {
 public:
  virtual ~WindowCommands() = default;
  virtual void close() = 0;
  virtual void cancel_close() = 0;
  virtual void set_title(const std::string& title) = 0;
};

}  // namespace tl
