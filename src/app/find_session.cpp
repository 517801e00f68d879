/*
 * Runs the find bar's search, stepping, replacing and go-to-line against the app's text buffer,
 * with the state held in app.find. Each frame update_find restarts the search if the query or
 * options changed, takes in a finished replacement, brings the matches up to date with edits,
 * scans a little further and then settles a waiting jump. Commands that need the full list of
 * matches finish the scan on the spot. Matches are byte ranges valid only for seen_revision, so
 * follow_edits must run after a buffer change before they are used on the text again. A replace
 * all runs at once on a short text and through replace_job on a long one, and both end in
 * apply_replaced.
 */
#include "app/find_session.h"

#include <algorithm>
#include <limits>

#include "app/editor_app.h"
#include "text/line_column.h"

namespace tl {
namespace {

// Bytes searched per frame: well under a frame's time, measured in
// bench/search_speed.cpp.
constexpr std::size_t kScanPerFrame = 512 * 1024;
// The most one find_slice call is asked to cover; with kScanPerFrame at 512 KiB, a frame makes at
// most two such calls.
constexpr std::size_t kSlice = 256 * 1024;
// An edit wider than this (a replace all, a reload) starts the search over
// in slices instead of searching its stretch at once.
constexpr std::size_t kWideEdit = 256 * 1024;
// "Substituir tudo" on a text longer than this goes off the frame: one pass
// over 1 MiB takes a few milliseconds for ordinary expressions, but one that
// matches nearly every character makes a million replacements.
constexpr std::size_t kReplaceOnFrame = 256 * 1024;
// How often the progress of a replacement off the frame is shown again.
constexpr double kProgressSeconds = 0.1;
// A selection longer than this is not taken into the find field.
constexpr std::size_t kLongestPrefill = 1000;

// Drops what was found and sets the scan back to offset 0, searching for a copy of the query so
// that later typing shows up as a difference from `searched`. jump_from is left alone on purpose:
// update_find sets it before calling this and uses it afterwards.
void restart(FindSession& s, const editor::TextBuffer& buffer) {
  s.searched = std::string(s.query.text());
  s.searched_options = s.options;
  s.searcher.emplace(s.searched, s.options);
  s.error = s.searcher->error();
  s.matches.clear();
  s.scan_at = ByteOffset{0};
  // A searcher that can find nothing counts as already scanned, so no frames are spent on it.
  s.scan_done = s.searcher->finds_nothing();
  // The new scan reads the text as it is now, so edits up to this revision must not be applied to
  // its matches a second time.
  s.seen_revision = buffer.revision();
  s.current.reset();
}

// Appending keeps `matches` sorted because slices are taken front to back. The scan resumes where
// the searcher says, and an error ends it while keeping the matches found before.
void take_slice(FindSession& s, search::Slice slice) {
  s.matches.insert(s.matches.end(), slice.matches.begin(), slice.matches.end());
  s.scan_at = slice.next;
  s.scan_done = slice.done;
  if (slice.error) {
    s.error = std::move(slice.error);
    s.scan_done = true;
  }
}

// Searches on from scan_at in slices until the text ends, an error stops it or `budget` bytes have
// been asked for. A budget of SIZE_MAX therefore means to the end.
void scan(FindSession& s, std::string_view text, std::size_t budget) {
  while (s.searcher && !s.scan_done && budget > 0) {
    const std::size_t length = std::min(budget, kSlice);
    take_slice(s, s.searcher->find_slice(text, s.scan_at, length));
    budget -= length;
  }
}

// The matches around `c` are searched again; those after it move with it.
void apply_change(FindSession& s, std::string_view text, const editor::TextChange& c) {
  // With a reach of 3, an edit at 100 that removes 2 bytes and inserts 5 gives lo = 97 and hi_old
  // = 105 in the old text. shift(105) is 108, so 97 to 108 of the new text is searched again.
  const std::size_t reach = s.searcher->reach();
  const std::size_t lo = c.pos > reach ? c.pos - reach : 0;
  const std::size_t hi_old = c.pos + c.removed + reach;
  // Turns an old offset into a new one. It holds only for offsets at or past the end of the
  // removed bytes; a smaller one could make the unsigned subtraction wrap.
  const auto shift = [&](std::size_t at) { return at - c.removed + c.inserted; };

  auto& m = s.matches;
  // Both binary searches rely on matches being in order and not overlapping. Those before `first`
  // end by lo and stay as they are, those from `last` on start at or after hi_old and only shift,
  // and those between are searched again.
  auto first = std::partition_point(m.begin(), m.end(), [&](const ByteRange& r) { return r.end.value <= lo; });
  auto last = std::partition_point(first, m.end(), [&](const ByteRange& r) { return r.begin.value < hi_old; });
  std::size_t begin = lo, end_old = hi_old;
  // A dropped match may stick out of the stretch on either side, so the stretch widens to cover it
  // whole; otherwise part of its old place would not be searched again.
  if (first != last) {
    begin = std::min(begin, first->begin.value);
    end_old = std::max(end_old, std::prev(last)->end.value);
  }
  for (auto it = last; it != m.end(); ++it) *it = {ByteOffset{shift(it->begin.value)}, ByteOffset{shift(it->end.value)}};
  // Kept as an index because the erase invalidates the iterators; the new matches go in at this
  // same place.
  const std::size_t at = static_cast<std::size_t>(first - m.begin());
  m.erase(first, last);

  // The current match moves with the text behind the edit and is forgotten if it started inside
  // the stretch. One that started before lo keeps its offset, and current_index checks whether a
  // match still begins there.
  if (s.current) {
    if (s.current->value >= hi_old) s.current = ByteOffset{shift(s.current->value)};
    else if (s.current->value >= lo) s.current.reset();
  }

  // Only as far as the scan got: what lies beyond is searched when it gets there.
  std::size_t limit = text.size();
  if (!s.scan_done) {
    // With the same edit at 100, a scan that had reached 500 goes on from 503, while one that had
    // reached 101, inside the removed bytes, goes back to 100.
    if (s.scan_at.value >= c.pos + c.removed) s.scan_at = ByteOffset{shift(s.scan_at.value)};
    else if (s.scan_at.value > c.pos) s.scan_at = ByteOffset{c.pos};
    limit = s.scan_at.value;
  }
  const std::size_t end = std::min(std::max(shift(end_old), c.pos + c.inserted), limit);
  // Empty when the edit lies beyond what has been scanned; the scan will come to it later.
  if (begin >= end) return;
  search::Slice slice = s.searcher->find_slice(text, ByteOffset{begin}, end - begin);
  if (slice.error) s.error = slice.error;
  // A match found here may not run into the next one kept.
  const std::size_t next_kept = at < m.size() ? m[at].begin.value : SIZE_MAX;
  // Matches starting at or past `end` are dropped too: they belong to the kept matches or to the
  // scan still to come, and would otherwise be listed twice.
  std::erase_if(slice.matches, [&](const ByteRange& r) { return r.end.value > next_kept || r.begin.value >= end; });
  m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), slice.matches.begin(), slice.matches.end());
}

