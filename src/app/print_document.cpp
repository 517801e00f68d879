/*
 * Sets the buffer's text into pages and gives the dialogs service their count, their size and a
 * callback that draws one page by index. The outcome becomes a status line or an error message,
 * and nothing happens without that service.
 */
#include "app/print_document.h"

#include "app/document_exports.h"
#include "app/editor_app.h"
#include "document/path_parts.h"
#include "export/page_title.h"
#include "pages/page_set.h"

namespace tl {

void print_document(EditorApp& app) {
  if (!app.services.dialogs) return;
  pages::PageSetOptions options;
  options.paper = pages::paper_from_environment();
  options.features = app.preferences.footnotes ? MarkdownFeatures::all() : MarkdownFeatures{};
  // Only an absolute folder is passed on; a document without a path, or with a relative one,
  // leaves the option at its default.
  if (app.document.path)
    if (const auto folder = path::parent(*app.document.path); folder && !folder->empty() && folder->front() == '/')
      options.document_folder = *folder;
  const std::string_view text = app.buffer.text();
  pages::PageSet set(text, options);
  PrintRequest request;
  request.title = first_heading_text(text).value_or(export_fallback_title(app.document.path));
  request.pages = set.page_count();
  request.width = set.paper().width;
  request.height = set.paper().height;
  // The callback refers to the local `set`, so it must not be kept or called after this function
  // returns.
  request.draw_page = [&set](std::size_t index, cairo_t* cr) { set.draw_page(index, cr); };
  const PrintOutcome outcome = app.services.dialogs->print(request);
  switch (outcome.result) {
    case PrintOutcome::Result::Printed:
      app.set_status(set.page_count() == 1 ? std::string("1 página enviada para impressão")
                                           : std::to_string(set.page_count()) + " páginas enviadas para impressão");
      break;
    case PrintOutcome::Result::Cancelled:
      break;
    case PrintOutcome::Result::Failed:
      app.error_message = "Não foi possível imprimir.\n\n" + outcome.error;
      break;
  }
}

}  // namespace tl
