#pragma once
// Opens a destination with the desktop's default handler for it, through
// GIO. Which destinations get here is the editor's decision: GIO itself
// launches the handler of any scheme and, for files, of the file's type.
#include <functional>
#include <memory>
#include <string>

#include "contracts/url_opener.h"

namespace tl {

class GioUrlOpener final : public UrlOpener {
 public:
  using Launch = std::function<void(const std::string& url)>;

  GioUrlOpener();  // launches through GIO
  // Launches through `launch` instead (tests).
  explicit GioUrlOpener(Launch launch);
  ~GioUrlOpener() override;
  GioUrlOpener(const GioUrlOpener&) = delete;
  GioUrlOpener& operator=(const GioUrlOpener&) = delete;

  // Returns at once: finding and starting the handler (which may read the
  // file, ask D-Bus or mount a share) happens on a worker thread, in the
  // order asked. The destination goes to GIO as one URI, never through a
  // shell or a command line of ours. A destination the desktop cannot open
  // is dropped without a word, like a link that leads nowhere.
  void open_url(const std::string& url) override;

 private:
  struct Queue;
  static void run_worker(std::shared_ptr<Queue> queue);
  std::shared_ptr<Queue> queue_;
};

}  // namespace tl
