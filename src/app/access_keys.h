#pragma once
// The frame's keys as assistive technologies are told them (X11's key
// symbols), before the window acts on them: a screen reader says what was
// typed and reads the line a key moved to by knowing the key, and may keep
// keys of its own.
#include <optional>

#include "contracts/access_tree.h"
#include "contracts/frame_input.h"

namespace tl {

// The report of one input event: a key that types nothing (arrows, Enter,
// a shortcut) or a typed text's first character; none for other events.
std::optional<access::KeyReport> key_report(const InputEvent& event);

// Tells the adapter every key of the frame and drops those it kept.
void report_keys(access::Adapter& adapter, FrameInput& input);

}  // namespace tl