// Brings the matches from seen_revision to the buffer's present revision. If the buffer can't
// supply the changes since then, the search starts over.
void follow_edits(FindSession& s, const editor::TextBuffer& buffer) {
  if (!s.searcher || s.seen_revision == buffer.revision()) return;
  const auto changes = buffer.changes_since(s.seen_revision);
  s.seen_revision = buffer.revision();
  if (!changes) {
    restart(s, buffer);
    return;
  }
  // Several edits are handled as one change spanning them all, so two small edits far apart can
  // exceed kWideEdit together and cause a restart.
  const editor::TextChange c = editor::TextBuffer::covering(*changes);
  if (c.removed == 0 && c.inserted == 0) return;
  if (c.removed > kWideEdit || c.inserted > kWideEdit) {
    restart(s, buffer);
    return;
  }
  apply_change(s, buffer.text(), c);
}

// Scans the whole rest of the text within the call, for commands that wrap around or need to know
// that there is no match at all.
void finish_scan(FindSession& s, const editor::TextBuffer& buffer) {
  follow_edits(s, buffer);
  scan(s, buffer.text(), SIZE_MAX);
}

CharSelection chars_of(const EditorApp& app, ByteRange r) {
  return {app.buffer.char_of(r.begin), app.buffer.char_of(r.end)};
}

void make_current(EditorApp& app, std::size_t index) {
  FindSession& s = app.find;
  s.current = s.matches[index].begin;
  app.editor.show_cursor_range(chars_of(app, s.matches[index]));
}

// The index of the first match starting at or after `at`, or matches.size() when there is none;
// callers must check for that before indexing.
std::size_t index_from(const FindSession& s, std::size_t at) {
  auto it = std::partition_point(s.matches.begin(), s.matches.end(),
                                 [&](const ByteRange& r) { return r.begin.value < at; });
  return static_cast<std::size_t>(it - s.matches.begin());
}

