/*
 * Carries out what classify_link decides about a destination: hand it to the desktop, open it in
 * the editor, put a question, or show a refusal in the status bar. A question is only stored in
 * app.link_question with its address; open_asked_link takes that address later and classifies it
 * again before anything opens. Both calls build a fresh context, so the document's path and the
 * working directory are those of the moment.
 */
#include "app/link_opening.h"

#include <filesystem>
#include <system_error>

#include "app/editor_app.h"
#include "app/guard.h"
#include "files/link_target.h"
#include "files/program_file.h"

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
      break;
  }
  return "Este link não pode ser aberto.";
}

// Where a document saved under a relative path lives.
std::string working_dir() {
  // With an error_code a failed lookup does not throw, and the context gets an empty directory.
  std::error_code error;
  std::filesystem::path dir = std::filesystem::current_path(error);
  return error ? std::string() : dir.string();
}

LinkContext context_of(const EditorApp& app) { return LinkContext{app.document.path, working_dir(), is_program_file}; }

}  // namespace

void open_link(EditorApp& app, const std::string& destination) {
  LinkAction action = classify_link(destination, context_of(app));
  if (auto* desktop = std::get_if<links::OpenOnDesktop>(&action)) {
    if (app.services.urls) app.services.urls->open_url(desktop->url);
  } else if (auto* editor = std::get_if<links::OpenInEditor>(&action)) {
    request_action(app, pending::Open{std::move(editor->path)});
  } else if (auto* ask = std::get_if<links::Ask>(&action)) {
    app.link_question = LinkQuestion{std::move(ask->shown), std::move(ask->url)};
  } else {
    // Refuse is what the three tests leave; std::get would throw on another alternative.
    app.set_status(refusal_message(std::get<links::Refuse>(action).reason));
  }
}

void open_asked_link(EditorApp& app, const std::string& url) {
  // The file may have become a program while the question waited: judged
  // again, as it is now, by the address that was asked about.
  LinkAction action = classify_link(url, context_of(app));
  if (auto* ask = std::get_if<links::Ask>(&action); ask && ask->url == url) {
    if (app.services.urls) app.services.urls->open_url(url);
  } else if (auto* refused = std::get_if<links::Refuse>(&action)) {
    app.set_status(refusal_message(refused->reason));
  } else {
    // An address now classed for the desktop or the editor, or asked about under a different url,
    // ends here and is not opened.
    app.set_status(refusal_message(links::Refusal::Unusable));
  }
}

}  // namespace tl
