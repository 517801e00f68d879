#include "platform/x11_selection_owner.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <limits>

#include "platform/selection_targets.h"

namespace tl::selection {
namespace {

// A requestor that takes no piece for this long is given up.
constexpr double kTransferSilence = 15.0;
// Transfers at once; each shares the text, but a requestor that asks again
// and again must not hold us forever.
constexpr std::size_t kMaxTransfers = 32;
// The most pairs a MULTIPLE request may list.
constexpr long kMaxMultipleAtoms = 512;

const unsigned char* bytes_of(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

SelectionOwner::SelectionOwner(Display* display, Window window, const SelectionAtoms& atoms, std::size_t piece_bytes)
    : display_(display), window_(window), atoms_(atoms), piece_(piece_bytes) {}

void SelectionOwner::own(int index, SharedText text, Time time) {
  held_[index] = Held{std::move(text), nullptr, time};
}

void SelectionOwner::drop(int index) { held_[index] = Held{}; }

void SelectionOwner::answer(const XSelectionRequestEvent& request, double now) {
  XEvent reply{};
  XSelectionEvent& notify = reply.xselection;
  notify.type = SelectionNotify;
  notify.display = display_;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.time = request.time;
  notify.property = None;
  const int index = request.selection == atoms_.clipboard ? 0 : request.selection == atoms_.primary ? 1 : -1;
  // Requestors from before the selection was ours are refused; old ones
  // that name no property get the answer in the property named as the target.
  const Atom property = request.property != None ? request.property : request.target;
  if (index >= 0 && held_[index].text && (request.time == CurrentTime || request.time >= held_[index].time) &&
      serve(request.requestor, request.target, property, held_[index], false, now))
    notify.property = property;
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
}

bool SelectionOwner::serve(Window requestor, Atom target, Atom property, Held& held, bool inside_multiple,
                           double now) {
  const auto name = atoms_.name_of(target);
  if (!name || property == None) return false;
  const TargetReply reply = reply_for(*name);
  const Atom type = atoms_.atom_of(reply.type);
  switch (reply.reply) {
    case Reply::Targets: {
      std::vector<Atom> targets;
      for (std::string_view t : offered_targets()) targets.push_back(atoms_.atom_of(t));
      XChangeProperty(display_, requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(targets.data()), static_cast<int>(targets.size()));
      return true;
    }
    case Reply::Timestamp: {
      const long time = static_cast<long>(held.time);
      XChangeProperty(display_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&time), 1);
      return true;
    }
    case Reply::Multiple:
      return !inside_multiple && serve_multiple(requestor, property, held, now);
    case Reply::Utf8:
      return send(requestor, property, type, held.text, now);
    case Reply::Latin1:
      if (!held.latin1) held.latin1 = std::make_shared<const std::string>(latin1_from_utf8(*held.text));
      return send(requestor, property, type, held.latin1, now);
    case Reply::Refuse:
      return false;
  }
  return false;
}

// MULTIPLE: the requestor's property lists (target, property) pairs; each is
// answered in its own property, and a pair we cannot answer gets None as
// its target.
bool SelectionOwner::serve_multiple(Window requestor, Atom property, Held& held, double now) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, requestor, property, 0, kMaxMultipleAtoms, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success)
    return false;
  const bool usable = data && format == 32 && count % 2 == 0 && after == 0;
  if (usable) {
    // Format 32 comes as longs, whatever their size.
    auto* pairs = reinterpret_cast<unsigned long*>(data);
    for (unsigned long i = 0; i + 1 < count; i += 2)
      if (!serve(requestor, pairs[i], pairs[i + 1], held, true, now)) pairs[i] = None;
    XChangeProperty(display_, requestor, property, type, 32, PropModeReplace, data, static_cast<int>(count));
  }
  if (data) XFree(data);
  return usable;
}

bool SelectionOwner::send(Window requestor, Atom property, Atom type, SharedText data, double now) {
  if (data->size() <= piece_) {
    XChangeProperty(display_, requestor, property, type, 8, PropModeReplace, bytes_of(*data),
                    static_cast<int>(data->size()));
    return true;
  }
  for (std::size_t i = 0; i < transfers_.size(); ++i)
    if (transfers_[i].requestor == requestor && transfers_[i].property == property) {
      forget_transfer(i);
      break;
    }
  if (transfers_.size() >= kMaxTransfers) return false;
  // Its deletions of the property (each piece taken) and its end come to
  // us. Our own window (a paste of our own text that went by the server)
  // keeps the events it always has.
  if (requestor != window_) XSelectInput(display_, requestor, PropertyChangeMask | StructureNotifyMask);
  // INCR's size is a lower bound in 32 bits.
  const long size = static_cast<long>(std::min<std::size_t>(data->size(), std::numeric_limits<std::int32_t>::max()));
  XChangeProperty(display_, requestor, property, atoms_.incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  transfers_.push_back(Transfer{requestor, property, type, std::move(data), 0, now});
  return true;
}

void SelectionOwner::piece_taken(Window requestor, Atom property, double now) {
  for (std::size_t i = 0; i < transfers_.size(); ++i) {
    Transfer& t = transfers_[i];
    if (t.requestor != requestor || t.property != property) continue;
    const std::size_t length = piece_length(t.data->size(), t.offset, piece_);
    XChangeProperty(display_, requestor, property, t.type, 8, PropModeReplace, bytes_of(*t.data) + t.offset,
                    static_cast<int>(length));
    t.offset += length;
    t.last_activity = now;
    if (length == 0) forget_transfer(i);  // the empty piece ends it
    return;
  }
}

void SelectionOwner::requestor_gone(Window requestor) {
  std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == requestor; });
}

void SelectionOwner::forget_transfer(std::size_t i) {
  const Window requestor = transfers_[i].requestor;
  transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
  const bool others = std::any_of(transfers_.begin(), transfers_.end(),
                                  [&](const Transfer& t) { return t.requestor == requestor; });
  if (!others && requestor != window_) XSelectInput(display_, requestor, NoEventMask);
}

void SelectionOwner::expire(double now) {
  for (std::size_t i = transfers_.size(); i-- > 0;)
    if (now - transfers_[i].last_activity > kTransferSilence) forget_transfer(i);
}

std::optional<double> SelectionOwner::next_deadline() const {
  std::optional<double> next;
  for (const Transfer& t : transfers_) {
    const double at = t.last_activity + kTransferSilence;
    if (!next || at < *next) next = at;
  }
  return next;
}

}  // namespace tl::selection
