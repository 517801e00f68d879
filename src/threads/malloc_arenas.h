#pragma once
// How the C library's allocator spreads the threads' allocations.

namespace tl {

// One heap for all threads. By default every thread that allocates while
// another holds the heap gets a heap of its own, up to eight per core, and
// each keeps the memory it once held for itself: a document's workers
// (preview, colours, spelling, journal) would each keep the high-water mark
// of their own work. Shared, what one of them frees serves the next. Call
// first thing in main, before any thread starts.
void share_one_malloc_arena();

}  // namespace tl
