#include "app/startup_path.h"

namespace tl {

std::optional<std::string> startup_path(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') return std::string(argv[i]);
  }
  return std::nullopt;
}

}  // namespace tl
