#include "app/shortcuts.h"

#include <algorithm>

#include "settings/settings.h"

namespace tl {

std::vector<Shortcut> shortcut_table(ViewMode view) {
  return {
      {true, false, Key::N, cmd::New{}},
      {true, false, Key::O, cmd::Open{}},
      {true, true, Key::S, cmd::SaveAs{}},
      {true, false, Key::S, cmd::Save{}},
      {true, false, Key::Q, cmd::Quit{}},
      {true, false, Key::B, cmd::Format{FormatKind::Bold}},
      {true, false, Key::I, cmd::Format{FormatKind::Italic}},
      {true, true, Key::K, cmd::Format{FormatKind::InlineCode}},
      {true, false, Key::K, cmd::Format{FormatKind::Link}},
      {true, false, Key::E, cmd::SetView{next_view_mode(view)}},
      {true, false, Key::D, cmd::CycleTheme{}},
      {true, false, Key::Num1, cmd::Format{FormatKind::heading(1)}},
      {true, false, Key::Num2, cmd::Format{FormatKind::heading(2)}},
      {true, false, Key::Num3, cmd::Format{FormatKind::heading(3)}},
      {true, true, Key::L, cmd::Format{FormatKind::BulletList}},
      {false, false, Key::F1, cmd::ShowAbout{}},
      {true, false, Key::F, cmd::Find{}},
      {true, false, Key::H, cmd::Find{.replace = true}},
      {true, false, Key::G, cmd::GoToLine{}},
      {true, true, Key::X, cmd::ExportHtml{}},
      {true, true, Key::P, cmd::ExportPdf{}},
      {true, false, Key::P, cmd::Print{}},
      {true, false, Key::R, cmd::ShowOutline{}},
      {true, false, Key::J, cmd::ToggleFollow{}},
      {false, true, Key::F3, cmd::FindNext{.backwards = true}},
      {false, false, Key::F3, cmd::FindNext{}},
      {false, false, Key::F7, cmd::ToggleSpelling{}},
      {false, false, Key::F8, cmd::ToggleFocusMode{}},
      {false, false, Key::F9, cmd::ToggleTypewriter{}},
      {false, false, Key::F11, cmd::ToggleFullscreen{}},
      // "+" is Shift with "=" on most layouts, a key of its own on others.
      {true, false, Key::Equals, cmd::Zoom{cmd::ZoomStep::In}},
      {true, false, Key::Plus, cmd::Zoom{cmd::ZoomStep::In}},
      {true, false, Key::KeypadPlus, cmd::Zoom{cmd::ZoomStep::In}},
      {true, false, Key::Minus, cmd::Zoom{cmd::ZoomStep::Out}},
      {true, false, Key::KeypadMinus, cmd::Zoom{cmd::ZoomStep::Out}},
      {true, false, Key::Num0, cmd::Zoom{cmd::ZoomStep::Reset}},
      {true, false, Key::Comma, cmd::ShowPreferences{}},
      {true, true, Key::T, cmd::ShowStatistics{}},
      {false, false, Key::F10, cmd::OpenMenu{}},
  };
}

namespace {

// Ctrl is required by a row with Ctrl and forbidden by a row without it;
// Shift is required when the row lists it; extra Shift and Alt never prevent
// a match (which is why the Shift rows come before their plain twins).
bool matches(const Shortcut& row, const KeyPress& press) {
  if (press.key != row.key) return false;
  if (press.mods.ctrl != row.ctrl) return false;
  if (row.shift && !press.mods.shift) return false;
  return true;
}

}  // namespace

void scan_shortcuts(FrameInput& input, ViewMode view, CommandQueue& queue) {
  for (const Shortcut& row : shortcut_table(view)) {
    bool any = false;
    std::vector<InputEvent>& events = input.events;
    for (std::size_t i = 0; i < events.size();) {
      const KeyPress* press = std::get_if<KeyPress>(&events[i]);
      if (!press || !matches(row, *press)) {
        ++i;
        continue;
      }
      any = true;
      // Some keys still type their character with Ctrl held (the digits on
      // X11): the text that the matched press produced goes with it, and
      // only that text — a comma typed right after Ctrl+B stays.
      std::size_t end = i + 1;
      if (end < events.size())
        if (const auto* text = std::get_if<TextInput>(&events[end]); text && typed_by(*press, text->utf8)) ++end;
      events.erase(events.begin() + static_cast<std::ptrdiff_t>(i), events.begin() + static_cast<std::ptrdiff_t>(end));
    }
    if (any) queue.push_back(row.command);
  }
}

}  // namespace tl
