#pragma once
// The requestor's side of the X11 selections: reading CLIPBOARD or PRIMARY
// from another program into a property of our own window, as UTF8_STRING
// (STRING when that is all the owner has). A large text comes by the INCR
// protocol: we delete the property, the owner writes the next piece, until
// an empty one. Each read has a size cap and a timeout: an owner that stops
// answering, or sends more than a document may hold, ends the read with a
// notice. A read given up (a newer paste) is still drained to its end, in a
// property of its own, so that its pieces never mix with the next read's.
//
// Used only by the thread that serves the connection.
#include <X11/Xlib.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "contracts/clipboard.h"
#include "platform/x11_selection_atoms.h"

namespace tl::selection {

// Where a read's outcome goes (the mailbox, through the serving thread).
class ReadSink {
 public:
  virtual ~ReadSink() = default;
  virtual void arrived(Clipboard::Ticket ticket, std::string text) = 0;
  virtual void failed(Clipboard::Ticket ticket, ClipboardNotice notice) = 0;
  virtual void progress(Clipboard::Ticket ticket, ClipboardTransfer transfer) = 0;
};

class SelectionReader {
 public:
  struct Limits {
    std::size_t max_bytes = 0;    // the largest text taken
    double silence_seconds = 5;   // an owner silent this long is given up
  };
  SelectionReader(Display* display, Window window, const SelectionAtoms& atoms, Limits limits, ReadSink& sink);

  void start(Clipboard::Ticket ticket, Atom selection, double now);
  void notified(const XSelectionEvent& event, double now);
  // A property of our window has a new value: maybe the next INCR piece.
  void new_value(Atom property, double now);
  void expire(double now);
  std::optional<double> next_deadline() const;

 private:
  struct Read {
    Clipboard::Ticket ticket;
    Atom selection;
    Atom target;
    Atom property;
    bool in_pieces = false;  // INCR
    bool draining = false;   // given up or failed: what still comes is thrown away
    std::string data;
    std::size_t expected = 0;
    double last_activity = 0;
  };

  // The property's value, deleted as it is read (which asks an INCR owner
  // for the next piece); nothing when the property cannot be read.
  struct Value {
    Atom type = None;
    int format = 0;
    std::string bytes;
    long first_long = 0;  // format 32: the first item (INCR's size)
    bool over_limit = false;
  };
  std::optional<Value> take_property(Atom property, std::size_t max_bytes);
  void take_piece(Read& read, double now);
  void finish(std::size_t i, std::string text);
  void fail(Read& read, ClipboardNotice notice);
  void stop(std::size_t i);

  Display* display_;
  Window window_;
  const SelectionAtoms& atoms_;
  Limits limits_;
  ReadSink& sink_;
  std::vector<Read> reads_;
  double last_progress_ = 0;
};

}  // namespace tl::selection
