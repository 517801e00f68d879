#pragma once
// Internal errors: a failed check is reported once, through log_line, and
// ends the process with a failure status. Nothing is unwound; the state of
// the program is not trusted any more.
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace tl {

// Every report begins with this text, whenever it happens: the same wording
// is used for failures during start-up and later.
inline constexpr std::string_view kPanicPrefix = "pânico ao iniciar o Tintaleaf: panicked at ";

// Stands for the place of an error whose source location nobody knows (an
// exception that escaped, a fatal signal).
inline constexpr std::string_view kUnknownLocation = "<unknown>";

// The exit status of a process ended by a panic.
inline constexpr int kPanicExitStatus = 101;

// "file:line:column".
std::string location_text(const std::source_location& where);

// The report: the prefix, the location and, when there is a message, a
// colon, a line feed and the message.
std::string panic_text(std::string_view location, std::optional<std::string_view> message);

// Reports the failed check at `where` and ends the process.
[[noreturn]] void panic(std::string_view message,
                        std::source_location where = std::source_location::current()) noexcept;

}  // namespace tl

// An internal check that holds in a correct program: when it fails, the
// process ends with a report naming this line.
#define TL_CHECK(condition, message)        \
  do {                                      \
    if (!(condition)) ::tl::panic(message); \
  } while (false)
