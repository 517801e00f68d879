#pragma once
// The desktop's clipboard and primary selection, as UTF-8 text.
#include <string>

namespace tl {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string text() = 0;
  virtual void set_text(const std::string& text) = 0;
  // The X11 primary selection (select to copy, middle-click to paste).
  virtual std::string primary() = 0;
  virtual void set_primary(const std::string& text) = 0;
};

}  // namespace tl
