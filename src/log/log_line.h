#pragma once
// The program's only diagnostics channel: start-up failures and internal
// errors, one message each, to standard error and to the log file.
#include <string_view>

namespace tl {

// Writes the message and a line feed to standard error, then appends the same
// to the log file (opened and closed again for this one message). Never fails
// visibly: a log file that cannot be opened or written is left alone.
void log_line(std::string_view message);

}  // namespace tl
