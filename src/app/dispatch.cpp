/*
 * Carries out queued commands by sending each to the function that does its work. New, OpenPath
 * and Quit do not act directly but become pending actions handed to request_action. Formatting and
 * task boxes edit the buffer here, while the theme, view and writing modes change settings or
 * preferences. Commands run in queue order on the same EditorApp, so each sees the effects of
 * those before it.
 */
#include "app/dispatch.h"

#include "app/editor_app.h"
#include "app/export_html.h"
#include "app/export_pdf.h"
#include "app/print_document.h"
#include "app/file_operations.h"
#include "app/find_session.h"
#include "app/guard.h"
#include "app/link_opening.h"
#include "app/outline_session.h"
#include "app/outside_changes.h"
#include "app/spelling_session.h"
#include "app/scroll_follow.h"
#include "app/window_place.h"
#include "app/text_zoom.h"
#include "app/preference_rows.h"
#include "app/statistics_session.h"
#include "document/formatting.h"
#include "preview/blocks/task_box.h"

namespace tl {
namespace {

// Joins several lambdas into one callable by inheriting from each and bringing their call
// operators into one overload set, which std::visit needs.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets the lambda types be deduced from the braces, since they cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

void apply_format(EditorApp& app, FormatKind kind) {
  if (app.settings.view == ViewMode::Preview) {
    app.set_status("Mude para o modo Editor para formatar");
    return;
  }
  const std::string_view text = app.buffer.text();
  // The published selection may be older than the text, so it is clamped to the current text
  // first. With no selection both ends are the same default index, an empty range.
  auto [start, end] = app.selection ? clamp_selection(text, app.selection->begin(), app.selection->end())
                                    : std::pair<CharIndex, CharIndex>{};
  FormatResult result = format_text(kind, text, start, end);
  // A transformation that changes nothing stops here, leaving the text and pending_selection as
  // they were.
  if (result.text == text) return;
  // These positions refer to the transformed text, not to the old one, so they are only meaningful
  // together with the replacement below.
  const CharSelection made{result.start, result.end};
  app.replace_text(std::move(result.text), made);
  app.pending_selection = made;
}

// Flips one of the writing modes and stores it at once.
void toggle_mode(EditorApp& app, bool Preferences::*mode, const char* on, const char* off) {
  // The copy has to be taken before the flip: write_preferences receives both the new values and
  // the old ones.
  const Preferences before = app.preferences;
  app.preferences.*mode = !(app.preferences.*mode);
  write_preferences(app.services.storage, app.preferences, before);
  app.set_status(app.preferences.*mode ? on : off);
}

// The box is toggled only when the text still holds it as it was drawn; the
// edit is one undo step of its own, and the selection stays where it was.
void toggle_task(EditorApp& app, std::size_t pos, bool done) {
  const std::string_view text = app.buffer.text();
  // The first test guards the unsigned subtraction in the second, which would wrap if pos lay past
  // the end. In a text of 10 bytes, pos 7 leaves exactly the three bytes of a box and passes; pos
  // 8 leaves two and is refused.
  if (pos > text.size() || text.size() - pos < 3) return;
  const std::string_view box = text.substr(pos, 3);
  const bool is_done = box == "[x]" || box == "[X]";
  if (box != "[ ]" && !is_done) return;
  // `done` is the state the box was drawn in. If two commands for the same open box share a queue,
  // the first ticks it and the second, still saying false, is dropped here instead of unticking
  // it.
  if (is_done != done) return;
  const ByteSelection selection = app.selection_bytes();
  // Sealing on both sides of the replacement keeps it from merging with the typing before it or
  // after it. `text` and `box` are views of the buffer and are not read once it has changed.
  app.buffer.seal_undo();
  app.buffer.replace(ByteOffset{pos}, 3, toggled_box(done),
                     editor::EditNote{selection, selection, editor::EditKind::Other, app.now});
  app.buffer.seal_undo();
}

// The New command does not call this from dispatch; it passes pending::New to request_action.
// Calling it directly replaces the text without a question about unsaved changes.
void reset_document(EditorApp& app) {
  app.document.path.reset();
  forget_file(app);
  app.load_text(std::string());
}

void dispatch(EditorApp& app, const CommandQueue& queue) {
  for (const Command& command : queue) {
    // There is no catch-all handler, so a command type added to the variant without a lambda here
    // fails to compile. Order matters between handlers too: a SetView to Preview followed by
    // Format in one queue makes the formatting refused.
    std::visit(Overloaded{
                   [&](const cmd::New&) { request_action(app, pending::New{}); },
                   [&](const cmd::Open&) { choose_and_open(app); },
                   [&](const cmd::OpenPath& c) { request_action(app, pending::Open{c.path}); },
                   [&](const cmd::Save&) { save(app); },
                   [&](const cmd::SaveAs&) { save_as(app); },
                   [&](const cmd::Quit&) { request_action(app, pending::Quit{}); },
                   [&](const cmd::Format& c) { apply_format(app, c.kind); },
                   [&](const cmd::SetView& c) { app.settings.view = c.mode; },
                   [&](const cmd::CycleTheme&) {
                     // The next choice is computed from the effective theme while the legacy field
                     // still has its value; only then is that field cleared. The look is applied
                     // last, from the stored choice.
                     app.settings.theme_choice = next_theme_choice(effective_theme(app.settings));
                     app.settings.theme = LegacyTheme::NotSet;
                     app.looks.apply_theme(*app.settings.theme_choice);
                   },
                   [&](const cmd::ShowAbout&) { app.show_about = true; },
                   [&](const cmd::OpenLink& c) { open_link(app, c.destination); },
                   [&](const cmd::Find& c) { open_find(app, c.replace); },
                   [&](const cmd::FindNext& c) { find_step(app, c.backwards); },
                   [&](const cmd::GoToLine&) { open_go_to_line(app); },
                   [&](const cmd::ExportHtml&) { export_html(app); },
                   [&](const cmd::ExportPdf&) { export_pdf(app); },
                   [&](const cmd::Print&) { print_document(app); },
                   [&](const cmd::ShowOutline&) { open_outline(app); },
                   [&](const cmd::ToggleSpelling&) { toggle_spelling(app); },
                   [&](const cmd::ToggleFollow&) { toggle_follow(app); },
                   [&](const cmd::ToggleFullscreen&) { toggle_fullscreen(app.services.window); },
                   [&](const cmd::Zoom& c) { zoom(app, c.step); },
                   [&](const cmd::ToggleFocusMode&) {
                     // The mode is passed as a pointer to member, so one function can flip, store
                     // and announce either preference.
                     toggle_mode(app, &Preferences::focus_mode, "Modo foco ligado", "Modo foco desligado");
                   },
                   [&](const cmd::ToggleTypewriter&) {
                     toggle_mode(app, &Preferences::typewriter, "Máquina de escrever ligada",
                                 "Máquina de escrever desligada");
                   },
                   [&](const cmd::ShowStatistics&) { open_statistics(app); },
                   [&](const cmd::ShowPreferences&) { app.show_preferences = true; },
                   [&](const cmd::OpenMenu&) {
                     // The menu opens at the next frame, with the keyboard in it.
                     app.top_menu.open_request = true;
                     app.focus_region = FocusRegion::TopBar;
                   },
                   [&](const cmd::ToggleTask& c) { toggle_task(app, c.pos, c.done); },
               },
               command);
  }
}

}  // namespace tl
