#pragma once
// The owner's side of the X11 selections: the texts we hold as CLIPBOARD and
// PRIMARY, answered to other programs' requests. A text longer than one
// piece goes by the INCR protocol: the requestor's property first announces
// the size, and each time the requestor deletes the property the next piece
// is written, then an empty one. So no property we write is ever near the
// size the server would reject (BadLength), whatever the text's size.
//
// Used only by the thread that serves the connection.
#include <X11/Xlib.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/selection_mailbox.h"
#include "platform/x11_selection_atoms.h"

namespace tl::selection {

class SelectionOwner {
 public:
  SelectionOwner(Display* display, Window window, const SelectionAtoms& atoms, std::size_t piece_bytes);

  // Selection `index` (0 CLIPBOARD, 1 PRIMARY) is ours since `time`, with `text`.
  void own(int index, SharedText text, Time time);
  void drop(int index);
  bool owns(int index) const { return held_[index].text != nullptr; }

  void answer(const XSelectionRequestEvent& request, double now);
  // The requestor took a piece: the next one goes.
  void piece_taken(Window requestor, Atom property, double now);
  void requestor_gone(Window requestor);
  // Transfers whose requestor stopped taking pieces are dropped.
  void expire(double now);
  std::optional<double> next_deadline() const;
  bool sending() const { return !transfers_.empty(); }

 private:
  struct Held {
    SharedText text;
    SharedText latin1;  // made on the first request for STRING
    Time time = CurrentTime;
  };
  struct Transfer {
    Window requestor;
    Atom property;
    Atom type;
    SharedText data;
    std::size_t offset = 0;
    double last_activity = 0;
  };

  bool serve(Window requestor, Atom target, Atom property, Held& held, bool inside_multiple, double now);
  bool serve_multiple(Window requestor, Atom property, Held& held, double now);
  bool send(Window requestor, Atom property, Atom type, SharedText data, double now);
  void forget_transfer(std::size_t i);

  Display* display_;
  Window window_;
  const SelectionAtoms& atoms_;
  std::size_t piece_;
  Held held_[2];
  std::vector<Transfer> transfers_;
};

}  // namespace tl::selection
