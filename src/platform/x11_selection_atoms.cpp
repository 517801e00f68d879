/*
 * Interns the atoms in a single call and keeps a table between target names and atoms for lookups
 * in both directions.
 */
#include "platform/x11_selection_atoms.h"

#include <string>

#include "platform/selection_targets.h"

namespace tl::selection {

SelectionAtoms SelectionAtoms::intern(Display* display) {
  // The order is tied to the indices below: a name added here shifts the ones after it, including
  // the paste properties that start at 11.
  std::vector<std::string> names = {"CLIPBOARD", "PRIMARY", "INCR", "UTF8_STRING", "STRING", "ATOM_PAIR",
                                    "INTEGER", "ATOM", "CLIPBOARD_MANAGER", "SAVE_TARGETS", "_TINTALEAF_TIME"};
  constexpr int kPasteProperties = 4;
  for (int i = 0; i < kPasteProperties; ++i) names.push_back("_TINTALEAF_PASTE" + std::to_string(i));
  // With 11 names and 4 paste properties this is 15, where the target and type pairs begin.
  const std::size_t fixed = names.size();
  std::vector<std::string_view> typed;
  for (std::string_view target : offered_targets()) {
    typed.push_back(target);
    typed.push_back(reply_for(target).type);
  }
  for (std::string_view name : typed) names.emplace_back(name);

  std::vector<char*> pointers;
  // Pointers are taken only once names is complete, since growing the vector could move the
  // strings.
  for (std::string& name : names) pointers.push_back(name.data());
  std::vector<Atom> atoms(names.size(), None);
  XInternAtoms(display, pointers.data(), static_cast<int>(pointers.size()), False, atoms.data());

  SelectionAtoms a;
  a.clipboard = atoms[0];
  a.primary = atoms[1];
  a.incr = atoms[2];
  a.utf8_string = atoms[3];
  a.string = atoms[4];
  a.atom_pair = atoms[5];
  a.integer = atoms[6];
  a.atom = atoms[7];
  a.clipboard_manager = atoms[8];
  a.save_targets = atoms[9];
  a.time_probe = atoms[10];
  for (int i = 0; i < kPasteProperties; ++i) a.paste_properties.push_back(atoms[11 + i]);
  for (std::size_t i = 0; i < typed.size(); ++i) a.named.emplace_back(atoms[fixed + i], typed[i]);
  return a;
}

std::optional<std::string_view> SelectionAtoms::name_of(Atom atom) const {
  for (const auto& [a, name] : named)
    if (a == atom) return name;
  return std::nullopt;
}

// A name may be listed several times, as a target and as a type; equal names have equal atoms, so
// the first match will do. An unknown name gives None.
Atom SelectionAtoms::atom_of(std::string_view name) const {
  for (const auto& [a, n] : named)
    if (n == name) return a;
  return None;
}

}  // namespace tl::selection
