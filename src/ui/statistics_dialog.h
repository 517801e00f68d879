#pragma once
// The "Estatísticas" window: the counts of the document and of the selection
// side by side, and the reading time. State in, dismissal out.
#include <optional>

#include "document/reading_stats.h"
#include "look/font_set.h"
#include "look/palette.h"
#include "ui/dialog_buttons.h"

namespace tl {

struct StatisticsView {
  std::optional<ReadingStats> document;  // nothing while they are being counted
  bool has_selection = false;
  std::optional<ReadingStats> selection;
};

// "1 min", "cerca de 12 min", "menos de 1 min".
std::string reading_time_text(std::size_t words);

// True when "Fechar" was pressed or Escape in this frame.
bool draw_statistics_dialog(const StatisticsView& view, const DialogInput& input, FontSet& fonts,
                            const Palette& palette);

}  // namespace tl
