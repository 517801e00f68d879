/*
 * Builds the open questions from the application's state, draws them in a fixed order and carries
 * out the answers. draw_dialogs refills app.dialogs through open_dialogs, which asks dialog_value
 * about each kind in kDrawOrder; an answer goes to carry_out, which changes the state, and the
 * stack is then built anew. Statistics and preferences have places in the order but never enter
 * the stack.
 */
#include "app/dialog_stack.h"

#include "app/editor_app.h"
#include "app/file_operations.h"
#include "app/guard.h"
#include "app/outside_changes.h"
#include "app/preference_rows.h"
#include "app/questions.h"
#include "app/unsaved_recovery.h"
#include "recovery/written_time.h"
#include "ui/dialog_values.h"
#include "ui/dialogs.h"

namespace tl {
namespace {

// An answer can open a dialog that stands later in this list and have it drawn in the same pass,
// as Error after Unsaved; one standing earlier waits for the next call of draw_dialogs.
constexpr DialogKind kDrawOrder[] = {
    DialogKind::Unsaved,  DialogKind::ChangedFile, DialogKind::SaveOverChanged, DialogKind::ReplaceFile,
    DialogKind::OpenLink, DialogKind::Recover,     DialogKind::Error,           DialogKind::Statistics,
    DialogKind::Preferences, DialogKind::About,
};

}  // namespace

// The pointer leads into `open`, so it must not be used after the stack is rebuilt or changed.
const DialogValue* DialogStack::find(DialogKind kind) const {
  for (const DialogValue& d : open)
    if (d.kind == kind) return &d;
  return nullptr;
}

std::optional<DialogValue> dialog_value(const EditorApp& app, DialogKind kind) {
  // The cases below dereference replace_question, link_question, recovery.offer and error_message
  // without testing them. They rely on dialog_shown being true only while the matching field is
  // set.
  if (!app.dialog_shown(kind)) return std::nullopt;
  switch (kind) {
    case DialogKind::Unsaved: return unsaved_changes_dialog(display_name(app.document));
    case DialogKind::ChangedFile: return changed_file_dialog(display_name(app.document));
    case DialogKind::SaveOverChanged: return save_over_changed_dialog(display_name(app.document));
    case DialogKind::ReplaceFile: return replace_file_dialog(app.replace_question->target);
    case DialogKind::OpenLink: return open_link_dialog(app.link_question->shown);
    case DialogKind::Recover: {
      const RecoveryOffer& offer = *app.recovery.offer;
      // display_name takes a Document, so a temporary one carrying just the recovered path stands
      // in for the open document.
      const Document named{.path = offer.contents.unsaved.path};
      return recover_dialog(display_name(named), format_written_time(offer.contents.written_at));
    }
    case DialogKind::Error: return error_dialog(*app.error_message);
    case DialogKind::About: return about_dialog();
    case DialogKind::Statistics:
    case DialogKind::Preferences:
      break;  // panels of their own
  }
  return std::nullopt;
}

DialogStack open_dialogs(const EditorApp& app) {
  DialogStack stack;
  for (DialogKind kind : kDrawOrder)
    if (auto d = dialog_value(app, kind)) stack.open.push_back(std::move(*d));
  return stack;
}

void draw_dialogs(EditorApp& app, const FrameInput& input) {
  app.dialogs = open_dialogs(app);
  for (DialogKind kind : kDrawOrder) {
    if (kind == DialogKind::Statistics || kind == DialogKind::Preferences) {
      if (kind == DialogKind::Statistics)
        draw_statistics(app, input);
      else
        draw_preferences(app, input);
      // Rebuilt even though panels give no DialogAction, so that whatever state they changed while
      // drawing is seen by the kinds that follow.
      app.dialogs = open_dialogs(app);
      continue;
    }
    // Looked up in the current stack at each turn, not in the one built at the start: an earlier
    // answer may have closed this question or opened it.
    const DialogValue* shown = app.dialogs.find(kind);
    if (!shown) continue;
    if (kind == DialogKind::Recover) ++app.recovery.offer_frames;
    const std::optional<DialogAction> action =
        show_dialog(*shown, app.dialog_input(kind, input), app.fonts, app.looks.palette());
    if (!action) continue;
    // After this call the state may no longer hold the question, and the rebuild below invalidates
    // `shown`; neither is used again in this turn.
    carry_out(app, *action);
    app.dialogs = open_dialogs(app);
  }
}

void carry_out(EditorApp& app, DialogAction action) {
  switch (action) {
    case DialogAction::SaveThenContinue:
      // When the save does not succeed, pending_action is left alone, so the pending action is
      // neither performed nor forgotten.
      if (save(app)) perform_pending(app);
      break;
    case DialogAction::DiscardThenContinue:
      perform_pending(app);
      break;
    case DialogAction::KeepEditing:
      app.pending_action.reset();
      break;
    case DialogAction::ReloadFromDisk:
    case DialogAction::KeepMine:
      answer_changed_file(app, action);
      break;
    case DialogAction::SaveAnyway:
    case DialogAction::DontSave:
      answer_save_over_changed(app, action);
      break;
    case DialogAction::ReplaceFile:
    case DialogAction::KeepFile:
      answer_replace_question(app, action);
      break;
    case DialogAction::OpenLink:
    case DialogAction::DontOpenLink:
      answer_link_question(app, action);
      break;
    case DialogAction::Recover:
    case DialogAction::DiscardRecovered:
    case DialogAction::RecoverLater:
      answer_recovery(app, action);
      break;
    case DialogAction::CloseError:
      app.error_message.reset();
      break;
    case DialogAction::CloseAbout:
      app.show_about = false;
      break;
  }
}

}  // namespace tl
