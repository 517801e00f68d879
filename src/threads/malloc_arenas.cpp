#include "threads/malloc_arenas.h"

#include <malloc.h>

namespace tl {

void share_one_malloc_arena() {
  // Small allocations still come from each thread's own cache first, so
  // the threads seldom wait for one another's lock.
  ::mallopt(M_ARENA_MAX, 1);
}

}  // namespace tl
