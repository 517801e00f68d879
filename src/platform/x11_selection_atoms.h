#pragma once
// The atoms the X11 clipboard works with, interned once when its connection
// opens, and the names of the targets we answer.
#include <X11/Xlib.h>

#include <optional>
#include <string_view>
#include <vector>

namespace tl::selection {

struct SelectionAtoms {
  Atom clipboard = None, primary = None;
  Atom incr = None, utf8_string = None, string = None, atom_pair = None, integer = None, atom = None;
  Atom clipboard_manager = None, save_targets = None;
  // On our own window: a zero-length append whose PropertyNotify brings the
  // server's time (selections are taken with a real timestamp), and the
  // properties pastes arrive in (one per read still on its way).
  Atom time_probe = None;
  std::vector<Atom> paste_properties;
  // Each offered target (selection_targets.h) and each type they are answered with.
  std::vector<std::pair<Atom, std::string_view>> named;

  static SelectionAtoms intern(Display* display);
  std::optional<std::string_view> name_of(Atom atom) const;
  Atom atom_of(std::string_view name) const;
};

}  // namespace tl::selection
