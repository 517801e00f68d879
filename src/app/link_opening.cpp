/*
 * Carries out what classify_link decides about a clicked destination: a URL goes to the desktop, a
 * file goes through the unsaved-changes guard, a doubtful link is stored as a question for later
 * frames, and a refusal becomes a status message.
 */
#include "app/link_opening.h"

#include <filesystem>
#include <system_error>

#include "app/editor_app.h"
#include "app/guard.h"
#include "files/link_target.h"

namespace tl {
namespace {

const char* refusal_message(links::Refusal reason) {
  switch (reason) {
    case links::Refusal::Empty:
      return "Este link não tem destino.";
    case links::Refusal::InDocument:
      return "A prévia não segue links para partes do documento.";
    case links::Refusal::NeedsSavedDocument:
      return "Salve o documento para abrir links relativos a ele.";
    case links::Refusal::Program:
      return "Por segurança, links para programas não são abertos.";
    case links::Refusal::Unusable:
      // Leaves the switch for the general message, which also serves a value outside the enum.
      break;
  }
  return "Este link não pode ser aberto.";
}

// Where a document saved under a relative path lives.
std::string working_dir() {
  // This overload reports failure through error instead of throwing; the caller then gets an empty
  // string.
  std::error_code error;
  std::filesystem::path dir = std::filesystem::current_path(error);
  return error ? std::string() : dir.string();
}

}  // namespace

void open_link(EditorApp& app, const std::string& destination) {
  LinkAction action = classify_link(destination, LinkContext{app.document.path, working_dir()});
  if (auto* desktop = std::get_if<links::OpenOnDesktop>(&action)) {
    if (app.services.urls) app.services.urls->open_url(desktop->url);
  } else if (auto* editor = std::get_if<links::OpenInEditor>(&action)) {
    request_action(app, pending::Open{std::move(editor->path)});
  } else if (auto* ask = std::get_if<links::Ask>(&action)) {
    app.link_question = LinkQuestion{std::move(ask->shown), std::move(ask->url)};
  } else {
    // std::get throws for anything but Refuse, so a new LinkAction alternative needs its own
    // branch above.
    app.set_status(refusal_message(std::get<links::Refuse>(action).reason));
  }
}

}  // namespace tl
