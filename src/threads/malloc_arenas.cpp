#include "threads/malloc_arenas.h"

#include <malloc.h>

#include <limits>

namespace tl {

void share_one_malloc_arena() {
  // Small allocations still come from each thread's own cache first, so
  // the threads seldom wait for one another's lock.
  ::mallopt(M_ARENA_MAX, 1);
}

void give_back_free_memory() { ::malloc_trim(0); }

double QuietTrim::due_time() const {
  return done_ ? std::numeric_limits<double>::infinity() : last_activity_ + kQuietSeconds;
}

bool QuietTrim::take(double now) {
  if (done_ || now < due_time()) return false;
  done_ = true;
  return true;
}

}  // namespace tl
