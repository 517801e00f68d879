/*
 * Runs the loop that serves the X11 selections: each round takes the frame thread's orders from
 * the mailbox, handles queued X events, expires stalled transfers and sleeps until the display,
 * the eventfd or a deadline wakes it. An offered text goes from the mailbox to waiting_, and on to
 * owner_ once a PropertyNotify has supplied a server timestamp. Reads go to reader_, which reports
 * back into the mailbox through the ReadSink methods. Mailbox fields are touched only under its
 * mutex, and no X call is made while it is held.
 */
#include "platform/x11_selection_thread.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/selection_targets.h"

namespace tl::selection {
namespace {

double seconds_now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::size_t largest_request_bytes(Display* display) {
  // Xlib gives 0 when the server lacks extended-length requests; the plain limit serves then. Both
  // count four-byte units, so 65535 units make 262140 bytes.
  long units = XExtendedMaxRequestSize(display);
  if (units <= 0) units = XMaxRequestSize(display);
  return static_cast<std::size_t>(units) * 4;
}

std::optional<double> earliest(std::optional<double> a, std::optional<double> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

// The reader gets *this as its sink, so its results come back through arrived, failed and progress
// below. `atoms` is kept by reference and must outlive this object.
SelectionThread::SelectionThread(Display* display, Window window, const SelectionAtoms& atoms,
                                 std::shared_ptr<SelectionMailbox> mail, int wake_fd, Limits limits,
                                 std::function<void()> wake_frame)
    : display_(display),
      window_(window),
      atoms_(atoms),
      mail_(std::move(mail)),
      wake_fd_(wake_fd),
      limits_(limits),
      wake_frame_(std::move(wake_frame)),
      owner_(display, window, atoms, piece_bytes(largest_request_bytes(display))),
      reader_(display, window, atoms, {limits.paste_bytes, limits.silence_seconds}, *this) {}

void SelectionThread::run() {
  while (true) {
    take_orders(seconds_now());
    if (quit_) break;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      handle(event, seconds_now());
    }
    const double now = seconds_now();
    // Expiry follows the queued events, so an answer that is already here counts before its
    // deadline is judged.
    owner_.expire(now);
    reader_.expire(now);
    // poll does not send Xlib's buffered requests; left there, they would bring no answer to wake
    // us.
    XFlush(display_);
    // A reply read meanwhile may have brought events along.
    if (XEventsQueued(display_, QueuedAlready) > 0) continue;
    wait_for_events(now);
  }
  hand_to_manager();
}

void SelectionThread::take_orders(double now) {
  SharedText offers[2];
  std::optional<SelectionMailbox::ReadOrder> read;
  {
    // Orders are moved out under the lock and acted on after it, so the frame thread never waits
    // for the X server here. Emptying the slots makes each order run once.
    std::lock_guard lock(mail_->mutex);
    for (int k = 0; k < 2; ++k) offers[k] = std::move(mail_->offers[k]);
    read = std::exchange(mail_->read, std::nullopt);
    quit_ = mail_->quit;
  }
  bool offered = false;
  for (int k = 0; k < 2; ++k)
    if (offers[k]) {
      waiting_[k] = std::move(offers[k]);
      offered = true;
    }
  // The selection is taken with the server's time, which an empty append to
  // a property of our own brings back in its PropertyNotify.
  if (offered) {
    static const unsigned char nothing = 0;
    // The window must have PropertyChangeMask selected, or the event never comes and the text
    // stays in waiting_.
    XChangeProperty(display_, window_, atoms_.time_probe, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
  }
  if (read) reader_.start(read->ticket, read->kind == ClipboardKind::Clipboard ? atoms_.clipboard : atoms_.primary, now);
}

void SelectionThread::handle(XEvent& event, double now) {
  switch (event.type) {
    case SelectionRequest:
      owner_.answer(event.xselectionrequest, now);
      break;
    case SelectionClear: {
      const Atom selection = event.xselectionclear.selection;
      const int index = selection == atoms_.clipboard ? 0 : selection == atoms_.primary ? 1 : -1;
      // A clear from before we took the selection again is stale.
      if (index >= 0 && XGetSelectionOwner(display_, selection) != window_) lost(index);
      break;
    }
    case SelectionNotify:
      if (event.xselection.requestor != window_) break;
      // The manager's reply to SAVE_TARGETS belongs to hand_to_manager, not to a paste. A refusal
      // sets the flag too, which ends the wait early.
      if (event.xselection.selection == atoms_.clipboard_manager) saved_ = true;
      else reader_.notified(event.xselection, now);
      break;
    case PropertyNotify: {
      const XPropertyEvent& p = event.xproperty;
      // A deletion tells the sending side that a requestor took its piece. Among new values, the
      // time probe is tested before the reader's properties.
      if (p.state == PropertyDelete) owner_.piece_taken(p.window, p.atom, now);
      else if (p.window == window_ && p.atom == atoms_.time_probe) took_time(p.time);
      else if (p.window == window_) reader_.new_value(p.atom, now);
      break;
    }
    case DestroyNotify:
      owner_.requestor_gone(event.xdestroywindow.window);
      break;
    default:
      break;
  }
}

void SelectionThread::took_time(Time time) {
  for (int k = 0; k < 2; ++k) {
    if (!waiting_[k]) continue;
    SharedText text = std::move(waiting_[k]);
    const Atom selection = k == 0 ? atoms_.clipboard : atoms_.primary;
    XSetSelectionOwner(display_, selection, window_, time);
    // XSetSelectionOwner reports no failure, and the server ignores a time older than the last
    // change of owner, so the owner is asked for.
    if (XGetSelectionOwner(display_, selection) == window_) {
      owner_.own(k, std::move(text), time);
    } else {
      owner_.drop(k);
      std::lock_guard lock(mail_->mutex);
      // Only the text that failed to take the selection is cleared; a newer offer keeps its place.
      if (!mail_->offers[k] && mail_->held[k] == text) mail_->held[k].reset();
    }
  }
}

void SelectionThread::lost(int index) {
  owner_.drop(index);
  std::lock_guard lock(mail_->mutex);
  // Unless a newer text is on its way to taking the selection back.
  if (!mail_->offers[index] && !waiting_[index]) mail_->held[index].reset();
}

void SelectionThread::wait_for_events(double now) {
  const std::optional<double> next = earliest(owner_.next_deadline(), reader_.next_deadline());
  int timeout = -1;
  // Rounded up so that poll does not wake just short of the deadline: 1.2345 s gives 1235 ms. A
  // deadline already past gives 0, and no deadline leaves -1, an endless wait.
  if (next) timeout = static_cast<int>(std::clamp(std::ceil((*next - now) * 1000.0), 0.0, 60000.0));
  pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  if (poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN)) {
    std::uint64_t count = 0;
    // Reading resets the eventfd's counter; otherwise each later poll would return at once.
    [[maybe_unused]] ssize_t got = read(wake_fd_, &count, sizeof count);
  }
}

// The desktop's clipboard manager, when there is one, copies what we own
// before we go (SAVE_TARGETS); we serve it for a bounded time.
void SelectionThread::hand_to_manager() {
  if (!owner_.owns(0) || XGetSelectionOwner(display_, atoms_.clipboard_manager) == None) return;
  XConvertSelection(display_, atoms_.clipboard_manager, atoms_.save_targets, None, window_, CurrentTime);
  XFlush(display_);
  const double deadline = seconds_now() + limits_.save_seconds;
  double now = seconds_now();
  // The manager's reply alone is not enough: a transfer still being sent must end too, unless the
  // deadline comes first.
  while ((!saved_ || owner_.sending()) && now < deadline) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      handle(event, seconds_now());
    }
    XFlush(display_);
    now = seconds_now();
    if (XEventsQueued(display_, QueuedAlready) > 0) continue;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::max(1.0, std::ceil((deadline - now) * 1000.0))));
    now = seconds_now();
  }
}

