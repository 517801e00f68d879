/*
 * Starts a PDF export from the buffer's text and then follows it frame by frame. The start settles
 * the paths and hands them, with the text, to app.pdf_export. After that the per-frame update
 * polls the same job, first for progress and then for its outcome, while the wake time keeps
 * frames coming until the job stops running.
 */
#include "app/export_pdf.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "app/editor_app.h"
#include "document/path_parts.h"
#include "files/save_names.h"

namespace tl {
namespace {

// How often an export under way looks for news.
constexpr double kProgressInterval = 0.1;

FileDialogRequest export_request(const EditorApp& app) {
  FileDialogRequest r;
  r.title = "Exportar PDF";
  r.filters = {{"Documento PDF", {"pdf"}}};
  std::optional<std::string> folder;
  if (app.document.path) folder = path::parent(*app.document.path);
  if (!folder || folder->empty()) folder = app.settings.last_dir;
  if (folder && !folder->empty()) r.start_dir = folder;
  r.suggested_name = suggested_export_name(app.document.path, ".pdf");
  return r;
}

// A path that still means the same file from another working folder.
std::string absolute(const std::string& path) {
  // The overload with an error code does not throw; on failure the path goes back as it came. With
  // /tmp as the working folder, "a.pdf" becomes "/tmp/a.pdf".
  std::error_code error;
  const std::filesystem::path p = std::filesystem::absolute(path, error);
  return error ? path : p.string();
}

std::string progress_text(double share) {
  // Rounded down, so 100% appears only at a full share: 0.999 shows 99%. The clamp keeps a share
  // outside 0 to 1 from showing as less than 0% or more than 100%.
  return "Exportando PDF… " + std::to_string(static_cast<int>(std::floor(std::clamp(share, 0.0, 1.0) * 100))) + "%";
}

}  // namespace

bool export_pdf(EditorApp& app) {
  // Checked before the dialog opens, so nobody picks a name for an export that cannot start.
  if (app.pdf_export.running()) {
    app.set_status("Uma exportação para PDF já está em andamento");
    return false;
  }
  if (!app.services.dialogs) return false;
  auto chosen = app.services.dialogs->choose_file_to_save(export_request(app));
  if (!chosen) {
    if (auto failure = app.services.dialogs->take_failure())
      app.error_message = "Não foi possível abrir a janela de arquivos.\n\n" + *failure;
    return false;
  }
  const std::string target = absolute(with_suggested_export_bytes(*chosen, app.document.path, ".pdf"));
  std::optional<std::string> folder = app.document.path ? path::parent(*app.document.path) : std::nullopt;
  // An untitled document, or a path without a folder part, falls back to the working folder.
  const std::string from = absolute(folder && !folder->empty() ? *folder : std::string("."));
  if (!app.pdf_export.start(std::string(app.buffer.text()), from, target)) return false;
  app.set_status(progress_text(0));
  return true;
}

void update_pdf_export(EditorApp& app) {
  if (app.pdf_export.running()) {
    const std::string text = progress_text(app.pdf_export.progress());
    // Differs when the percentage has moved, or when another message has replaced or cleared the
    // progress. Setting it also restarts the time the status is shown.
    if (app.status_text != text) app.set_status(text);
    return;
  }
  const std::optional<PdfExportJob::Outcome> outcome = app.pdf_export.take();
  if (!outcome) return;
  if (outcome->error) {
    // Clears the last percentage, which would otherwise stand beside the error as if the export
    // went on.
    app.status_text.reset();
    app.error_message = "Não foi possível exportar para “" + path::display(outcome->target) + "”.\n\n" + outcome->error->text;
    return;
  }
  app.set_status("Exportado para " + path::display(outcome->target));
}

double pdf_export_wake_time(const EditorApp& app) {
  // Infinity drops out of the minimum in next_wake_time, so an idle export asks for no frames.
  return app.pdf_export.running() ? app.now + kProgressInterval : std::numeric_limits<double>::infinity();
}

}  // namespace tl
