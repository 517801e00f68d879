#include "app/questions.h"

#include "app/editor_app.h"
#include "app/export_html.h"
#include "app/file_operations.h"
#include "app/guard.h"
#include "app/link_opening.h"
#include "ui/confirm_dialogs.h"

namespace tl {
namespace {

void link_question(EditorApp& app, const DialogInput& input) {
  switch (draw_link_dialog(app.link_question->shown, input, app.fonts, app.looks.palette())) {
    case Confirmation::Confirm: {
      const std::string url = std::move(app.link_question->url);
      app.link_question.reset();
      open_asked_link(app, url);
      break;
    }
    case Confirmation::Decline:
      app.link_question.reset();
      break;
    case Confirmation::None:
      break;
  }
}

void replace_question(EditorApp& app, const DialogInput& input) {
  switch (draw_replace_dialog(app.replace_question->target, input, app.fonts, app.looks.palette())) {
    case Confirmation::Confirm: {
      ReplaceQuestion question = std::move(*app.replace_question);
      app.replace_question.reset();
      if (question.writes == ReplaceQuestion::Writes::Page) {
        export_html_to(app, question.target);
        break;
      }
      // An action of the guard waited for this save ("Salvar e continuar"),
      // or only for the changes to be safe: either way it goes ahead now.
      if (save_to(app, question.target)) perform_pending(app);
      break;
    }
    case Confirmation::Decline:
      // Nothing written; a pending action of the guard stays pending and
      // its question comes back.
      app.replace_question.reset();
      break;
    case Confirmation::None:
      break;
  }
}

}  // namespace

void draw_questions(EditorApp& app, const FrameInput& input) {
  if (app.replace_question) replace_question(app, app.dialog_input(EditorApp::Dialog::ReplaceFile, input));
  if (app.link_question) link_question(app, app.dialog_input(EditorApp::Dialog::OpenLink, input));
}

}  // namespace tl
