#pragma once
// The clipboard and the primary selection on X11, on a connection of our own
// with a hidden window of its own, served by a thread of its own
// (x11_selection_thread.h), so that neither SDL's event handling nor a slow
// program at the other end holds up the frame.
//
// Why not SDL's: SDL 2.26 writes a whole selection into one X property, and
// the server rejects a property larger than its largest request (16 MiB on
// common servers) with a BadLength error, which ends the process. Here a
// large text goes and comes in pieces (INCR), the frame thread never waits
// for another program, and a paste says in the status bar what it is doing.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "contracts/clipboard.h"

namespace tl {

namespace selection {
struct SelectionMailbox;
}

class X11Clipboard final : public Clipboard {
 public:
  struct Limits {
    std::size_t paste_bytes = 0;   // the largest text a paste takes
    double silence_seconds = 5;    // a program that sends nothing for this long is given up
  };
  // Connects to `display_name` (the display the window is on; empty:
  // $DISPLAY); nothing when it cannot. `wake_frame` is called from the
  // serving thread when a paste has news.
  static std::unique_ptr<X11Clipboard> open(Limits limits, std::function<void()> wake_frame,
                                            const std::string& display_name = {});
  ~X11Clipboard() override;
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  void set_text(std::string text) override;
  void set_primary(std::string text) override;
  Ticket request(ClipboardKind kind) override;
  std::optional<std::string> collect(Ticket ticket) override;
  std::optional<ClipboardTransfer> receiving() override;
  std::optional<ClipboardNotice> take_notice() override;

  // The Xlib connection of its own, so that errors on it can be told from
  // errors on the connections of other libraries.
  void* connection() const;

 private:
  struct Connection;
  X11Clipboard(std::unique_ptr<Connection> connection, std::shared_ptr<selection::SelectionMailbox> mail);
  void offer(ClipboardKind kind, std::string text);
  void poke();

  std::unique_ptr<Connection> connection_;
  std::shared_ptr<selection::SelectionMailbox> mail_;
  std::thread thread_;
  Ticket last_ticket_ = 0;
  // A paste of a text we hold ourselves: ready at once, without the server.
  std::optional<std::pair<Ticket, std::string>> ready_;
};

}  // namespace tl
