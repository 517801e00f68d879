/*
 * The frame thread's side of the X11 clipboard. Calls leave offers and read orders in a mailbox
 * under its mutex and wake the serving thread through an eventfd; results come back through the
 * same mailbox and are fetched by polling with a ticket. Only the newest ticket can still bring
 * text. A text we hold ourselves is answered from memory, without the server.
 */
#include "platform/x11_clipboard.h"

#include <X11/Xlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

#include "platform/selection_mailbox.h"
#include "platform/x11_selection_atoms.h"
#include "platform/x11_selection_thread.h"

namespace tl {

using selection::SharedText;

// The connection, its window and atoms, the serving thread's state and the
// eventfd that wakes it: made on the frame thread, used by the serving
// thread from its start to its end, closed after it has ended.
struct X11Clipboard::Connection {
  Display* display = nullptr;
  Window window = None;
  int wake_fd = -1;
  selection::SelectionAtoms atoms;
  std::unique_ptr<selection::SelectionThread> serving;

  ~Connection() {
    // The serving object was built on the display and the window, so it goes while both still
    // exist.
    serving.reset();
    if (display) {
      if (window != None) XDestroyWindow(display, window);
      XCloseDisplay(display);
    }
    if (wake_fd >= 0) close(wake_fd);
  }
};

// Each early return leaves the cleanup to Connection's destructor, which copes with a half-built
// connection.
std::unique_ptr<X11Clipboard> X11Clipboard::open(Limits limits, std::function<void()> wake_frame,
                                                 const std::string& display_name) {
  auto c = std::make_unique<Connection>();
  c->display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (!c->display) return nullptr;
  c->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (c->wake_fd < 0) return nullptr;
  XSetWindowAttributes attributes{};
  // Pieces of a long paste are announced as property changes on this window.
  attributes.event_mask = PropertyChangeMask;
  c->window = XCreateWindow(c->display, DefaultRootWindow(c->display), -10, -10, 1, 1, 0, 0, InputOnly,
                            CopyFromParent, CWEventMask, &attributes);
  if (c->window == None) return nullptr;
  c->atoms = selection::SelectionAtoms::intern(c->display);
  auto mail = std::make_shared<selection::SelectionMailbox>();
  c->serving = std::make_unique<selection::SelectionThread>(
      c->display, c->window, c->atoms, mail, c->wake_fd,
      selection::SelectionThread::Limits{.paste_bytes = limits.paste_bytes, .silence_seconds = limits.silence_seconds},
      std::move(wake_frame));
  // Completes the setup requests while this thread is still the connection's only user; the
  // constructor below starts the other one.
  XSync(c->display, False);
  return std::unique_ptr<X11Clipboard>(new X11Clipboard(std::move(c), std::move(mail)));
}

X11Clipboard::X11Clipboard(std::unique_ptr<Connection> connection, std::shared_ptr<selection::SelectionMailbox> mail)
    : connection_(std::move(connection)), mail_(std::move(mail)) {
  // The raw pointer stays valid because the destructor joins the thread before connection_ is
  // destroyed.
  thread_ = std::thread([serving = connection_->serving.get()] { serving->run(); });
}

void* X11Clipboard::connection() const { return connection_ ? connection_->display : nullptr; }

X11Clipboard::~X11Clipboard() {
  {
    std::lock_guard lock(mail_->mutex);
    mail_->quit = true;
  }
  // Without the wake-up a sleeping thread would not notice quit, and join could block.
  poke();
  thread_.join();
}

void X11Clipboard::poke() {
  const std::uint64_t one = 1;
  // The write can be ignored if it would block: the counter is then already above zero, so the
  // descriptor is readable anyway.
  [[maybe_unused]] ssize_t written = write(connection_->wake_fd, &one, sizeof one);
}

void X11Clipboard::set_text(std::string text) { offer(ClipboardKind::Clipboard, std::move(text)); }
void X11Clipboard::set_primary(std::string text) { offer(ClipboardKind::Primary, std::move(text)); }

void X11Clipboard::offer(ClipboardKind kind, std::string text) {
  const int k = selection::index_of(kind);
  SharedText other;
  {
    std::lock_guard lock(mail_->mutex);
    // Only the pointer is taken under the lock; comparing or copying a large text happens outside
    // it.
    other = mail_->held[1 - k];
  }
  // Select all, then copy: one copy of a large text serves both selections.
  SharedText shared = other && *other == text ? other : std::make_shared<const std::string>(std::move(text));
  {
    std::lock_guard lock(mail_->mutex);
    mail_->offers[k] = shared;
    mail_->held[k] = std::move(shared);
  }
  poke();
}

// Replaces whatever read came before: its result and progress are cleared, and its ticket no
// longer matches.
Clipboard::Ticket X11Clipboard::request(ClipboardKind kind) {
  const Ticket ticket = ++last_ticket_;
  ready_.reset();
  SharedText ours;
  {
    std::lock_guard lock(mail_->mutex);
    mail_->wanted = ticket;
    mail_->arrived.reset();
    mail_->transfer.reset();
    ours = mail_->held[selection::index_of(kind)];
    if (ours) mail_->wanted = 0;  // a read still on its way is given up
    else mail_->read = selection::SelectionMailbox::ReadOrder{ticket, kind};
  }
  if (ours) {
    ready_.emplace(ticket, *ours);
    return ticket;
  }
  poke();
  return ticket;
}

// Returns nothing while the text is still awaited and an empty string for a ticket that is no
// longer current. After requests 1 and 2 to another program, collect(1) gives "" at once and
// collect(2) gives nothing until the text arrives.
std::optional<std::string> X11Clipboard::collect(Ticket ticket) {
  if (ready_ && ready_->first == ticket) {
    std::string text = std::move(ready_->second);
    ready_.reset();
    return text;
  }
  std::lock_guard lock(mail_->mutex);
  if (ticket != mail_->wanted) return std::string();
  if (!mail_->arrived || mail_->arrived->ticket != ticket) return std::nullopt;
  std::string text = std::move(mail_->arrived->text);
  mail_->arrived.reset();
  // Tickets start at 1, so 0 matches none; asking again for this one gives an empty string instead
  // of waiting forever.
  mail_->wanted = 0;
  return text;
}

std::optional<ClipboardTransfer> X11Clipboard::receiving() {
  std::lock_guard lock(mail_->mutex);
  return mail_->transfer;
}

std::optional<ClipboardNotice> X11Clipboard::take_notice() {
  std::lock_guard lock(mail_->mutex);
  // Taking the notice clears it, so it is handed out once.
  return std::exchange(mail_->notice, std::nullopt);
}

}  // namespace tl
