/*
 * Turns the program's arguments into one CommandLine value and answers those requests that need no
 * window. Parsing only classifies: it touches no file and prints nothing. answer_without_window
 * then prints or exports and returns an exit status, or returns nothing when a window is to be
 * opened.
 */
#include "app/command_line.h"

#include <cstdio>

#include "app/document_exports.h"
#include "tintaleaf_version.h"

namespace tl {

CommandLine parse_command_line(std::span<const char* const> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The empty test comes first because front() on an empty view is undefined.
    if (arg.empty() || arg.front() != '-') return {.file = std::string(arg)};
    if (arg == "--") {
      // A "--" at the very end names no file, so the result is the default: OpenWindow without
      // one.
      if (i + 1 < args.size()) return {.file = std::string(args[i + 1])};
      return {};
    }
    if (arg == "--help" || arg == "-h") return {.request = CommandLine::Request::ShowHelp};
    if (arg == "--version") return {.request = CommandLine::Request::ShowVersion};
    if (arg == "--export-pdf" || arg == "--export-html") {
      const auto request = arg == "--export-pdf" ? CommandLine::Request::ExportPdf : CommandLine::Request::ExportHtml;
      // Both operands must exist: "--export-pdf a.md" alone has i = 0 and size 2, so 0 + 2 >= 2
      // reports the option as lacking its files.
      if (i + 2 >= args.size()) return {.request = CommandLine::Request::MissingArgument, .bad_option = std::string(arg)};
      return {.request = request, .file = std::string(args[i + 1]), .target = std::string(args[i + 2])};
    }
    // A lone "-" (standard input, for many programs) names no file here.
    if (arg == "-") continue;
    return {.request = CommandLine::Request::BadOption, .bad_option = std::string(arg)};
  }
  return {};
}

CommandLine parse_command_line(int argc, const char* const* argv) {
  // With argc 0 the subtraction below would wrap to a huge span length, so the count is checked
  // before the span is made.
  if (argc < 2 || !argv) return {};
  return parse_command_line(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
}

std::string version_text() { return std::string("Tintaleaf ") + kTintaleafVersion + "\n"; }

std::string usage_text() {
  return "Uso: tintaleaf [opções] [arquivo]\n"
         "\n"
         "Abre o arquivo Markdown indicado, ou um documento novo, numa janela do Tintaleaf.\n"
         "\n"
         "Opções:\n"
         "  -h, --help   mostra esta ajuda e sai\n"
         "  --version    mostra a versão e sai\n"
         "  --export-pdf NOTAS.md SAIDA.pdf\n"
         "               exporta o documento em PDF, sem abrir janela\n"
         "  --export-html NOTAS.md SAIDA.html\n"
         "               exporta o documento em HTML, sem abrir janela\n"
         "  --           termina as opções: o argumento seguinte é o arquivo,\n"
         "               mesmo que comece com \"-\" (tintaleaf -- -rascunho.md)\n";
}

std::string bad_option_text(std::string_view option) {
  return "tintaleaf: opção desconhecida “" + std::string(option) + "”\n";
}

namespace {

// Whether all of `text` reached `stream`: a closed or full standard output
// is a failure to answer, not a silent success.
bool write_all(std::FILE* stream, const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  // fwrite may only fill the stream's buffer, so an error such as a full disk can first appear at
  // the flush. The flush stands on the left of && so that it runs even after a short write.
  return std::fflush(stream) == 0 && written;
}

}  // namespace

std::optional<int> answer_without_window(const CommandLine& command_line) {
  switch (command_line.request) {
    case CommandLine::Request::OpenWindow:
      return std::nullopt;
    case CommandLine::Request::ShowHelp:
      return write_all(stdout, usage_text()) ? 0 : 1;
    case CommandLine::Request::ShowVersion:
      return write_all(stdout, version_text()) ? 0 : 1;
    case CommandLine::Request::ExportPdf:
      // The parser sets the file for both export requests; the empty fallback serves a CommandLine
      // built elsewhere without one.
      return export_without_window(ExportKind::Pdf, command_line.file.value_or(""), command_line.target);
    case CommandLine::Request::ExportHtml:
      return export_without_window(ExportKind::Html, command_line.file.value_or(""), command_line.target);
    case CommandLine::Request::MissingArgument:
      // The result of writing is dropped here: the status is 2 whether or not standard error took
      // the text.
      write_all(stderr, "tintaleaf: “" + command_line.bad_option + "” pede o documento e o arquivo a escrever\n" +
                            usage_text());
      return 2;
    case CommandLine::Request::BadOption:
      write_all(stderr, bad_option_text(command_line.bad_option) + usage_text());
      return 2;
  }
  return std::nullopt;
}

}  // namespace tl