void SelectionThread::arrived(Clipboard::Ticket ticket, std::string text) {
  {
    std::lock_guard lock(mail_->mutex);
    // A ticket that is no longer the wanted one belongs to a superseded paste, and its text is
    // dropped. The lock ends before wake_frame_ runs, so the callback may lock the mailbox itself.
    if (mail_->wanted != ticket) return;
    mail_->arrived = SelectionMailbox::Arrival{ticket, std::move(text)};
    mail_->transfer.reset();
  }
  if (wake_frame_) wake_frame_();
}

void SelectionThread::failed(Clipboard::Ticket ticket, ClipboardNotice notice) {
  {
    std::lock_guard lock(mail_->mutex);
    if (mail_->wanted != ticket) return;
    // An empty arrival settles the ticket, so a failed read also counts as answered; the notice
    // carries the reason.
    mail_->arrived = SelectionMailbox::Arrival{ticket, {}};
    mail_->transfer.reset();
    mail_->notice = notice;
  }
  if (wake_frame_) wake_frame_();
}

void SelectionThread::progress(Clipboard::Ticket ticket, ClipboardTransfer transfer) {
  {
    std::lock_guard lock(mail_->mutex);
    if (mail_->wanted != ticket) return;
    mail_->transfer = transfer;
  }
  if (wake_frame_) wake_frame_();
}

}  // namespace tl::selection