// Leaves one field in charge: the other fields and the editor give up focus, and the whole text of
// `field` is selected so that typing replaces it.
void give_keyboard_to_bar(EditorApp& app, TextEditor& field, const editor::TextBuffer& text) {
  FindSession& s = app.find;
  for (TextEditor* f : {&s.query_field, &s.replacement_field, &s.line_field})
    if (f != &field) f->release_focus();
  field.set_cursor_range(CharSelection{CharIndex{0}, CharIndex{text.lines().char_count()}});
  s.keyboard.at = 0;
  app.editor.release_focus();
}

// The search reads the source: from the preview alone, the source comes
// into view beside it.
void show_source(EditorApp& app) {
  if (app.settings.view == ViewMode::Preview) app.settings.view = ViewMode::Split;
}

// Input that can't be parsed leaves the bar open with a message. Otherwise the bar closes and the
// caret goes to the place as an empty selection.
void go_to_line(EditorApp& app) {
  FindSession& s = app.find;
  const auto where = editor::parse_line_column(s.line.text());
  if (!where) {
    s.line_error = "Escreva a linha, ou linha:coluna (por exemplo 12 ou 12:5)";
    return;
  }
  const CharIndex at = editor::char_at(app.buffer.lines(), *where);
  s.bar.reset();
  s.keyboard.at = -1;
  s.line_field.release_focus();
  app.editor.set_cursor_range(CharSelection{at, at});
}

}  // namespace

// The current match is stored as an offset, not an index, because edits insert and erase entries
// before it. An exact start is required, so a match that has vanished gives nothing instead of its
// neighbour.
std::optional<std::size_t> FindSession::current_index() const {
  if (!current) return std::nullopt;
  const std::size_t i = index_from(*this, current->value);
  if (i < matches.size() && matches[i].begin == *current) return i;
  return std::nullopt;
}

// While the scan runs the total carries an ellipsis, as in "3 de 17…", since it can still grow.
std::string FindSession::count_text() const {
  if (searched.empty()) return {};
  const std::string more = scan_done ? "" : "…";
  if (matches.empty()) return scan_done ? "Nenhum resultado" : "Procurando…";
  const std::string total = std::to_string(matches.size()) + more;
  if (auto i = current_index()) return std::to_string(*i + 1) + " de " + total;
  return total + (matches.size() == 1 && scan_done ? " resultado" : " resultados");
}

TextHighlights FindSession::highlights() const {
  TextHighlights h;
  if (!bar || *bar == FindBarMode::GoToLine || !searcher) return h;
  h.ranges = matches;
  if (auto i = current_index()) h.current = matches[*i];
  return h;
}

void open_find(EditorApp& app, bool replace) {
  FindSession& s = app.find;
  show_source(app);
  s.bar = replace ? FindBarMode::Replace : FindBarMode::Find;
  // A selection on one line is what the user wants to find.
  const ByteSelection sel = app.selection_bytes();
  if (!sel.empty()) {
    const std::string_view picked =
        app.buffer.text().substr(sel.begin().value, sel.end().value - sel.begin().value);
    if (picked.size() <= kLongestPrefill && picked.find('\n') == std::string_view::npos)
      s.query.load(std::string(picked));
  }
  give_keyboard_to_bar(app, s.query_field, s.query);
  s.current.reset();
  // Jumping from the start of the selection, not its end, lets the selected text itself become the
  // current match.
  s.jump_from = sel.begin();
}

void open_go_to_line(EditorApp& app) {
  FindSession& s = app.find;
  show_source(app);
  s.bar = FindBarMode::GoToLine;
  s.line_error.reset();
  give_keyboard_to_bar(app, s.line_field, s.line);
}

void close_find(EditorApp& app) {
  FindSession& s = app.find;
  s.bar.reset();
  s.keyboard.at = -1;
  for (TextEditor* f : {&s.query_field, &s.replacement_field, &s.line_field}) f->release_focus();
  // The caret stays on the current match, and the text has the keyboard again.
  if (auto i = s.current_index())
    app.editor.set_cursor_range(chars_of(app, s.matches[*i]));
  else
    app.editor.set_cursor_range(app.selection.value_or(CharSelection{}));
}

