#pragma once
#include <string>

namespace tl {

// Hands a destination to the desktop's default handler for it. It opens
// whatever it is given: the editor decides which links get here.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open_url(const std::string& url) = 0;
};

}  // namespace tl
