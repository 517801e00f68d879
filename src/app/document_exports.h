#pragma once
// A document's text written as a PDF or an HTML page: the same code for the
// window's commands and for the command line (tintaleaf --export-pdf ...).
// Files are written atomically, as a save writes them: a failure leaves
// whatever was at the target untouched.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "export/page_look.h"
#include "files/file_error.h"
#include "preview/blocks/build_blocks.h"

namespace tl {

struct ExportSource {
  std::string_view text;
  std::optional<std::string> path;  // the document's file, for its title and pictures
  // Where pictures are found when it is not the file's folder (a text from
  // standard input: the working folder).
  std::optional<std::string> folder;
  MarkdownFeatures features = MarkdownFeatures::all();
};

using ExportProgress = std::function<void(std::size_t done, std::size_t total)>;

// `stopped`, when it answers true, ends the export early as a failure
// (nothing is left at the target, no temporary file beside it).
std::optional<FileError> write_pdf(const ExportSource& source, const std::string& target,
                                   const ExportProgress& progress = {}, const std::function<bool()>& stopped = {});
std::optional<FileError> write_html(const ExportSource& source, const PageLook& look, const std::string& target);

// The light look of HTML pages written without a window.
PageLook light_page_look();

// The name a document's export is shown under when it has no title of its own.
std::string export_fallback_title(const std::optional<std::string>& path);

enum class ExportKind { Pdf, Html };

// Reads `source` ("-": standard input), writes `target`; says on standard
// error what failed, in Portuguese. The exit status: 0 written, 1 not. A
// termination signal (SIGTERM, SIGINT, SIGHUP) stops a PDF between two of
// its writes and leaves no temporary file behind.
int export_without_window(ExportKind kind, const std::string& source, const std::string& target);

}  // namespace tl
