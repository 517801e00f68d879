#include "app/editor_app.h"

#include "app/picture_drop.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "app/access_keys.h"
#include "app/clipboard_news.h"
#include "app/export_pdf.h"
#include "app/dispatch.h"
#include "app/file_operations.h"
#include "app/guard.h"
#include "app/outside_changes.h"
#include "app/shortcuts.h"
#include "app/unsaved_recovery.h"
#include "app/window_panels.h"
#include "app/window_place.h"
#include "document/path_parts.h"
#include "document/utf8.h"
#include "files/recent_files.h"
#include "imgui_internal.h"
#include "look/font_set.h"
#include "settings/settings_text.h"

namespace tl {
namespace {

// The folder a document's relative picture destinations start from.
std::optional<std::string> picture_folder(const Document& document) {
  if (!document.path) return std::nullopt;
  std::string dir = path::parent(*document.path).value_or(std::string());
  if (!dir.empty() && dir.front() == '/') return dir;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd) || cwd[0] != '/') return std::nullopt;
  return dir.empty() ? std::string(cwd) : std::string(cwd) + "/" + dir;
}

constexpr double kStatusSeconds = 4.0;

// Missing storage, a missing value and an unreadable one all give the default record; from_storage
// tells those defaults from a record that was really read.
Settings load_settings(KeyValueStorage* storage, bool& from_storage) {
  from_storage = false;
  if (!storage) return {};
  auto text = storage->get_string(kSettingsStorageKey);
  if (!text) return {};
  auto settings = read_settings(*text);
  if (!settings) return {};
  from_storage = true;
  return *settings;
}

}  // namespace

EditorApp::EditorApp(FontSet& fonts_, const Services& services_, std::optional<std::string> startup_path)
    : editor_id(ImHashStr("tintaleaf-editor")), recovery(services_.journal), fonts(fonts_), services(services_) {
  connect_journal(*this);
  preview_cache.parsing.on_result = services.request_frame;
  preview_cache.layout.request_frame = services.request_frame;
  bool from_storage = false;
  settings = load_settings(services.storage, from_storage);
  preferences = read_preferences(services.storage);
  if (from_storage) prune_recent(settings.recent);
  looks.apply_theme(effective_theme(settings));
  restore_window_place(services.storage, services.window);
  if (startup_path) {
    open_file(*this, *startup_path);
  } else if (preferences.reopen_last && from_storage && !settings.recent.empty()) {
    // The recent list has just lost the files that are gone: its first is there.
    const std::string last = settings.recent.front();
    open_file(*this, last);
  }
  start_recovery(*this);
  // The editor has the keyboard from the start: people expect to type at once.
  editor.set_cursor_range(CharSelection{});
}

PictureStore* EditorApp::shown_pictures() {
  if (!preferences.show_pictures) return nullptr;
  if (!pictures) {
    PictureStoreOptions options;
    options.request_frame = services.request_frame;
    pictures = std::make_unique<PictureStore>(services.picture_textures, std::move(options));
  }
  pictures->set_document_folder(picture_folder(document));
  return pictures.get();
}

void EditorApp::watch_pictures() {
  if (!services.picture_watcher) return;
  // Only what the preview showed in this frame: nothing without pictures,
  // without the preview, or when none is in view.
  const bool preview_drawn = pictures && settings.view != ViewMode::Editor;
  services.picture_watcher->watch(preview_drawn ? pictures->drawn_files() : std::vector<std::string>());
}

// A new message replaces the old one and restarts its time: set at 10.0, it lasts until 14.0.
void EditorApp::set_status(std::string message) {
  status_text = std::move(message);
  status_until = now + kStatusSeconds;
}

void EditorApp::load_text(std::string text) {
  buffer.load(std::move(text));
  show_new_text();
}

void EditorApp::load_text(std::string text, std::string_view saved) {
  buffer.load(std::move(text), saved);
  show_new_text();
}

