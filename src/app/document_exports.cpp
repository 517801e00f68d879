/*
 * Writes Markdown text out as a PDF or an HTML page, replacing the target atomically. write_pdf
 * lays out the pages and then streams them into a temporary file, reporting progress and checking
 * for a stop in both phases; write_html builds the page in memory and writes it in one go.
 * export_without_window reads the source, picks one of the two and turns the result into an exit
 * status. For a PDF it also supplies progress lines and a stop test based on held-back signals.
 */
#include "app/document_exports.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "document/path_parts.h"
#include "app/pdf_export_job.h"
#include "export/html_page.h"
#include "export/page_title.h"
#include "files/file_writes.h"
#include "files/read_text.h"
#include "files/write_atomically.h"
#include "look/palette.h"
#include "pages/page_set.h"
#include "pages/pdf_file.h"
#include "tintaleaf_version.h"

namespace tl {
namespace {

// Each shift brings one channel to the low byte and the cast drops the rest. With Dear ImGui's
// default packing, 0xFF336699 gives red 0x99, green 0x66, blue 0x33 and alpha 0xFF.
PageColour page_colour(ImU32 c) {
  return {static_cast<std::uint8_t>(c >> IM_COL32_R_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_G_SHIFT),
          static_cast<std::uint8_t>(c >> IM_COL32_B_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_A_SHIFT)};
}

}  // namespace

PageLook light_page_look() {
  const Palette& p = light_palette();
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

// The fixed name serves both a document without a path and a path that has no file name in it.
std::string export_fallback_title(const std::optional<std::string>& path) {
  if (path)
    if (auto name = path::file_name(*path)) return path::display(*name);
  return "sem-titulo";
}

std::optional<FileError> write_pdf(const ExportSource& source, const std::string& target,
                                   const ExportProgress& progress, const std::function<bool()>& stopped) {
  pages::PageSetOptions options;
  options.paper = pages::paper_from_environment();
  options.features = source.features;
  // An explicit folder wins over the path's own. A missing or empty parent, as for plain
  // "notas.md", becomes "."; if the absolute path cannot be found, document_folder keeps its
  // default.
  if (source.path || source.folder) {
    // Pictures are found from the document's folder, named absolutely.
    const std::optional<std::string> folder = source.folder ? source.folder : path::parent(*source.path);
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(folder && !folder->empty() ? *folder : std::string("."), error);
    if (!error) options.document_folder = absolute.lexically_normal().string();
  }
  bool stopped_early = false;
  // Layout and writing each count as half of the work, hence the doubled total. With 10 steps in
  // each phase, step 4 of layout reports 4 of 20 and step 4 of writing reports 14 of 20.
  options.progress = [&](std::size_t done, std::size_t total) {
    if (progress) progress(done, total * 2);
    if (stopped && stopped()) stopped_early = true;
  };
  pages::PageSet set(source.text, options);
  // A stop noticed during layout ends the export here, before any temporary file is made for the
  // target.
  if (stopped_early) return FileError{"a exportação foi interrompida"};
  pages::PdfDetails details;
  details.title = first_heading_text(source.text).value_or(export_fallback_title(source.path));
  details.creator = std::string("Tintaleaf ") + kTintaleafVersion;
  if (progress) details.progress = [&](std::size_t done, std::size_t total) { progress(total + done, total * 2); };
  // The assignment inside the condition latches the answer: once a stop is seen it holds, even if
  // `stopped` later says false. The write callback below reads the same flag.
  details.stopped = [&] { return stopped_early || (stopped && stopped() && (stopped_early = true)); };
  // The pages go to the temporary file as they are made: a long document's
  // PDF is never held in memory whole.
  WriteResult written = write_atomically_from(target, [&](int fd) -> std::optional<FileError> {
    int write_error = 0;
    // After a failed write or a stop the rest is taken and dropped: cairo
    // would abort on a write refused halfway through a page.
    const bool done = pages::write_pdf(set, details, [&](const char* data, std::size_t size) {
      if (write_error == 0 && !stopped_early) write_error = write_all(fd, std::string_view(data, size));
      return true;
    });
    // A write error is reported first, since it is the most specific reason, then a stop, and only
    // then a general failure to compose. Any returned error makes the atomic write fail instead of
    // replacing the target.
    if (write_error) return os_error(write_error);
    if (stopped_early) return FileError{"a exportação foi interrompida"};
    if (!done) return FileError{"as páginas não puderam ser compostas"};
    return std::nullopt;
  });
  if (auto* failed = std::get_if<FileError>(&written)) return std::move(*failed);
  return std::nullopt;
}

std::optional<FileError> write_html(const ExportSource& source, const PageLook& look, const std::string& target) {
  const std::string page = html_page(source.text, look, export_fallback_title(source.path), source.features);
  return write_atomically(target, page);
}

namespace {

// The document from standard input ("-"), at most as long as a file may be.
ReadResult read_standard_input() {
  std::string text;
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(0, buffer, sizeof buffer);
    if (n == 0) return text;
    if (n < 0) {
      // A read interrupted by a signal has taken nothing and is simply tried again.
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    // Checked before appending, so the text never grows past the limit; input of exactly
    // max_document_bytes is accepted.
    if (text.size() + static_cast<std::size_t>(n) > max_document_bytes) return too_large_error(max_document_bytes);
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// Progress lines ("done total") on the descriptor the window's export job
// names in the environment, when it does; the share in whole per cent.
ExportProgress progress_reporter() {
  const char* named = std::getenv(kProgressFdVariable);
  if (!named || !*named) return {};
  char* end = nullptr;
  const long fd = std::strtol(named, &end, 10);
  // The whole value must be a number, so "5x" is refused, and descriptors 0 to 2 are left out
  // because they are the standard streams. An empty function is returned then, which write_pdf
  // treats as no progress wanted.
  if (*end != '\0' || fd < 3 || fd > 1024) return {};
  // Starting `last` at -1 lets the very first report through even at 0 per cent. With a total of
  // 400, step 3 is still 0 per cent and writes nothing new, while step 4 reaches 1 and writes "4
  // 400".
  return [fd, last = -1L](std::size_t done, std::size_t total) mutable {
    const long share = total ? static_cast<long>(done * 100 / total) : 0;
    if (share == last) return;
    last = share;
    const std::string line = std::to_string(done) + " " + std::to_string(total) + "\n";
    // A progress line that cannot be written is dropped without failing the export.
    [[maybe_unused]] const ssize_t n = ::write(static_cast<int>(fd), line.data(), line.size());
  };
}

// The termination signals an export holds back, to stop at the next write
// rather than in the middle of one.
sigset_t termination_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, s);
  return set;
}

// Relies on the signals being blocked: a blocked one stays pending and can be seen here without
// being consumed. If the pending set cannot be read, the export goes on.
bool termination_pending() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int s : {SIGTERM, SIGINT, SIGHUP})
    if (sigismember(&pending, s) == 1) return true;
  return false;
}

}  // namespace

