#pragma once
// The outline (Ctrl+R, "Títulos"): the document's headings, filtered as the
// user types, accents and case ignored as the search ignores them. Choosing
// one puts the caret on its line and brings it to the top of the editor and
// of the preview. The headings are listed on a thread (heading_job.h) when
// the outline opens, and again only when the text changed since.
#include <cstdint>
#include <string>
#include <vector>

#include "app/heading_job.h"
#include "contracts/frame_input.h"
#include "text/text_buffer.h"
#include "ui/editor/text_editor.h"

namespace tl {

class EditorApp;

struct OutlineSession {
  bool open = false;
  editor::TextBuffer filter;
  TextEditor filter_field;
  HeadingJob job;
  ListedHeadings listed;    // the last headings listed
  bool have_listed = false;
  // The headings that pass the filter, by index into listed.headings, and
  // the folded filter they were picked with.
  std::vector<std::uint32_t> shown;
  std::string shown_for;
  bool shown_valid = false;
  std::uint64_t filter_revision = 0;  // of the filter text `shown` was picked for
  std::size_t selected = 0;  // a position in `shown`
  bool reveal_selected = false;
  bool place_selection = false;  // select the heading above the caret once the list is there
};

// Commands.
void open_outline(EditorApp& app);
// Draws the outline while it is open and carries out what it asked for.
// After the panels, before the dialogs.
void draw_outline(EditorApp& app, FrameInput& input);
void close_outline(EditorApp& app);
// Tests and benches only: waits for the headings being listed.
void wait_for_outline(EditorApp& app);

}  // namespace tl