void EditorApp::show_new_text() {
  // A replacement under way was for the text that has gone.
  find.replace_job.cancel();
  note_new_text(*this);
  editor.reset();
  selection.reset();
  pending_selection = CharSelection{};
}

// Anchor and cursor are converted separately, which keeps the direction of a backwards selection.
ByteSelection EditorApp::selection_bytes() const {
  if (!selection) return {};
  return {buffer.byte_of(selection->anchor), buffer.byte_of(selection->cursor)};
}

void EditorApp::replace_text(std::string new_text, std::optional<CharSelection> after) {
  // Must be taken before the buffer changes, since byte_of counts in the text it holds now.
  const ByteSelection before = selection_bytes();
  // `after` is in the new text: count it there (a command, not a keystroke).
  std::optional<ByteSelection> after_bytes;
  // Counted before new_text is moved away. Characters and bytes differ outside ASCII: in "éa",
  // character 1 is byte 2.
  if (after)
    after_bytes = ByteSelection{ByteOffset{utf8::byte_offset(new_text, after->anchor.value)},
                                ByteOffset{utf8::byte_offset(new_text, after->cursor.value)}};
  buffer.replace_all(std::move(new_text), before, after_bytes, now);
}

void EditorApp::replace_each(EditBatch batch) {
  buffer.replace_each(std::move(batch), selection_bytes(), std::nullopt, now);
}

// Only a real change is counted. The count is added to the buffer's revision, so document_revision
// moves from 7 to 8 when the file goes although no text was edited.
void EditorApp::set_file_gone(bool gone) {
  if (document.file_gone == gone) return;
  document.file_gone = gone;
  ++gone_changes_;
}

void EditorApp::store_settings() {
  if (!services.storage) return;
  save_hook(*services.storage);
  services.storage->flush();
}

void EditorApp::input_phase(FrameInput& input) {
  now = input.time;
  // A screen reader hears the keys before the window acts on them.
  if (access.recorder && services.accessibility) report_keys(*services.accessibility, input);
  queue.clear();
  // Before the close request: a file that has gone leaves unsaved changes.
  look_at_disk(*this, input.focus_gained);
  // A picture may have been edited in another program meanwhile; the
  // watcher's news is taken either way, so that old news never lingers.
  const bool picture_news = services.picture_watcher && services.picture_watcher->take_news();
  if ((input.focus_gained || picture_news) && pictures) pictures->check_files();
  // A close request while there are unsaved changes becomes the question.
  if (!close_confirmed && input.close_requested && is_dirty()) {
    if (services.window) services.window->cancel_close();
    pending_action = pending::Quit{};
  }
  if (!dialog_open()) {
    take_replace_escape(*this, input);
    scan_shortcuts(input, settings.view, queue);
    take_zoom_wheel(*this, input);
  }
  // An open menu of the top bar holds the keyboard, however it was opened.
  if (top_menu.open && !dialog_open()) focus_region = FocusRegion::TopBar;
  region_keys = take_region_keys(input, focus_region, dialog_open(), settings.view);
  take_dropped_files(*this, input);
}

void EditorApp::draw_phase(FrameInput& input) {
  begin_access_frame(*this, input);
  system_theme = services.system_theme ? services.system_theme->current() : SystemTheme::None;
  looks.update(system_theme);
  update_find(*this);
  update_spelling(*this);
  draw_panels(*this, input);
  watch_pictures();
  show_clipboard_news(*this);
  draw_editor_context_menu(*this, input);
  follow_panes(*this);
  if (!queue.empty()) {
    dispatch(*this, queue);
    store_settings();
  }
  queue.clear();
  draw_outline(*this, input);
  draw_dialogs(*this, input);
  update_title();
  update_pdf_export(*this);
  keep_journal(*this);
  end_access_frame(*this);
}

