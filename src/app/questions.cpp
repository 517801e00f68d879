#include "app/questions.h"

#include "app/editor_app.h"
#include "app/export_html.h"
#include "app/file_operations.h"
#include "app/guard.h"
#include "app/link_opening.h"

namespace tl {

void answer_link_question(EditorApp& app, DialogAction action) {
  if (!app.link_question) return;
  const std::string url = std::move(app.link_question->url);
  app.link_question.reset();
  if (action == DialogAction::OpenLink) open_asked_link(app, url);
}

void answer_replace_question(EditorApp& app, DialogAction action) {
  if (!app.replace_question) return;
  ReplaceQuestion question = std::move(*app.replace_question);
  app.replace_question.reset();
  // "Cancelar": nothing written; a pending action of the guard stays pending
  // and its question comes back.
  if (action != DialogAction::ReplaceFile) return;
  if (question.writes == ReplaceQuestion::Writes::Page) {
    export_html_to(app, question.target);
    return;
  }
  // An action of the guard waited for this save ("Salvar e continuar"), or
  // only for the changes to be safe: either way it goes ahead now.
  if (save_to(app, question.target)) perform_pending(app);
}

}  // namespace tl
