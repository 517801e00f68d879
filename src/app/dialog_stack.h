#pragma once
// The window's questions as one stack of values (contracts/dialog_value.h),
// bottom first in the order of DialogKind. Each question exists while a
// field of EditorApp says what it is about (`pending_action`,
// `disk.question`, `disk.save_waiting`, `replace_question`, `link_question`,
// `recovery.offer`, `error_message`, `show_about`); the stack is built from
// those fields, so that nothing else has to be kept in step with them.
//
// In each frame the dialogs are drawn bottom first; an answer is carried out
// right after its dialog is drawn, and may close it, open another (a failed
// save's error) or leave it open (that save's question stays). The stack is
// built again after every answer, and at the end of the frame it holds the
// questions left open: what the window describes to other programs.
#include <optional>
#include <vector>

#include "contracts/dialog_value.h"

namespace tl {

class EditorApp;
struct FrameInput;

struct DialogStack {
  std::vector<DialogValue> open;  // bottom first; the last one has the keyboard

  const DialogValue* find(DialogKind kind) const;
  const DialogValue* top() const { return open.empty() ? nullptr : &open.back(); }
};

// The question of `kind` as the application's state asks it now, or none.
std::optional<DialogValue> dialog_value(const EditorApp& app, DialogKind kind);
// Every question open now, bottom first.
DialogStack open_dialogs(const EditorApp& app);

// Draws the open questions and, at their places in the order, the
// statistics and preferences panels, carrying out each answer.
void draw_dialogs(EditorApp& app, const FrameInput& input);

// What an answer asks for, done once.
void carry_out(EditorApp& app, DialogAction action);

}  // namespace tl
