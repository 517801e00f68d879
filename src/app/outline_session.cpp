#include "app/outline_session.h"

#include <algorithm>

#include "app/editor_app.h"
#include "search/text_fold.h"
#include "ui/outline_panel.h"

namespace tl {
namespace {

void list_if_stale(EditorApp& app) {
  OutlineSession& s = app.outline;
  const std::uint64_t revision = app.buffer.revision();
  if (s.have_listed && s.listed.revision == revision) return;
  if (s.job.started_for(revision)) return;
  // While the user types, a listing under way finishes (and is shown) before
  // the next one starts: each key does not start the document over.
  if (s.job.busy()) return;
  // The preview reads front matter and footnotes under one preference.
  const bool front_matter = app.preferences.footnotes;
  if (app.buffer.pieces())
    s.job.start(app.buffer.pieces(), revision, app.services.request_frame, front_matter);
  else
    s.job.start(std::string(app.buffer.text()), revision, app.services.request_frame, front_matter);
}

void take_listed(EditorApp& app) {
  OutlineSession& s = app.outline;
  auto listed = s.job.take();
  if (!listed) return;
  s.listed = std::move(*listed);
  s.have_listed = true;
  s.shown_valid = false;
}

// The headings that hold the filter's text, folded as the search folds it.
void pick_shown(OutlineSession& s) {
  if (s.shown_valid && s.filter.revision() == s.filter_revision) return;
  s.filter_revision = s.filter.revision();
  std::string wanted = search::TextFold(search::CaseRule::Fold, search::AccentRule::Drop).of_text(s.filter.text());
  if (s.shown_valid && wanted == s.shown_for) return;
  const bool first = !s.shown_valid;
  s.shown.clear();
  const std::vector<std::string>& folded = s.listed.folded;
  for (std::size_t i = 0; i < folded.size(); ++i)
    if (wanted.empty() || folded[i].find(wanted) != std::string::npos) s.shown.push_back(static_cast<std::uint32_t>(i));
  s.shown_for = std::move(wanted);
  s.shown_valid = true;
  if (!first || !s.place_selection) s.selected = 0;
  s.reveal_selected = true;
}

// The last heading that starts at or before the caret, so that the list
// opens where the user is.
void select_heading_at_caret(EditorApp& app) {
  OutlineSession& s = app.outline;
  if (!s.place_selection || !s.have_listed || s.listed.revision != app.buffer.revision()) return;
  s.place_selection = false;
  if (!s.shown_for.empty()) return;
  const std::size_t caret = app.selection ? app.buffer.byte_of(app.selection->begin()).value : 0;
  const auto& h = s.listed.headings;
  const auto after = std::partition_point(h.begin(), h.end(), [&](const HeadingEntry& e) { return e.line_start <= caret; });
  s.selected = after == h.begin() ? 0 : static_cast<std::size_t>(after - h.begin()) - 1;
  s.reveal_selected = true;
}

// The preview's heading block made from the heading on the line starting
// at `line_start`: the first block whose text starts on that line.
std::optional<std::size_t> heading_block(const PreviewCache& cache, std::string_view text, std::size_t line_start) {
  const std::vector<SourceSpan>& spans = cache.spans;
  if (spans.empty() || spans.size() != cache.blocks.size()) return std::nullopt;
  std::size_t i = block_at_source(spans, line_start);
  if (spans[i].begin < line_start) ++i;
  if (i >= spans.size() || !std::holds_alternative<HeadingBlock>(cache.blocks[i])) return std::nullopt;
  const std::size_t begin = std::min(spans[i].begin, text.size());
  if (text.substr(line_start, begin - std::min(line_start, begin)).find('\n') != std::string_view::npos)
    return std::nullopt;
  return i;
}

void go_to_heading(EditorApp& app, std::size_t index) {
  OutlineSession& s = app.outline;
  // Headings of another text would lead to the wrong line.
  if (s.listed.revision != app.buffer.revision() || index >= s.listed.headings.size()) return;
  const std::size_t at = std::min(s.listed.headings[index].line_start, app.buffer.size());
  const CharIndex caret = app.buffer.char_of(ByteOffset{at});
  close_outline(app);
  app.editor.set_cursor_range_at_top(CharSelection{caret, caret});
  app.pending_selection.reset();
  if (app.settings.view != ViewMode::Editor)
    app.preview_cache.top_block_request = heading_block(app.preview_cache, app.buffer.text(), at);
}

}  // namespace

void open_outline(EditorApp& app) {
  OutlineSession& s = app.outline;
  if (!s.open) {
    s.open = true;
    s.filter.load(std::string());
    s.shown_valid = false;
    s.selected = 0;
    s.place_selection = true;
  }
  // The filter takes the keyboard from the text and from the find bar.
  for (TextEditor* f : {&app.find.query_field, &app.find.replacement_field, &app.find.line_field}) f->release_focus();
  app.find.keyboard.at = -1;
  app.editor.release_focus();
  app.focus_region = FocusRegion::Text;
  s.filter_field.set_cursor_range(CharSelection{CharIndex{0}, CharIndex{s.filter.lines().char_count()}});
  list_if_stale(app);
}

void close_outline(EditorApp& app) {
  OutlineSession& s = app.outline;
  s.open = false;
  s.filter_field.release_focus();
  // The text has the keyboard again, its caret where it was.
  app.editor.set_cursor_range(app.selection.value_or(CharSelection{}));
}

void draw_outline(EditorApp& app, FrameInput& input) {
  OutlineSession& s = app.outline;
  if (!s.open) return;
  // Another part took the keyboard (the find bar opened, a document was
  // loaded): the outline gives way, or it would go on taking their keys.
  const FindSession& f = app.find;
  if (app.editor.focused() || f.query_field.focused() || f.replacement_field.focused() || f.line_field.focused()) {
    s.open = false;
    s.filter_field.release_focus();
    return;
  }
  // A click elsewhere in the panel leaves the keyboard with the filter.
  if (!s.filter_field.focused()) s.filter_field.set_cursor_range(s.filter_field.cursor_range().value_or(CharSelection{}));
  take_listed(app);
  list_if_stale(app);  // a reload while open lists again
  pick_shown(s);
  select_heading_at_caret(app);
  const std::vector<HeadingEntry>& headings = s.listed.headings;
  OutlinePanelView view{
      .field = s.filter_field,
      .filter = s.filter,
      .row_count = s.shown.size(),
      .row = [&](std::size_t at) {
        const HeadingEntry& h = headings[s.shown[at]];
        return OutlineRow{h.text, h.level};
      },
      .selected = s.selected,
      .reveal_selected = s.reveal_selected,
      .loading = !s.have_listed || s.listed.revision != app.buffer.revision(),
      .blocked = app.dialog_open(),
  };
  const OutlineActions actions =
      draw_outline_panel(view, input, app.fonts, app.looks.palette(), app.services.clipboard, app.now);
  if (actions.close) close_outline(app);
  else if (actions.chosen && *actions.chosen < s.shown.size()) go_to_heading(app, s.shown[*actions.chosen]);
}

void wait_for_outline(EditorApp& app) { app.outline.job.wait(); }

}  // namespace tl
