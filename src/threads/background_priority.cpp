#include "threads/background_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tl {

void lower_own_priority() {
  // On Linux the nice value belongs to each thread.
  constexpr int kNiceness = 5;
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  if (errno != 0) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), std::min(current + kNiceness, 19));
}

}  // namespace tl