void find_step(EditorApp& app, bool backwards) {
  FindSession& s = app.find;
  if (!s.searcher || s.searched.empty()) {
    open_find(app, false);
    return;
  }
  finish_scan(s, app.buffer);
  // A jump still waiting would move the current match again in the next update_find and undo this
  // step.
  s.jump_from.reset();
  if (s.matches.empty()) {
    if (!s.bar) app.set_status("Nenhum resultado");
    return;
  }
  const std::size_t n = s.matches.size();
  std::size_t next;
  if (auto i = s.current_index()) {
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with 3
    // matches, stepping back from 0 gives (0 + 3 - 1) % 3 = 2.
    next = backwards ? (*i + n - 1) % n : (*i + 1) % n;
  } else {
    // Without a current match the step starts at the selection: back to the last match starting
    // before it, or forward to the first starting at or after its end, wrapping around in both
    // cases.
    const ByteSelection sel = app.selection_bytes();
    if (backwards) {
      const std::size_t at = index_from(s, sel.begin().value);
      next = at == 0 ? n - 1 : at - 1;
    } else {
      next = index_from(s, sel.end().value);
      if (next == n) next = 0;
    }
  }
  make_current(app, next);
}

// Replaces only a match that is already current; without one it just steps to the next, so the
// first call shows what the second will replace.
void replace_current(EditorApp& app) {
  FindSession& s = app.find;
  if (!s.searcher || s.searched.empty() || s.error) return;
  follow_edits(s, app.buffer);
  const auto i = s.current_index();
  if (!i) {
    find_step(app, false);
    return;
  }
  const ByteRange m = s.matches[*i];
  const std::string with = s.searcher->replacement_for(app.buffer.text(), m, s.replacement.text());
  // The search goes on behind the inserted text, so a replacement containing the query isn't
  // matched again straight away: "a" at 10 replaced by "aa" continues from 12.
  const ByteOffset after{m.begin.value + with.size()};
  app.buffer.seal_undo();
  app.buffer.replace(m.begin, m.end.value - m.begin.value, with,
                     editor::EditNote{app.selection_bytes(), ByteSelection{after, after}, editor::EditKind::Other, app.now});
  app.buffer.seal_undo();
  follow_edits(s, app.buffer);
  finish_scan(s, app.buffer);
  s.current.reset();
  if (s.matches.empty()) {
    app.editor.show_cursor_range(CharSelection{app.buffer.char_of(after), app.buffer.char_of(after)});
    return;
  }
  std::size_t next = index_from(s, after.value);
  if (next == s.matches.size()) next = 0;
  make_current(app, next);
}

namespace {

// Shared by both ways of replacing all. An error, a stopped run or a count of zero leaves the text
// unchanged; otherwise the result arrives as a whole new text or as a batch of single
// replacements.
void apply_replaced(EditorApp& app, search::ReplacedAll done) {
  FindSession& s = app.find;
  if (done.error) {
    s.error = std::move(done.error);
    return;
  }
  if (done.stopped) return;
  if (done.replaced.count == 0) {
    app.set_status("Nenhum resultado");
    return;
  }
  const std::size_t count = done.replaced.count;
  if (done.whole_text)
    app.replace_text(std::move(*done.whole_text));
  else
    app.replace_each(std::move(done.replaced.batch));
  app.set_status(count == 1 ? "1 substituição" : std::to_string(count) + " substituições");
  follow_edits(s, app.buffer);
  s.current.reset();
}

std::string progress_text(double fraction) {
  return "Substituindo… " + std::to_string(static_cast<int>(fraction * 100)) + "% (Esc cancela)";
}

// Takes the result of a replacement off the frame when it is there.
void follow_replace_job(EditorApp& app) {
  ReplaceJob& job = app.find.replace_job;
  if (!job.under_way()) return;
  std::optional<FinishedReplace> finished = job.take();
  if (!finished) {
    app.set_status(progress_text(job.progress()));
    return;
  }
  // The text is read only meanwhile, but a command may still have changed it.
  if (finished->revision != app.buffer.revision()) {
    app.set_status("O texto mudou durante a substituição: nada foi substituído");
    return;
  }
  apply_replaced(app, std::move(finished->done));
}

}  // namespace

