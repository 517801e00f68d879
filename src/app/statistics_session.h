#pragma once
// The "Estatísticas" window: the counts of the document and, when text was
// selected, of the selection, as they were when the window opened (the text
// cannot change while it is open). A text over a quarter of a megabyte is
// counted on a thread of its own, so no frame waits for it; the window says
// "Contando…" meanwhile.
#include <future>
#include <optional>
#include <utility>

#include "document/reading_stats.h"

namespace tl {

class EditorApp;
struct FrameInput;

struct StatisticsSession {
  bool open = false;
  std::optional<ReadingStats> document;
  std::optional<ReadingStats> selection;
  bool has_selection = false;
  // Counting under way: the document's counts and the selection's.
  std::future<std::pair<ReadingStats, std::optional<ReadingStats>>> job;
};

inline constexpr std::size_t kCountInFrameBytes = 256 * 1024;

// Opens the window and counts (at once, or off the frame for a large text).
void open_statistics(EditorApp& app);
// While open: picks up the counts when they are ready, draws the window, and
// closes it on "Fechar" or Escape.
void draw_statistics(EditorApp& app, const FrameInput& input);

}  // namespace tl
