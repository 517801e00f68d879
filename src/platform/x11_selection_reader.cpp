/*
 * Fetches selections from other programs into properties of our window. A read starts with a
 * conversion request, is answered whole or announced as INCR and then arrives piece by piece, and
 * ends with one result or failure to the sink. A read that was given up or failed may live on as
 * draining: it keeps its property reserved and takes what still comes, without reporting it. That
 * way a late answer cannot be mistaken for the text of a newer paste.
 */
#include "platform/x11_selection_reader.h"

#include <algorithm>
#include <new>

#include "platform/selection_targets.h"

namespace tl::selection {
namespace {

// How often a read in pieces reports what has arrived.
constexpr double kProgressInterval = 0.1;

}  // namespace

SelectionReader::SelectionReader(Display* display, Window window, const SelectionAtoms& atoms, Limits limits,
                                 ReadSink& sink)
    : display_(display), window_(window), atoms_(atoms), limits_(limits), sink_(sink) {}

void SelectionReader::start(Clipboard::Ticket ticket, Atom selection, double now) {
  for (Read& r : reads_) r.draining = true;  // given up for this one
  Atom property = None;
  for (Atom candidate : atoms_.paste_properties)
    if (std::none_of(reads_.begin(), reads_.end(), [&](const Read& r) { return r.property == candidate; })) {
      property = candidate;
      break;
    }
  if (property == None) {  // every property still drains an owner that stopped answering
    sink_.failed(ticket, {ClipboardProblem::NoAnswer});
    return;
  }
  // Nobody owns the selection, so the paste is empty at once rather than after a wait.
  if (XGetSelectionOwner(display_, selection) == None) {
    sink_.arrived(ticket, {});
    return;
  }
  // Clears leftovers, so that a value found here later belongs to this request.
  XDeleteProperty(display_, window_, property);
  XConvertSelection(display_, selection, atoms_.utf8_string, property, window_, CurrentTime);
  reads_.push_back(Read{ticket, selection, atoms_.utf8_string, property, false, false, {}, 0, now});
}

void SelectionReader::notified(const XSelectionEvent& event, double now) {
  // A refusal names no property, so it is matched by selection and target, and goes to the oldest
  // such read.
  const auto it = std::find_if(reads_.begin(), reads_.end(), [&](const Read& r) {
    return !r.in_pieces && r.selection == event.selection &&
           (event.property == r.property || (event.property == None && event.target == r.target));
  });
  if (it == reads_.end()) return;
  const auto i = static_cast<std::size_t>(it - reads_.begin());
  Read& read = *it;
  read.last_activity = now;
  if (event.property == None) {
    // An owner without UTF-8 may still have Latin-1.
    if (!read.draining && read.target == atoms_.utf8_string) {
      // finish looks at the target to decide whether the bytes need converting from Latin-1.
      read.target = atoms_.string;
      XConvertSelection(display_, read.selection, atoms_.string, read.property, window_, CurrentTime);
      return;
    }
    finish(i, {});
    return;
  }
  std::optional<Value> value;
  try {
    // A draining read asks for no bytes: it only needs the type, to recognise INCR, and the
    // property deleted.
    value = take_property(read.property, read.draining ? 0 : limits_.max_bytes);
  } catch (const std::bad_alloc&) {
    fail(read, {ClipboardProblem::OutOfMemory});
    stop(i);
    return;
  }
  if (!value) {
    finish(i, {});
    return;
  }
  if (value->type == atoms_.incr) {
    // take_property has deleted the announcement, which tells the owner to write the first piece.
    read.in_pieces = true;
    read.expected = value->first_long > 0 ? static_cast<std::size_t>(value->first_long) : 0;
    if (read.draining) return;
    if (read.expected > limits_.max_bytes) {
      // Not followed by stop: the owner will still send its pieces, and the draining read has to
      // delete them.
      fail(read, {ClipboardProblem::PasteTooLarge, limits_.max_bytes});
      return;
    }
    try {
      read.data.reserve(read.expected);
    } catch (const std::bad_alloc&) {
      fail(read, {ClipboardProblem::OutOfMemory});
      return;
    }
    sink_.progress(read.ticket, {0, read.expected});
    last_progress_ = now;
    return;
  }
  if (value->over_limit) {
    fail(read, {ClipboardProblem::PasteTooLarge, limits_.max_bytes});
    // A whole value has nothing after it to drain, so the read can end here.
    stop(i);
    return;
  }
  if (value->format != 8) {
    finish(i, {});
    return;
  }
  finish(i, std::move(value->bytes));
}

void SelectionReader::new_value(Atom property, double now) {
  for (std::size_t i = 0; i < reads_.size(); ++i) {
    if (reads_[i].property != property || !reads_[i].in_pieces) continue;
    Read& read = reads_[i];
    read.last_activity = now;
    // Cannot wrap around: each piece added fitted into the room left before it.
    const std::size_t room = read.draining ? 0 : limits_.max_bytes - read.data.size();
    std::optional<Value> value;
    try {
      value = take_property(property, room);
    } catch (const std::bad_alloc&) {
      fail(read, {ClipboardProblem::OutOfMemory});
      return;
    }
    if (!value) {
      fail(read, {ClipboardProblem::NoAnswer});
      stop(i);
      return;
    }
    if (value->over_limit) {
      // A piece that does not fit: the paste is over; the rest is drained.
      if (!read.draining) fail(read, {ClipboardProblem::PasteTooLarge, limits_.max_bytes});
      return;
    }
    if (value->bytes.empty()) {  // the empty piece ends the transfer
      // A value that is not in bytes also leaves bytes empty; it yields an empty paste instead of
      // passing for the closing piece.
      if (value->format != 8 && value->format != 0) {
        finish(i, {});
        return;
      }
      finish(i, std::move(read.data));
      return;
    }
    if (read.draining) return;
    try {
      read.data += value->bytes;
    } catch (const std::bad_alloc&) {
      fail(read, {ClipboardProblem::OutOfMemory});
      return;
    }
    if (now - last_progress_ >= kProgressInterval) {
      sink_.progress(read.ticket, {read.data.size(), read.expected});
      last_progress_ = now;
    }
    return;
  }
}

// Reads at most max_bytes and removes the property, which in a transfer by pieces also asks for
// the next one. Lengths are requested in units of four bytes, rounded up: for 10 bytes it asks for
// 3 units, or 12 bytes. A value of 13 bytes then leaves a remainder, and one of 11 is caught by
// the count; both are reported as over the limit.
std::optional<SelectionReader::Value> SelectionReader::take_property(Atom property, std::size_t max_bytes) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Read whole and deleted at once (the server deletes only a property read
  // to its end); one too long is deleted all the same.
  const long longs = static_cast<long>(max_bytes / 4 + 1);
  if (XGetWindowProperty(display_, window_, property, 0, longs, True, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success)
    return std::nullopt;
  // Frees Xlib's buffer on each way out, including when the copy below throws bad_alloc.
  struct Free {
    unsigned char* p;
    ~Free() {
      if (p) XFree(p);
    }
  } release{data};
  Value value;
  value.type = type;
  value.format = format;
  if (after > 0) {
    XDeleteProperty(display_, window_, property);
    value.over_limit = true;
    return value;
  }
  if (format == 8 && data) {
    if (count > max_bytes) {
      value.over_limit = true;
      return value;
    }
    value.bytes.assign(reinterpret_cast<const char*>(data), count);
  } else if (format == 32 && data && count > 0) {
    value.first_long = reinterpret_cast<const long*>(data)[0];
  }
  return value;
}

// Reports the text unless the read is draining, then removes the read; references into reads_ are
// invalid afterwards.
void SelectionReader::finish(std::size_t i, std::string text) {
  Read& read = reads_[i];
  if (!read.draining) {
    if (read.target == atoms_.string) text = utf8_from_latin1(text);
    sink_.arrived(read.ticket, std::move(text));
  }
  stop(i);
}

// Reports at most once, since the read is draining from then on. The swap releases the memory at
// once, which clear() need not do.
void SelectionReader::fail(Read& read, ClipboardNotice notice) {
  if (!read.draining) sink_.failed(read.ticket, notice);
  read.draining = true;
  std::string().swap(read.data);
}

void SelectionReader::stop(std::size_t i) { reads_.erase(reads_.begin() + static_cast<std::ptrdiff_t>(i)); }

// Goes backwards because stop erases from the vector. Each answer or piece renews last_activity,
// so a long paste lasts as long as data keeps coming. With a limit of 5 seconds and the last piece
// at 10, the read survives at 15 and fails after it.
void SelectionReader::expire(double now) {
  for (std::size_t i = reads_.size(); i-- > 0;) {
    if (now - reads_[i].last_activity <= limits_.silence_seconds) continue;
    fail(reads_[i], {ClipboardProblem::NoAnswer});
    stop(i);
  }
}

// The earliest moment a read can run out of time, or nothing when there are no reads. Draining
// reads count too, as their properties must be freed.
std::optional<double> SelectionReader::next_deadline() const {
  std::optional<double> next;
  for (const Read& r : reads_) {
    const double at = r.last_activity + limits_.silence_seconds;
    if (!next || at < *next) next = at;
  }
  return next;
}

}  // namespace tl::selection
