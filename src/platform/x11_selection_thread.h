#pragma once
// The thread that serves the X11 clipboard's own connection: it takes the
// selections with the texts the frame thread offers, answers other programs'
// requests for them (SelectionOwner), reads other programs' selections for
// pastes (SelectionReader), and hands results back through the mailbox,
// waking the frame thread. Only this thread uses the connection once it runs.
//
// At the end, a clipboard we own is handed to a clipboard manager when the
// desktop runs one (SAVE_TARGETS), waiting a bounded time for it to copy.
#include <X11/Xlib.h>

#include <functional>
#include <memory>

#include "platform/selection_mailbox.h"
#include "platform/x11_selection_atoms.h"
#include "platform/x11_selection_owner.h"
#include "platform/x11_selection_reader.h"

namespace tl::selection {

class SelectionThread final : private ReadSink {
 public:
  struct Limits {
    std::size_t paste_bytes = 0;
    double silence_seconds = 5;
    double save_seconds = 2;  // how long a clipboard manager may take to copy ours at the end
  };
  // `display` and `window` stay the caller's; `wake_fd` is an eventfd the
  // frame thread writes to when the mailbox has news for this thread.
  SelectionThread(Display* display, Window window, const SelectionAtoms& atoms, std::shared_ptr<SelectionMailbox> mail,
                  int wake_fd, Limits limits, std::function<void()> wake_frame);
  void run();

 private:
  void take_orders(double now);
  void handle(XEvent& event, double now);
  void took_time(Time time);
  void lost(int index);
  void wait_for_events(double now);
  void hand_to_manager();

  // ReadSink
  void arrived(Clipboard::Ticket ticket, std::string text) override;
  void failed(Clipboard::Ticket ticket, ClipboardNotice notice) override;
  void progress(Clipboard::Ticket ticket, ClipboardTransfer transfer) override;

  Display* display_;
  Window window_;
  const SelectionAtoms& atoms_;
  std::shared_ptr<SelectionMailbox> mail_;
  int wake_fd_;
  Limits limits_;
  std::function<void()> wake_frame_;
  SelectionOwner owner_;
  SelectionReader reader_;
  // Texts waiting for a timestamp to take their selection with.
  SharedText waiting_[2];
  bool quit_ = false;
  bool saved_ = false;  // the clipboard manager answered SAVE_TARGETS
};

}  // namespace tl::selection
