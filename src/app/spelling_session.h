#pragma once
// Spell checking in the running editor: the dictionaries found, the worker
// that checks, the per-line results for the text, the personal list and the
// words ignored until the editor closes, and the context menu.
//
// Each frame brings the results up to date with the buffer's edits, hands
// the worker the next unchecked lines (the visible ones first) and gives
// the editor the misspelled words of the rows it shows. The frame never
// waits for the worker.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/text_units.h"
#include "spelling/dictionaries.h"
#include "spelling/line_marks.h"
#include "spelling/spell_worker.h"
#include "spelling/spelling_prefs.h"
#include "ui/context_menu.h"

namespace tl {

class EditorApp;
struct FrameInput;

struct SpellingSession {
  // Where dictionaries are looked for and the personal list is kept; taken
  // from the environment when the session starts, unless set before.
  std::optional<std::vector<std::string>> folders;
  std::optional<std::string> personal_path;

  spelling::SpellingPrefs prefs;
  std::vector<spelling::Dictionary> found;
  std::optional<spelling::Dictionary> active;  // nothing: no dictionary, the feature is off
  std::unique_ptr<spelling::SpellWorker> worker;
  spelling::LineMarks marks;
  // The list itself is read and kept by the worker; the frame keeps only
  // what this session added to it or ignored.
  std::unordered_set<std::string> added;
  std::unordered_set<std::string> ignored;
  std::vector<ByteRange> visible_wrong;  // what the editor underlines this frame
  // When the text last changed, as the frames saw it: the word at the caret
  // stays unmarked until typing has paused this long (or the caret left it).
  static constexpr double kTypingPause = 1.0;
  double edited_at = -kTypingPause;
  std::uint64_t seen_revision = 0;
  bool started = false;
  // The first frame goes out before any line goes to the worker: reading a
  // dictionary takes the other core for half a second, which the software
  // renderer needs for that frame.
  bool first_frame_out = false;

  // The context menu: what it shows, and the word it was opened on.
  ContextMenuState menu;
  std::optional<ByteRange> menu_word;
  // A right click opens the menu at the next frame: ImGui closes the popups
  // at the end of a frame with a right click, the one just opened too.
  bool menu_waiting = false;
  bool menu_open = false;  // in the last frame: the text takes no input meanwhile
  std::uint64_t menu_request = 0;

  bool checking() const { return prefs.enabled && active.has_value(); }
};

// Before the panels: catches up with the text and the worker.
void update_spelling(EditorApp& app);
// After the panels: opens and draws the context menu, and carries out its
// choice; Escape closes it.
void draw_editor_context_menu(EditorApp& app, const FrameInput& input);
// F7.
void toggle_spelling(EditorApp& app);
// Checks in the language of `found[index]` from now on, and keeps the choice.
void choose_spelling_language(EditorApp& app, std::size_t index);
// Whether the editor underlines the word at the caret this frame.
bool underline_at_caret(const EditorApp& app);
// When the word at the caret is to be underlined again (+infinity: no wait).
double spelling_wake_time(const EditorApp& app);
// The worker has more to do (tests and benches).
bool spelling_busy(const EditorApp& app);

}  // namespace tl
