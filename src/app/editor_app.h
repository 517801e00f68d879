#pragma once
// EditorApp: all state of the running editor, and its frame. The frame runs
// in two phases (see App): the input phase intercepts a close request, scans
// the shortcuts and picks up dropped files; the draw phase draws the panels,
// carries out the queued commands, shows the dialogs and sets the title.
//
// The operations that act on the whole object live in files of their own:
// file_operations (open, save, save as), guard (unsaved-changes guard),
// dispatch (commands, formatting, new document), shortcuts, window_panels.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/access_session.h"
#include "app/dialog_stack.h"
#include "app/find_session.h"
#include "app/markdown_colours.h"
#include "app/focus_regions.h"
#include "app/outline_session.h"
#include "app/pdf_export_job.h"
#include "app/outside_changes.h"
#include "app/pending_action.h"
#include "app/questions.h"
#include "app/spelling_session.h"
#include "app/statistics_session.h"
#include "app/scroll_follow.h"
#include "app/text_zoom.h"
#include "app/unsaved_recovery.h"
#include "contracts/app.h"
#include "contracts/command.h"
#include "contracts/services.h"
#include "document/document.h"
#include "document/text_units.h"
#include "imgui.h"
#include "preview/layout/preview_cache.h"
#include "settings/preferences.h"
#include "pictures/picture_store.h"
#include "settings/settings.h"
#include "text/text_buffer.h"
#include "ui/dialog_buttons.h"
#include "ui/editor/text_editor.h"
#include "ui/looks.h"

namespace tl {

class FontSet;

class EditorApp final : public App {
 public:
  EditorApp(FontSet& fonts, const Services& services, std::optional<std::string> startup_path);

  void input_phase(FrameInput& input) override;
  void draw_phase(FrameInput& input) override;
  void save_hook(KeyValueStorage& storage) override;
  double next_wake_time() const override;
  std::optional<TextInputRect> text_input_rect() const override;
  void keep_unsaved_text() override;

  // Shows `message` in the status bar for 4 seconds of the input clock.
  void set_status(std::string message);
  // A new text in the editor (a new document, an opened file, a recovered
  // text): a fresh history, the caret at the start. `saved` is what the
  // file holds; without it, the text itself.
  void load_text(std::string text);
  void load_text(std::string text, std::string_view saved);
  // The text becomes `new_text` as one more undo step (a formatting command,
  // a reload); `after` is the selection redo brings back.
  void replace_text(std::string new_text, std::optional<CharSelection> after = std::nullopt);
  // The selection in bytes (an empty one at the start without a selection).
  ByteSelection selection_bytes() const;
  // Makes the batch's pieces as one undo step; the selection moves with them.
  void replace_each(EditBatch batch);
  // Unsaved changes: the text differs from its saved copy, or the file is gone.
  bool is_dirty() const { return document.file_gone || buffer.is_dirty(); }
  void set_file_gone(bool gone);
  // Changes with the text, its saved copy and whether its file is gone.
  std::uint64_t document_revision() const { return buffer.revision() + gone_changes_; }
  // The dialogs, in the order they are drawn: each one stacks above those
  // before it.
  using Dialog = DialogKind;
  bool dialog_shown(Dialog dialog) const;
  bool dialog_open() const;
  // What `dialog` reads from the frame: Escape, and the navigation keys when
  // it is the one on top.
  DialogInput dialog_input(Dialog dialog, const FrameInput& input) const;
  // Stores the settings text under the storage key and writes the storage out.
  void store_settings();
  // The preview's pictures for the document as it is now; absent when the
  // preference keeps them placeholders (then no picture file is ever read).
  PictureStore* shown_pictures();

  // --- state -----------------------------------------------------------------
  PreviewCache preview_cache;
  // The editor pane's Markdown colours, started by the first frame that
  // colours (none while the preference is off).
  std::unique_ptr<MarkdownColours> markdown_colours;
  std::unique_ptr<PictureStore> pictures;  // made when first shown
  // The selection as the editor showed it in the last frame, and one asked
  // for, applied at the next.
  std::optional<CharSelection> selection;
  std::optional<CharSelection> pending_selection;
  Document document;
  editor::TextBuffer buffer;  // the document's text
  Settings settings;
  Preferences preferences;  // under storage keys of their own (settings/preferences.h)
  std::string last_title;
  std::optional<std::string> error_message;
  std::optional<std::string> status_text;
  double status_until = 0;
  bool paste_progress_shown = false;  // the status text is a paste's progress
  std::optional<PendingAction> pending_action;
  ImGuiID editor_id;
  bool show_about = false;
  bool show_preferences = false;
  // The names fontconfig gives the editor's proportional faces, asked for
  // when the Preferences dialog first opens.
  std::optional<std::vector<std::string>> font_family_names;
  // The top bar's menu ("⋯"): asked for from the keyboard (F10), and
  // whether it was open in the last frame (it then has the keyboard).
  struct TopMenu {
    bool open_request = false;
    bool open = false;
  } top_menu;
  bool close_confirmed = false;
  // The questions open at the end of the last frame's dialogs, bottom first,
  // as values built from the fields above and below (app/dialog_stack.h).
  DialogStack dialogs;
  DiskState disk;  // the file on disk as we last saw it (outside_changes.h)
  std::optional<LinkQuestion> link_question;
  std::optional<ReplaceQuestion> replace_question;
  RecoveryState recovery;  // the journal of unsaved text, and texts left behind
  FindSession find;        // the find bar and its search
  OutlineSession outline;  // the list of headings (Ctrl+R)
  SpellingSession spelling;  // spell checking and the editor's context menu
  ScrollFollow follow;     // the panes of Split following each other (Ctrl+J)
  TextZoom zoom;           // the document's text size (Ctrl+= / Ctrl+- / Ctrl+0)
  StatisticsSession statistics;  // the counts window
  AccessSession access;          // what assistive technologies read, while one listens
  PdfExportJob pdf_export;       // a PDF being written by a process of its own

  // Services from the shell, and what the app keeps for drawing.
  FontSet& fonts;
  Services services;
  Looks looks;
  TextEditor editor;
  double now = 0;  // input clock of the current frame
  SystemTheme system_theme = SystemTheme::None;  // the desktop's preference this frame
  CommandQueue queue;
  FocusRegion focus_region = FocusRegion::Text;  // where the keyboard is
  RegionKeys region_keys;                        // this frame's navigation keys
  struct PanelHeights {
    float top = 0, bottom = 0;  // the bars' heights in the last frame
  } panel_heights;

 private:
  // The caret at the start of a text just loaded, the view at its top.
  void show_new_text();
  // The picture watcher follows the pictures the preview drew.
  void watch_pictures();
  void update_title();

  // What the status bar and the title show, from the buffer's counts; the
  // counts' text is formatted again only when the text changed.
  struct Metrics {
    std::uint64_t revision = UINT64_MAX;
    std::string stats_text;
    bool dirty = false;
    CaretPosition caret;
  };
 public:
  const Metrics& metrics();

 private:
  Metrics metrics_;
  std::uint64_t gone_changes_ = 0;
};

}  // namespace tl
