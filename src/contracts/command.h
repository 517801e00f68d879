#pragma once
// A user request, queued while the frame is drawn and carried out after all
// panels are drawn, in queue order. Keyboard shortcuts, the top bar and the
// formatting toolbar only ever append commands.
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "contracts/format_kind.h"
#include "contracts/view_mode.h"

namespace tl {

namespace cmd {
struct New {};
struct Open {};
struct OpenPath { std::string path; };
struct Save {};
struct SaveAs {};
struct Quit {};
struct Format { FormatKind kind; };
struct SetView { ViewMode mode; };
struct CycleTheme {};
struct ShowAbout {};
struct OpenLink { std::string destination; };  // a link clicked in the preview
struct Find { bool replace = false; };         // opens the find bar, with the replace field or without
struct FindNext { bool backwards = false; };   // the next (or previous) match
struct GoToLine {};
struct ExportHtml {};
struct ExportPdf {};
struct Print {};
struct ShowOutline {};  // the list of the document's headings
struct ToggleSpelling {};
struct ToggleFollow {};  // the panes of Split following each other, or not
struct ToggleFullscreen {};
struct ToggleFocusMode {};   // every paragraph but the caret's dimmed, or not
struct ToggleTypewriter {};  // the caret's line kept at the middle of the pane, or not
// The text of the editor and the preview larger, smaller, or back to 100 %.
enum class ZoomStep { In, Out, Reset };
struct Zoom { ZoomStep step; };
struct ShowStatistics {};    // the counts of the document and the selection
struct ShowPreferences {};
struct OpenMenu {};          // the top bar's menu, from the keyboard
// A task box clicked in the preview: its "[ ]" or "[x]" at byte `pos` of the
// text, ticked (`done`) or not when it was drawn.
struct ToggleTask {
  std::size_t pos = 0;
  bool done = false;
};
}  // namespace cmd

using Command = std::variant<cmd::New, cmd::Open, cmd::OpenPath, cmd::Save, cmd::SaveAs, cmd::Quit, cmd::Format,
                             cmd::SetView, cmd::CycleTheme, cmd::ShowAbout, cmd::OpenLink, cmd::Find, cmd::FindNext,
                             cmd::GoToLine, cmd::ExportHtml, cmd::ExportPdf, cmd::Print, cmd::ShowOutline, cmd::ToggleSpelling,
                             cmd::ToggleFollow, cmd::ToggleFullscreen, cmd::Zoom, cmd::ToggleFocusMode,
                             cmd::ToggleTypewriter, cmd::ShowStatistics, cmd::ShowPreferences, cmd::OpenMenu, cmd::ToggleTask>;

// Lives for one frame: created empty, filled, carried out, discarded.
using CommandQueue = std::vector<Command>;

}  // namespace tl
