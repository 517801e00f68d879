#pragma once
// The editor's context menu (right click, or the Menu key): suggestions for
// a misspelled word, adding it to the personal list or ignoring it, the
// clipboard commands with their shortcuts, and the spelling switches. State
// in, a choice out; the menu keeps nothing of its own.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "imgui.h"
#include "look/font_set.h"
#include "look/palette.h"
#include "look/popup_place.h"

namespace tl {

struct ContextMenuState {
  PopupAnchor anchor;  // what the menu opens beside
  // The misspelled word under the click, and its suggestions (nothing
  // while they are being looked for).
  std::optional<std::string> word;
  std::optional<std::vector<std::string>> suggestions;
  bool has_selection = false;
  bool checking_available = false;  // a dictionary was found
  bool checking = false;            // F7's switch
  std::vector<std::string> languages;  // labels, in the order of the choice
  std::size_t language = 0;            // the one in use
};

namespace menu_choice {
struct Replace { std::string with; };
struct AddWord {};
struct Ignore {};
struct Cut {};
struct Copy {};
struct Paste {};
struct SelectAll {};
struct ToggleChecking {};
struct Language { std::size_t index; };
}  // namespace menu_choice

using ContextMenuChoice =
    std::variant<std::monostate, menu_choice::Replace, menu_choice::AddWord, menu_choice::Ignore, menu_choice::Cut,
                 menu_choice::Copy, menu_choice::Paste, menu_choice::SelectAll, menu_choice::ToggleChecking,
                 menu_choice::Language>;

// Opens the menu (this frame), beside the state's anchor.
void open_context_menu();
// Draws the menu while it is open, all of it inside the window (flipped up or
// to the left of the anchor where it has no room below or to the right);
// what was chosen this frame, if anything.
// `close` closes it (Escape); `open` tells whether it is still open.
ContextMenuChoice draw_context_menu(const ContextMenuState& state, FontSet& fonts, const Palette& palette,
                                    bool close, bool& open);

}  // namespace tl
