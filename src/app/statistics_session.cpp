/*
 * Counts the text and its selection at opening time and keeps the results in the session for the
 * window to show. open_statistics either fills the session at once or stores a running job in it.
 * draw_statistics collects a finished job, then draws whatever counts the session holds.
 */
#include "app/statistics_session.h"

#include <chrono>
#include <string>

#include "app/editor_app.h"
#include "ui/statistics_dialog.h"

namespace tl {
namespace {

using Counts = std::pair<ReadingStats, std::optional<ReadingStats>>;

Counts count(std::string_view text, std::optional<std::pair<std::size_t, std::size_t>> selected) {
  Counts counts{reading_stats(text), std::nullopt};
  // The pair is a byte start and end, while substr wants a length: {3, 10} counts the 7 bytes from
  // 3.
  if (selected) counts.second = reading_stats(text.substr(selected->first, selected->second - selected->first));
  return counts;
}

}  // namespace

void open_statistics(EditorApp& app) {
  StatisticsSession& s = app.statistics;
  // A count still under way is for the same text: the text is read only while the window is open.
  if (s.job.valid()) {
    s.open = true;
    return;
  }
  s.open = true;
  s.document.reset();
  s.selection.reset();
  std::optional<std::pair<std::size_t, std::size_t>> selected;
  const ByteSelection bytes = app.selection_bytes();
  const std::size_t a = bytes.anchor.value, b = bytes.cursor.value;
  // Sorted because the cursor may precede the anchor: anchor 10, cursor 3 gives {3, 10}.
  if (a != b) selected = std::pair{std::min(a, b), std::max(a, b)};
  s.has_selection = selected.has_value();
  const std::string_view text = app.buffer.text();
  if (text.size() <= kCountInFrameBytes) {
    Counts counts = count(text, selected);
    s.document = counts.first;
    s.selection = counts.second;
    return;
  }
  // The task owns its copy, so its thread never reads the buffer.
  s.job = std::async(std::launch::async, [copy = std::string(text), selected, done = app.services.request_frame] {
    Counts counts = count(copy, selected);
    if (done) done();
    return counts;
  });
}

void draw_statistics(EditorApp& app, const FrameInput& input) {
  StatisticsSession& s = app.statistics;
  // A zero wait only polls. get() leaves the future invalid, which lets a later opening start a
  // new count.
  if (s.job.valid() && s.job.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    Counts counts = s.job.get();
    s.document = counts.first;
    s.selection = counts.second;
  }
  if (!s.open) return;
  const StatisticsView view{s.document, s.has_selection, s.selection};
  if (draw_statistics_dialog(view, app.dialog_input(EditorApp::Dialog::Statistics, input), app.fonts,
                             app.looks.palette()))
    s.open = false;
}

}  // namespace tl
