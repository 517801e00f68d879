#pragma once
// Finding, replacing and going to a line, as the find bar drives them. The
// search runs in slices across frames, so a long document never holds a
// frame up; once found, the matches follow the text's edits from the
// buffer's record of them: only the stretch around an edit is searched
// again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/replace_job.h"
#include "document/text_units.h"
#include "search/search.h"
#include "text/text_buffer.h"
#include "ui/editor/text_editor.h"
#include "ui/find_bar.h"

namespace tl {

class EditorApp;

struct FindSession {
  std::optional<FindBarMode> bar;  // open, and how
  search::SearchOptions options;
  editor::TextBuffer query, replacement, line;  // the fields' texts
  TextEditor query_field, replacement_field, line_field;
  BarKeyboard keyboard;
  std::optional<std::string> line_error;

  // The search of `searched` with `searched_options` over the buffer.
  std::optional<search::Searcher> searcher;
  std::string searched;
  search::SearchOptions searched_options;
  std::vector<ByteRange> matches;  // in order, found so far
  ByteOffset scan_at;              // where the scan goes on
  bool scan_done = true;
  std::uint64_t seen_revision = 0;
  std::optional<std::string> error;
  // The current match, by where it starts; and, while the query is being
  // typed, the place from which the first match found becomes current.
  std::optional<ByteOffset> current;
  std::optional<ByteOffset> jump_from;
  // "Substituir tudo" on a long text, under way off the frame.
  ReplaceJob replace_job;

  std::optional<std::size_t> current_index() const;
  // "3 de 17", "17 resultados", "Nenhum resultado".
  std::string count_text() const;
  TextHighlights highlights() const;
};

// Commands.
void open_find(EditorApp& app, bool replace);
void open_go_to_line(EditorApp& app);
void find_step(EditorApp& app, bool backwards);
// The frame's part: follow edits, go on scanning, take up a changed query.
// Before the panels are drawn.
void update_find(EditorApp& app);
// Draws the bar (inside the editor pane) and carries out what it asked for.
void draw_find_bar(EditorApp& app, FrameInput& input);
// The bar needs another frame (a scan goes on).
bool find_busy(const EditorApp& app);

void replace_current(EditorApp& app);
void replace_all_matches(EditorApp& app);
// A long "Substituir tudo" is under way: the text is read only, the status
// bar shows how far it got, and Escape (taken out of `input` here, before
// the bars see it) stops it with the text unchanged.
bool replacing(const EditorApp& app);
// When the progress is shown again (never when nothing is under way).
double replace_wake_time(const EditorApp& app);
void take_replace_escape(EditorApp& app, FrameInput& input);
void close_find(EditorApp& app);

}  // namespace tl
