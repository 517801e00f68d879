#pragma once
// Opens a link's destination with the desktop's default handler for it (the
// web browser for web addresses), through GIO.
#include <string>

#include "app/services.h"

namespace tl {

class GioUrlOpener final : public UrlOpener {
 public:
  // The destination goes to GIO as one URI, never through a shell or a
  // command line of ours. A destination the desktop cannot open is dropped
  // without a word, like a link that leads nowhere.
  void open_url(const std::string& url) override;
};

}  // namespace tl
