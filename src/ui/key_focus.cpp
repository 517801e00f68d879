/*
 * Lets a row of controls be walked and pressed from the keyboard while only a few integers survive
 * between frames. Keys are first taken out of the event list and handed to a FocusRow; its
 * constructor works out the focused position, the call after each control counts and marks it, and
 * the destructor stores position and count. The count used for wrapping is therefore that of the
 * previous frame.
 */
#include "ui/key_focus.h"

#include "imgui_internal.h"
#include "ui/widget_log.h"

namespace tl {
namespace {

constexpr float kFocusInset = 3.0f;
constexpr float kFocusThickness = 2.0f;

bool plain(const Modifiers& m) { return !m.ctrl && !m.alt && !m.super; }

// The row's keys in the storage of the window it is drawn in.
struct Slots {
  ImGuiID index, count, frame;
};

Slots slots(ImGuiID id) { return {ImHashStr("index", 0, id), ImHashStr("count", 0, id), ImHashStr("frame", 0, id)}; }

}  // namespace

// Steps add up over the frame, so Right, Right, Left gives 1, and several activations merge into
// one. With ArrowKeys::Ignore an arrow yields step 0 and so stays in the list.
FocusKeys take_focus_keys(std::vector<InputEvent>& events, ArrowKeys arrows) {
  FocusKeys keys;
  for (std::size_t i = 0; i < events.size();) {
    const auto* press = std::get_if<KeyPress>(&events[i]);
    if (!press || !plain(press->mods)) {
      ++i;
      continue;
    }
    int step = 0;
    bool activate = false;
    switch (press->key) {
      case Key::Tab: step = press->mods.shift ? -1 : 1; break;
      case Key::Right: case Key::Down: step = arrows == ArrowKeys::Move ? 1 : 0; break;
      case Key::Left: case Key::Up: step = arrows == ArrowKeys::Move ? -1 : 0; break;
      case Key::Enter: case Key::KeypadEnter: case Key::Space: activate = true; break;
      default: break;
    }
    if (step == 0 && !activate) {
      ++i;
      continue;
    }
    keys.step += step;
    keys.activate |= activate;
    std::size_t end = i + 1;
    if (end < events.size())
      if (const auto* text = std::get_if<TextInput>(&events[end]); text && typed_by(*press, text->utf8)) ++end;
    events.erase(events.begin() + static_cast<std::ptrdiff_t>(i), events.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return keys;
}

FocusRow::FocusRow(const char* id, FocusKeys keys, bool active, int first)
    : id_(ImGui::GetID(id)), keys_(keys), active_(active) {
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const Slots s = slots(id_);
  const int frame = ImGui::GetFrameCount();
  // The default of -2 can never equal frame - 1, as ImGui counts frames from 0, so a row without a
  // stamp does not count as continuing.
  const bool continuing = active_ && storage->GetInt(s.frame, -2) == frame - 1;
  index_ = continuing ? storage->GetInt(s.index, first) : first;
  const int count = storage->GetInt(s.count, 0);
  // With three controls and the focus on 0, a step of -1 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2.
  if (continuing && count > 0) index_ = ((index_ + keys_.step) % count + count) % count;
  // The keys of the frame a row appears in were meant for what was there
  // before (the Enter that answered the dialog underneath).
  if (!continuing) keys_ = FocusKeys{};
}

// Must run in the same window as the constructor, because the state storage is that of the current
// window.
FocusRow::~FocusRow() {
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const Slots s = slots(id_);
  // When controls have disappeared the focus falls back to the last one: index 4 with three drawn
  // is saved as 2.
  storage->SetInt(s.index, seen_ > 0 && index_ >= seen_ ? seen_ - 1 : index_);
  storage->SetInt(s.count, seen_);
  // An inactive row leaves no stamp, which is what sends it back to its first position when it
  // becomes active again.
  if (active_) storage->SetInt(s.frame, ImGui::GetFrameCount());
}

// Reads the last item's rectangle and the current disabled flag, so call it before the
// EndDisabled() that closes the block around the control.
bool FocusRow::activated() {
  const bool focused = next_is_focused();
  ++seen_;
  if (!focused) return false;
  const ImRect& r = GImGui->LastItemData.Rect;
  ImGui::GetWindowDrawList()->AddRect(ImVec2(r.Min.x - kFocusInset, r.Min.y - kFocusInset),
                                      ImVec2(r.Max.x + kFocusInset, r.Max.y + kFocusInset),
                                      ImGui::GetColorU32(ImGuiCol_NavHighlight), ImGui::GetStyle().FrameRounding + 2,
                                      0, kFocusThickness);
  record_focus();
  // A control that cannot be used (the toolbar in the Preview mode) shows the
  // focus but does nothing.
  return keys_.activate && !(GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled);
}

}  // namespace tl
