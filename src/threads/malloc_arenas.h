#pragma once
// How the C library's allocator spreads the threads' allocations, and when
// it gives memory back to the system.

namespace tl {

// One heap for all threads. By default every thread that allocates while
// another holds the heap gets a heap of its own, up to eight per core, and
// each keeps the memory it once held for itself: a document's workers
// (preview, colours, spelling, journal) would each keep the high-water mark
// of their own work. Shared, what one of them frees serves the next. Call
// first thing in main, before any thread starts.
void share_one_malloc_arena();

// Hands the heap's free pages back to the system. The allocator returns
// only what lies at the very top of its heap by itself; a document's
// start-up (its first parse, the first copies to the workers) leaves tens of
// megabytes free further down, which would otherwise stay resident, and on
// top of which the next burst of work would set a new peak. Costs about a
// millisecond per hundred megabytes of heap: for a quiet moment.
void give_back_free_memory();

// When to give the free memory back: once the window has had a second
// without any event (keys, pointer, workers' results), and then not again
// until something happens. Times are seconds on one monotonic clock.
class QuietTrim {
 public:
  static constexpr double kQuietSeconds = 1.0;
  // Something happened at `now`.
  void note_activity(double now) {
    last_activity_ = now;
    done_ = false;
  }
  // When the next trim is due; infinity while none is.
  double due_time() const;
  // Whether to trim at `now`; once it says yes, no again until an activity.
  bool take(double now);

 private:
  double last_activity_ = 0;
  bool done_ = false;
};

}  // namespace tl
