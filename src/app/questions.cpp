#include "app/questions.h"

#include "app/editor_app.h"
#include "app/file_operations.h"
#include "app/guard.h"
#include "ui/confirm_dialogs.h"

namespace tl {
namespace {

void link_question(EditorApp& app, bool escape_pressed) {
  switch (draw_link_dialog(app.link_question->shown, escape_pressed, app.fonts, app.looks.palette())) {
    case Confirmation::Confirm:
      if (app.services.urls) app.services.urls->open_url(app.link_question->url);
      app.link_question.reset();
      break;
    case Confirmation::Decline:
      app.link_question.reset();
      break;
    case Confirmation::None:
      break;
  }
}

void replace_question(EditorApp& app, bool escape_pressed) {
  switch (draw_replace_dialog(app.replace_question->target, escape_pressed, app.fonts, app.looks.palette())) {
    case Confirmation::Confirm: {
      ReplaceQuestion question = std::move(*app.replace_question);
      app.replace_question.reset();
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

void draw_questions(EditorApp& app, bool escape_pressed) {
  if (app.link_question) link_question(app, escape_pressed);
  if (app.replace_question) replace_question(app, escape_pressed);
}

}  // namespace tl