int export_without_window(ExportKind kind, const std::string& source, const std::string& target) {
  const sigset_t held = termination_signals();
  // Done before any reading or writing, because an unblocked signal with its default action would
  // end the process at once and leave nothing for termination_pending to find.
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
  const bool from_input = source == "-";
  ReadResult read = from_input ? read_standard_input() : read_text_file(source);
  if (auto* error = std::get_if<FileError>(&read)) {
    std::fprintf(stderr, "tintaleaf: não foi possível abrir “%s”: %s\n", path::display(source).c_str(),
                 error->text.c_str());
    return 1;
  }
  // `from` below holds only a view of this string, so leading byte order marks are stripped before
  // the view is made, and `read` must outlive the export.
  std::string& text = std::get<std::string>(read);
  strip_leading_boms(text);
  // Standard input has no name: pictures are found from the working folder.
  ExportSource from{text, std::nullopt, std::nullopt, MarkdownFeatures::all()};
  if (from_input)
    from.folder = ".";
  else
    from.path = source;
  // Only the PDF export gets the progress reporter and the stop test; an HTML export does not look
  // at pending signals.
  const std::optional<FileError> error = kind == ExportKind::Pdf
                                             ? write_pdf(from, target, progress_reporter(), termination_pending)
                                             : write_html(from, light_page_look(), target);
  if (error) {
    std::fprintf(stderr, "tintaleaf: não foi possível exportar para “%s”: %s\n", path::display(target).c_str(),
                 error->text.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tl
