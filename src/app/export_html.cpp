/*
 * Turns the text in the buffer into one HTML page and puts it at a path picked in the save dialog.
 * The first step settles the target; it then either passes it straight to the writing step or
 * parks it in app.replace_question and stops. The writing step needs no dialog, so it can also run
 * later with a parked target. Messages go out through error_message and set_status, and the buffer
 * is only read.
 */
#include "app/export_html.h"

#include "app/editor_app.h"
#include "document/path_parts.h"
#include "export/html_page.h"
#include "files/file_identity.h"
#include "files/save_names.h"
#include "files/write_atomically.h"

namespace tl {
namespace {

// Each cast keeps just the low 8 bits after the shift, so no mask is needed. With red in the
// lowest byte, 0xFF332211 gives red 0x11, green 0x22, blue 0x33 and alpha 0xFF.
PageColour page_colour(ImU32 c) {
  return {static_cast<std::uint8_t>(c >> IM_COL32_R_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_G_SHIFT),
          static_cast<std::uint8_t>(c >> IM_COL32_B_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_A_SHIFT)};
}

// Designated initialisers must follow the order in which PageLook declares its fields.
PageLook page_look(const Palette& p) {
  return {.dark = p.dark,
          .background = page_colour(p.editor_background),
          .text = page_colour(p.text),
          .weak_text = page_colour(p.weak_text),
          .accent = page_colour(p.accent),
          .link = page_colour(p.link_color),
          .code_background = page_colour(p.code_background),
          .border = page_colour(p.pane_border),
          .row_stripe = page_colour(p.row_stripe)};
}

// The page goes beside the document by default; an untitled one where the
// last file was.
FileDialogRequest export_request(const EditorApp& app) {
  FileDialogRequest r;
  r.title = "Exportar HTML";
  r.filters = {{"Página HTML", {"html", "htm"}}};
  std::optional<std::string> folder;
  if (app.document.path) folder = path::parent(*app.document.path);
  // An empty parent counts as no folder. If last_dir is empty too, start_dir stays unset.
  if (!folder || folder->empty()) folder = app.settings.last_dir;
  if (folder && !folder->empty()) r.start_dir = folder;
  r.suggested_name = suggested_export_name(app.document.path);
  return r;
}

std::string fallback_title(const EditorApp& app) {
  if (app.document.path)
    if (auto name = path::file_name(*app.document.path)) return path::display(*name);
  // Reached without a path, and also when the path yields no file name.
  return "sem-titulo";
}

}  // namespace

bool export_html(EditorApp& app) {
  if (!app.services.dialogs) return false;
  auto chosen = app.services.dialogs->choose_file_to_save(export_request(app));
  if (!chosen) {
    // A plain cancellation has no failure to take and leaves error_message alone.
    if (auto failure = app.services.dialogs->take_failure())
      app.error_message = "Não foi possível abrir a janela de arquivos.\n\n" + *failure;
    return false;
  }
  const std::string target = with_suggested_export_bytes(*chosen, app.document.path);
  // The desktop's dialog asked about the name chosen, not about this one.
  if (target != *chosen && something_at(target)) {
    // False here means that nothing is written yet; Writes::Page marks the parked target as one
    // for the page, not for the document.
    app.replace_question = ReplaceQuestion{target, ReplaceQuestion::Writes::Page};
    return false;
  }
  return export_html_to(app, target);
}

bool export_html_to(EditorApp& app, const std::string& target) {
  const std::string page = html_page(app.buffer.text(), page_look(app.looks.palette()), fallback_title(app),
                                     app.preferences.footnotes ? MarkdownFeatures::all() : MarkdownFeatures{});
  // Unlike a save, this asks for no file identity and marks nothing as saved, because the target
  // is not the document's own file.
  if (auto error = write_atomically(target, page)) {
    app.error_message = "Não foi possível exportar para “" + path::display(target) + "”.\n\n" + error->text;
    return false;
  }
  app.set_status("Exportado para " + path::display(target));
  return true;
}

}  // namespace tl