void replace_all_matches(EditorApp& app) {
  FindSession& s = app.find;
  if (!s.searcher || s.searched.empty() || s.error || s.replace_job.under_way()) return;
  follow_edits(s, app.buffer);
  const std::string_view text = app.buffer.text();
  if (text.size() <= kReplaceOnFrame) {
    apply_replaced(app, s.searcher->replace_all(text, s.replacement.text(), {}));
    return;
  }
  // The job gets its own copies of the text, query, options and replacement, so later typing in
  // the fields doesn't alter what it does.
  s.replace_job.start(std::string(text), app.buffer.revision(),
                      ReplaceRequest{s.searched, s.searched_options, std::string(s.replacement.text())},
                      app.services.request_frame);
  app.set_status(progress_text(0));
}

bool replacing(const EditorApp& app) { return app.find.replace_job.under_way(); }

double replace_wake_time(const EditorApp& app) {
  return replacing(app) ? app.now + kProgressSeconds : std::numeric_limits<double>::infinity();
}

void take_replace_escape(EditorApp& app, FrameInput& input) {
  if (!replacing(app)) return;
  const auto escape = [](const InputEvent& e) {
    const auto* k = std::get_if<KeyPress>(&e);
    return k && k->key == Key::Escape;
  };
  // Without an Escape in this frame, `input` passes through untouched; with one, each Escape event
  // in it is removed.
  if (std::none_of(input.events.begin(), input.events.end(), escape)) return;
  std::erase_if(input.events, escape);
  app.find.replace_job.cancel();
  app.set_status("Substituição cancelada");
}

void update_find(EditorApp& app) {
  FindSession& s = app.find;
  const bool searching = s.bar && *s.bar != FindBarMode::GoToLine;
  if (searching && (!s.searcher || s.query.text() != s.searched || s.options != s.searched_options)) {
    // Search as the query is typed, from where the caret is.
    if (!s.jump_from) s.jump_from = app.selection_bytes().begin();
    restart(s, app.buffer);
  }
  // Nothing to search for: no jump is waiting (it would keep asking for frames).
  if (s.searched.empty()) s.jump_from.reset();
  follow_replace_job(app);
  if (!s.searcher) return;
  follow_edits(s, app.buffer);
  scan(s, app.buffer.text(), kScanPerFrame);
  // Slices come in text order, so the first match at or after jump_from can be shown before the
  // scan ends. With matches at 100 and 500 and a jump from 900, the jump waits for the scan to
  // finish and then wraps to the match at 100.
  if (s.jump_from && !s.searched.empty()) {
    const std::size_t i = index_from(s, s.jump_from->value);
    if (i < s.matches.size() && s.matches[i].begin >= *s.jump_from) {
      make_current(app, i);
      s.jump_from.reset();
    } else if (s.scan_done) {
      if (!s.matches.empty()) make_current(app, 0);
      s.jump_from.reset();
    }
  }
}

// Besides a running scan, a waiting jump, edits not yet followed and a query or options not yet
// taken up also ask for another frame, since update_find deals with them there.
bool find_busy(const EditorApp& app) {
  const FindSession& s = app.find;
  if (!s.searcher) return s.bar.has_value();
  return !s.scan_done || s.jump_from || s.seen_revision != app.buffer.revision() ||
         (s.bar && (s.query.text() != s.searched || s.options != s.searched_options));
}

void draw_find_bar(EditorApp& app, FrameInput& input) {
  FindSession& s = app.find;
  if (!s.bar) return;
  const bool line_mode = *s.bar == FindBarMode::GoToLine;
  const std::string count = s.count_text();
  FindBarView view{
      .mode = *s.bar,
      .first = line_mode ? FindField{s.line_field, s.line} : FindField{s.query_field, s.query},
      .second = FindField{s.replacement_field, s.replacement},
      .options = s.options,
      .keyboard = s.keyboard,
      .count = count,
      .error = line_mode ? (s.line_error ? std::optional<std::string_view>(*s.line_error) : std::nullopt)
                         : (s.error ? std::optional<std::string_view>(*s.error) : std::nullopt),
      .blocked = app.dialog_open(),
  };
  const FindBarActions actions =
      tl::draw_find_bar(view, input, app.fonts, app.looks.palette(), app.services.clipboard, app.now);
  if (actions.close) {
    close_find(app);
    return;
  }
  if (actions.go) go_to_line(app);
  // Only the starting place is set here; the next update_find notices the changed options and
  // restarts the search from it.
  if (actions.options_changed) s.jump_from = app.selection_bytes().begin();
  if (actions.next) find_step(app, false);
  if (actions.previous) find_step(app, true);
  if (actions.replace) replace_current(app);
  if (actions.replace_all) replace_all_matches(app);
}

}  // namespace tl
