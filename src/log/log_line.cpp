#include "log/log_line.h"

#include <unistd.h>

#include <string>

#include "log/append_line.h"
#include "log/log_path.h"

namespace tl {

void log_line(std::string_view message) {
  // One buffer, one write: concurrent reports stay whole lines.
  std::string line;
  line.reserve(message.size() + 1);
  line.append(message);
  line.push_back('\n');

  write_fully(STDERR_FILENO, line.data(), line.size());
  append_to_log_file(log_path().c_str(), line.data(), line.size());
}

}  // namespace tl
