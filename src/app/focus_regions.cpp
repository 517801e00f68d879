/*
 * Decides each frame whether the text, a bar or a dialog gets the navigation keys, and takes those
 * keys out of the input so that later readers do not see them. An open dialog comes first and
 * leaves the region unchanged; otherwise clicks are applied before F6 presses.
 */
#include "app/focus_regions.h"

namespace tl {
namespace {

bool is_f6(const InputEvent& e) {
  const auto* press = std::get_if<KeyPress>(&e);
  return press && press->key == Key::F6 && !press->mods.ctrl && !press->mods.alt && !press->mods.super;
}

}  // namespace

FocusRegion next_region(FocusRegion from, bool backwards, ViewMode view) {
  const bool toolbar = view != ViewMode::Preview;
  switch (from) {
    case FocusRegion::Text: return backwards ? (toolbar ? FocusRegion::Toolbar : FocusRegion::TopBar) : FocusRegion::TopBar;
    // Without a toolbar, both directions lead back to the text.
    case FocusRegion::TopBar: return backwards || !toolbar ? FocusRegion::Text : FocusRegion::Toolbar;
    case FocusRegion::Toolbar: return backwards ? FocusRegion::TopBar : FocusRegion::Text;
  }
  return FocusRegion::Text;
}

RegionKeys take_region_keys(FrameInput& input, FocusRegion& region, bool dialog_open, ViewMode view) {
  RegionKeys keys;
  std::vector<InputEvent>& events = input.events;
  if (dialog_open) {
    keys.dialog = take_focus_keys(events, ArrowKeys::Move);
    return keys;
  }
  // A pointer press anywhere hands the keyboard back to the text: a click
  // on a bar button acts at once and leaves nothing to walk.
  for (const InputEvent& e : events)
    if (const auto* b = std::get_if<MouseButtonEvent>(&e); b && b->down) region = FocusRegion::Text;
  // Each F6 moves one step, so two in a frame go from the text to the toolbar. After an erase the
  // next event slides into place i.
  for (std::size_t i = 0; i < events.size();) {
    if (!is_f6(events[i])) {
      ++i;
      continue;
    }
    region = next_region(region, std::get<KeyPress>(events[i]).mods.shift, view);
    events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The view may have become Preview while the toolbar held the keyboard.
  if (region == FocusRegion::Toolbar && view == ViewMode::Preview) region = FocusRegion::Text;
  if (region == FocusRegion::Text) return keys;

  keys.bar = take_focus_keys(events, ArrowKeys::Move);
  // Escape is only reported here; region stays as it is.
  keys.bar_escape = std::erase_if(events, [](const InputEvent& e) {
                      const auto* press = std::get_if<KeyPress>(&e);
                      return press && press->key == Key::Escape;
                    }) > 0;
  return keys;
}

}  // namespace tl
