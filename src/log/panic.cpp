#include "log/panic.h"

#include <cstdlib>

#include "log/log_line.h"

namespace tl {

std::string location_text(const std::source_location& where) {
  std::string text = where.file_name();
  text += ':';
  text += std::to_string(where.line());
  text += ':';
  text += std::to_string(where.column());
  return text;
}

std::string panic_text(std::string_view location, std::optional<std::string_view> message) {
  std::string text(kPanicPrefix);
  text.append(location);
  if (message) {
    text += ":\n";
    text.append(*message);
  }
  return text;
}

void panic(std::string_view message, std::source_location where) noexcept {
  log_line(panic_text(location_text(where), message));
  // _Exit rather than abort: abort would raise SIGABRT and the fatal-signal
  // report would describe the same failure a second time.
  std::_Exit(kPanicExitStatus);
}

}  // namespace tl
