#pragma once
// What the command line asks of the program: a window (with the file to open,
// if one is named), the usage text, the version, or a refusal.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tl {

struct CommandLine {
  enum class Request { OpenWindow, ShowHelp, ShowVersion, BadOption, ExportPdf, ExportHtml, MissingArgument };
  Request request = Request::OpenWindow;
  // OpenWindow: the file named, byte for byte as given (relative or not).
  // ExportPdf, ExportHtml: the document read.
  std::optional<std::string> file;
  // ExportPdf, ExportHtml: the file written.
  std::string target;
  // BadOption: the option that was not understood; MissingArgument: the
  // export option that lacks its files.
  std::string bad_option;

  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// Reads the arguments after the program's name, in order. "--help" (or "-h")
// and "--version" answer at once. "--" ends the options: the argument after
// it is the file whatever it begins with. Otherwise the first argument that
// does not begin with "-" is the file (the empty argument counts, and a lone
// "-" is skipped), and nothing after it is looked at, options included. Any
// other argument beginning with "-" before the file is a bad option.
// "--export-pdf NOTAS.md SAIDA.pdf" and "--export-html NOTAS.md SAIDA.html"
// export without a window: the two arguments after the option are the
// document and the file written, whatever they begin with.
CommandLine parse_command_line(std::span<const char* const> args);

// The same for the arguments as main receives them, the program's name
// first (which a process started with no arguments at all lacks).
CommandLine parse_command_line(int argc, const char* const* argv);

// "Tintaleaf X.Y.Z" and a line feed, the version being the build's.
std::string version_text();

// The short usage text, in Portuguese, ending in a line feed.
std::string usage_text();

// What is said on standard error about a bad option, before the usage.
std::string bad_option_text(std::string_view option);

// Answers a request that needs no window (help, version, a bad option) on
// standard output, or standard error for a bad option, and gives the exit
// status: 0, 2 for a bad option, 1 when the answer could not be written.
// Exports answer with the export's status: 0 written, 1 not (the reason on
// standard error). Nothing for OpenWindow.
std::optional<int> answer_without_window(const CommandLine& command_line);

}  // namespace tl
