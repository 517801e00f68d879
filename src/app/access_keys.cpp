/*
 * Maps each input event to at most one key report and drops from the frame the events whose report
 * the adapter takes. A press that also types text yields no report, so a keystroke is not told
 * twice; its text event carries it. Events without a report stay in the frame untouched.
 */
#include "app/access_keys.h"

#include <algorithm>

#include "document/utf8.h"

namespace tl {
namespace {

// A keysym of 0 means the key has no symbol here, and key_report then gives no report.
struct Symbol {
  std::uint32_t keysym = 0;
  const char* name = "";
};

// X11's key symbols and names of the keys that type nothing.
Symbol symbol_of(Key key) {
  static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                         "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const char* const kFunctions[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  const int k = static_cast<int>(key);
  // The index into the tables is the distance from the first key, so the enumerators must stay in
  // alphabetical order without gaps. Key::C is 2 past Key::A and gives 'a' + 2, named "c"; Shift
  // does not change the symbol and only shows in the state.
  if (key >= Key::A && key <= Key::Z) return {'a' + static_cast<std::uint32_t>(k - static_cast<int>(Key::A)), kLetters[k - static_cast<int>(Key::A)]};
  if (key >= Key::Num0 && key <= Key::Num9)
    return {'0' + static_cast<std::uint32_t>(k - static_cast<int>(Key::Num0)), kDigits[k - static_cast<int>(Key::Num0)]};
  // F5 is 4 past F1: 0xffbe + 4 = 0xffc2.
  if (key >= Key::F1 && key <= Key::F12)
    return {0xffbe + static_cast<std::uint32_t>(k - static_cast<int>(Key::F1)), kFunctions[k - static_cast<int>(Key::F1)]};
  switch (key) {
    case Key::Escape: return {0xff1b, "Escape"};
    case Key::Enter: return {0xff0d, "Return"};
    case Key::KeypadEnter: return {0xff8d, "KP_Enter"};
    case Key::Tab: return {0xff09, "Tab"};
    case Key::Backspace: return {0xff08, "BackSpace"};
    case Key::Delete: return {0xffff, "Delete"};
    case Key::Insert: return {0xff63, "Insert"};
    case Key::Space: return {' ', "space"};
    case Key::Left: return {0xff51, "Left"};
    case Key::Up: return {0xff52, "Up"};
    case Key::Right: return {0xff53, "Right"};
    case Key::Down: return {0xff54, "Down"};
    case Key::Home: return {0xff50, "Home"};
    case Key::End: return {0xff57, "End"};
    case Key::PageUp: return {0xff55, "Page_Up"};
    case Key::PageDown: return {0xff56, "Page_Down"};
    case Key::Menu: return {0xff67, "Menu"};
    case Key::Equals: return {'=', "equal"};
    case Key::Plus: return {'+', "plus"};
    case Key::Minus: return {'-', "minus"};
    case Key::KeypadPlus: return {0xffab, "KP_Add"};
    case Key::KeypadMinus: return {0xffad, "KP_Subtract"};
    case Key::Comma: return {',', "comma"};
    default: return {};
  }
}

// X11's modifier mask bits: Ctrl with Shift gives 4 + 1 = 5.
std::uint32_t state_of(const Modifiers& m) { return (m.shift ? 1u : 0u) | (m.ctrl ? 4u : 0u) | (m.alt ? 8u : 0u); }

// Letters, digits and the like come as text too: the text's report stands
// for them, unless a modifier makes the key a command.
bool types_text(const KeyPress& k) {
  // Shift is left out on purpose: with Shift alone a letter still arrives as text.
  if (k.mods.ctrl || k.mods.alt || k.mods.super) return false;
  return (k.key >= Key::A && k.key <= Key::Z) || (k.key >= Key::Num0 && k.key <= Key::Num9) || k.key == Key::Space ||
         k.key == Key::Equals || k.key == Key::Plus || k.key == Key::Minus || k.key == Key::Comma;
}

}  // namespace

std::optional<access::KeyReport> key_report(const InputEvent& event) {
  if (const auto* k = std::get_if<KeyPress>(&event)) {
    if (types_text(*k)) return std::nullopt;
    const Symbol symbol = symbol_of(k->key);
    if (symbol.keysym == 0) return std::nullopt;
    return access::KeyReport{symbol.keysym, state_of(k->mods), symbol.name};
  }
  if (const auto* t = std::get_if<TextInput>(&event); t && !t->utf8.empty()) {
    std::size_t at = 0;
    const char32_t c = utf8::decode(t->utf8, at);
    // Latin-1 characters are their own key symbols; others are offset.
    const std::uint32_t keysym = c < 0x100 ? static_cast<std::uint32_t>(c) : 0x01000000u + static_cast<std::uint32_t>(c);
    // The symbol comes from the first character alone, while the name carries the whole text.
    // U+00E9 stays 0xE9; U+20AC becomes 0x010020AC.
    return access::KeyReport{keysym, 0, t->utf8};
  }
  return std::nullopt;
}

void report_keys(access::Adapter& adapter, FrameInput& input) {
  // The test itself tells the adapter, so it must run once per event; an adapter answer of true
  // erases the event before the window can act on it.
  std::erase_if(input.events, [&](const InputEvent& e) {
    const std::optional<access::KeyReport> report = key_report(e);
    return report && adapter.key(*report);
  });
}

}  // namespace tl
