#pragma once
// The desktop's clipboard and primary selection, as UTF-8 text.
//
// Reading may take a while: another program can send a large text in many
// pieces. So a paste asks for the text (`request`) and collects it at a later
// frame (`collect`); a text already at hand (our own, a fake's) is there at
// once. Whoever waits is woken through the services' `request_frame`.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tl {

enum class ClipboardKind {
  Clipboard,  // Ctrl+C, Ctrl+V
  Primary,    // the X11 primary selection: select to copy, middle-click to paste
};

// Why a copy or a paste could not be done.
enum class ClipboardProblem {
  CopyTooLarge,   // the desktop's clipboard cannot take a text this large here
  PasteTooLarge,  // the text offered is larger than a document may be
  NoAnswer,       // the program holding the text stopped answering
  OutOfMemory,    // not enough memory to take the text
};

struct ClipboardNotice {
  ClipboardProblem problem;
  std::size_t limit_bytes = 0;  // the limit a text was over, for the *TooLarge ones
};

// A paste on its way: what has arrived, and what the sender announced (a
// lower bound, 0 when unknown).
struct ClipboardTransfer {
  std::size_t received_bytes = 0;
  std::size_t expected_bytes = 0;
};

class Clipboard {
 public:
  using Ticket = std::uint64_t;

  virtual ~Clipboard() = default;
  // Offers `text` to other programs until something else is copied.
  virtual void set_text(std::string text) = 0;
  virtual void set_primary(std::string text) = 0;

  // Starts reading the clipboard or the primary selection; a read started
  // before and not yet collected is given up.
  virtual Ticket request(ClipboardKind kind) = 0;
  // The text of read `ticket` once it has arrived, given once (empty when
  // there was none, when it could not be had, or when the read was given
  // up); nothing while it is still on its way.
  virtual std::optional<std::string> collect(Ticket ticket) = 0;
  // The read on its way, when it is a long one.
  virtual std::optional<ClipboardTransfer> receiving() = 0;
  // What went wrong with a copy or a paste since the last call, once.
  virtual std::optional<ClipboardNotice> take_notice() = 0;
};

}  // namespace tl