bool EditorApp::dialog_shown(Dialog dialog) const {
  switch (dialog) {
    // The guard's question waits while a save it started asks about replacing a file.
    case Dialog::Unsaved: return pending_action && !replace_question;
    case Dialog::ChangedFile: return disk.question.has_value();
    case Dialog::SaveOverChanged: return disk.save_waiting;
    case Dialog::ReplaceFile: return replace_question.has_value();
    case Dialog::OpenLink: return link_question.has_value();
    case Dialog::Recover: return recovery.offer.has_value();
    case Dialog::Error: return error_message.has_value();
    case Dialog::Statistics: return statistics.open;
    case Dialog::Preferences: return show_preferences;
    case Dialog::About: return show_about;
  }
  return false;
}

bool EditorApp::dialog_open() const {
  // About must stay the last value of the enum: this loop and the one in dialog_input end at it.
  for (int d = 0; d <= static_cast<int>(Dialog::About); ++d)
    if (dialog_shown(static_cast<Dialog>(d))) return true;
  return false;
}

DialogInput EditorApp::dialog_input(Dialog dialog, const FrameInput& input) const {
  // Every open dialog hears Escape; the one drawn last, on top, holds the keyboard.
  bool on_top = dialog_shown(dialog);
  // With Unsaved (0) and Error (6) both shown, Unsaved meets Error at 6 and loses the keys, while
  // Error finds only About (7) above it, not shown, and keeps them.
  for (int later = static_cast<int>(dialog) + 1; on_top && later <= static_cast<int>(Dialog::About); ++later)
    on_top = !dialog_shown(static_cast<Dialog>(later));
  return DialogInput{input.escape_pressed(), on_top ? region_keys.dialog : std::nullopt};
}

void EditorApp::update_title() {
  std::string title = (metrics().dirty ? "* " : "") + display_name(document) + " — Tintaleaf";
  // The window is told only when the title differs from the last one set.
  if (title != last_title) {
    if (services.window) services.window->set_title(title);
    last_title = std::move(title);
  }
}

// The reference is to a member that the next call updates. Its revision starts at UINT64_MAX so
// that the first call formats the counts. Dirty state and caret are refreshed on every call, since
// saving or moving the caret changes them without a new text.
const EditorApp::Metrics& EditorApp::metrics() {
  // The buffer keeps the counts and knows cheaply whether the text is its
  // saved copy; the caret's line and column are a lookup in its line index.
  if (metrics_.revision != buffer.revision()) {
    metrics_.revision = buffer.revision();
    metrics_.stats_text = format_stats(buffer.stats());
  }
  metrics_.dirty = is_dirty();
  metrics_.caret = buffer.position_of(selection ? selection->begin() : CharIndex{});
  return metrics_;
}

void EditorApp::save_hook(KeyValueStorage& storage) {
  // A record that cannot be written (a path that is not UTF-8) leaves the
  // stored value as it was.
  if (auto text = write_settings(settings)) storage.set_string(kSettingsStorageKey, std::move(*text));
  keep_window_place(storage, services.window);
}

double EditorApp::next_wake_time() const {
  if (find_busy(*this) || spelling.menu_waiting) return now;  // a search goes on in slices; a menu opens
  const double colours = markdown_colours ? markdown_colours->next_wake_time() : std::numeric_limits<double>::infinity();
  return std::min({editor.next_wake_time(), recovery_wake_time(recovery), replace_wake_time(*this), colours,
                   pdf_export_wake_time(*this), spelling_wake_time(*this)});
}

void EditorApp::keep_unsaved_text() { keep_journal_before_exit(*this); }

std::optional<App::TextInputRect> EditorApp::text_input_rect() const {
  if (!editor.focused() || settings.view == ViewMode::Preview) return std::nullopt;
  auto caret = editor.caret_rect();
  if (!caret) return std::nullopt;
  return TextInputRect{static_cast<int>(caret->x), static_cast<int>(caret->y), 1, static_cast<int>(caret->height)};
}

}  // namespace tl
