/*
 * Keeps the misspelled words on screen in step with the text while a worker does the checking. The
 * first update or toggle finds the dictionaries and, if one fits, creates the worker. After that
 * an update syncs the marks with the buffer, applies the results that have come in, posts one more
 * batch and collects the ranges to underline. The context menu reads the same marks, and what is
 * picked there flows back as an edit, an accepted word or a changed preference.
 */
#include "app/spelling_session.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "app/editor_app.h"
#include "contracts/frame_input.h"
#include "document/utf8.h"
#include "spelling/personal_words.h"
#include "spelling/word_rules.h"

namespace tl {
namespace {

// Enough text per batch that a megabyte goes out in a few dozen frames,
// little enough that the copy costs the frame nothing to speak of and the
// visible lines of an edit never wait long behind a batch.
constexpr std::size_t kBatchBytes = 32 * 1024;

// Without a storage the preferences last only as long as the session.
void store_prefs(EditorApp& app) {
  if (!app.services.storage) return;
  app.services.storage->set_string(spelling::kPrefsStorageKey, spelling::write_prefs(app.spelling.prefs));
  app.services.storage->flush();
}

// Needs the worker to exist. All lines are rechecked because their marks came from the previous
// dictionary.
void use_language(EditorApp& app, const spelling::Dictionary& dictionary) {
  SpellingSession& s = app.spelling;
  s.active = dictionary;
  s.worker->set_language(dictionary);
  s.marks.recheck(spelling::LineMarks::Recheck::All);
}

void start(EditorApp& app) {
  SpellingSession& s = app.spelling;
  // Set before anything can fail, so a machine without dictionaries is searched once and not again
  // at each frame.
  s.started = true;
  if (app.services.storage)
    if (auto text = app.services.storage->get_string(spelling::kPrefsStorageKey)) s.prefs = spelling::read_prefs(*text);
  if (!s.folders) s.folders = spelling::dictionary_folders(std::getenv("DICPATH"));
  if (!s.personal_path) s.personal_path = spelling::personal_words_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  s.found = spelling::find_dictionaries(*s.folders);
  const auto dictionary = spelling::pick_dictionary(s.found, s.prefs.language);
  // Returning here leaves both worker and active empty, which is why later code tests them before
  // use.
  if (!dictionary) {
    app.set_status("Nenhum dicionário encontrado: a verificação ortográfica está desligada");
    return;
  }
  s.worker = std::make_unique<spelling::SpellWorker>(app.services.request_frame);
  if (s.personal_path && !s.personal_path->empty()) s.worker->load_personal_words(*s.personal_path);
  s.active = dictionary;
  s.worker->set_language(*dictionary);
}

// The lines the editor showed in the last frame.
std::pair<std::size_t, std::size_t> visible_lines(const EditorApp& app) {
  const auto& report = app.editor.last_frame();
  const editor::LineIndex& index = app.editor.layout().index();
  if (index.row_count() == 0) return {0, 0};
  const std::size_t first = index.line_at(RowNumber{report.first_row});
  // Counting at least one row keeps the subtraction from wrapping below zero when nothing was
  // drawn. With first_row 10 and 5 rows drawn, the last row is 14.
  const std::size_t last = index.line_at(RowNumber{report.first_row + std::max<std::size_t>(report.rows_drawn, 1) - 1});
  return {first, last + 1};
}

// Takes the word for this session either way; keep also writes it to the personal list. The caller
// makes sure the worker exists.
void accept_word(EditorApp& app, const std::string& word, bool keep) {
  SpellingSession& s = app.spelling;
  const std::string normal = spelling::to_nfc(word);
  if (keep) {
    // Once a session: its underline may outlast the click by a frame.
    if (!s.added.insert(normal).second) return;
    if (!s.personal_path || s.personal_path->empty()) {
      app.set_status("Sem pasta de configuração: “" + normal + "” vale só até fechar o editor");
    } else if (auto error = spelling::add_personal_word(*s.personal_path, normal)) {
      app.set_status("Não foi possível salvar a lista de palavras: " + error->text);
    }
  } else {
    s.ignored.insert(normal);
  }
  s.worker->add_extra_words({normal});
  // Accepting a word can only clear underlines, never add one, so Flagged is enough and a full
  // recheck is spared.
  s.marks.recheck(spelling::LineMarks::Recheck::Flagged);
}

void replace_word(EditorApp& app, ByteRange word, const std::string& with) {
  editor::TextBuffer& buffer = app.buffer;
  // The range was recorded when the menu opened, so it is held against the buffer's present size
  // before use.
  if (word.end.value > buffer.size() || word.begin > word.end) return;
  // The caret lands behind the new text: a word at bytes 10 to 14 replaced by 6 bytes puts it at
  // 16.
  const ByteOffset after{word.begin.value + with.size()};
  const ByteSelection before = app.selection ? app.selection_bytes() : ByteSelection{word.end, word.end};
  // One undo step of its own, apart from any typing before or after.
  buffer.seal_undo();
  buffer.replace(word.begin, word.end.value - word.begin.value, with,
                 editor::EditNote{before, ByteSelection{after, after}, editor::EditKind::Other, app.now});
  buffer.seal_undo();
  // Converted after the edit, since the offset counts bytes of the new text.
  const CharIndex caret = buffer.char_of(after);
  app.pending_selection = CharSelection{caret, caret};
}

}  // namespace

void update_spelling(EditorApp& app) {
  SpellingSession& s = app.spelling;
  if (!s.started) start(app);
  // Cleared ahead of the early returns, so no stale underline stays when checking is off or fails.
  s.visible_wrong.clear();
  if (!s.checking()) return;
  if (auto failure = s.worker->take_personal_failure())
    app.set_status("Não foi possível ler a lista de palavras: " + failure->text);
  if (s.worker->language_failed()) {
    app.set_status("Não foi possível abrir o dicionário " + spelling::language_label(s.active->language) +
                   ": a verificação ortográfica está desligada");
    // Without an active dictionary checking() turns false, so the next frames return early and the
    // message is not repeated.
    s.active.reset();
    s.marks.clear();
    return;
  }
  // Comes before the batch and the wrong words are taken, as both are asked for against the buffer
  // as it is now.
  s.marks.sync(app.buffer);
  if (app.buffer.revision() != s.seen_revision) {
    const auto changes = app.buffer.changes_since(s.seen_revision);
    // When the buffer cannot tell what changed, that counts as an edit too.
    if (!changes || !changes->empty()) s.edited_at = app.now;  // a save changes the revision alone
    s.seen_revision = app.buffer.revision();
  }
  if (!s.first_frame_out) {
    s.first_frame_out = true;
    // The checking put off here needs another frame to begin, so one is asked for.
    if (app.services.request_frame) app.services.request_frame();
    return;
  }
  while (auto results = s.worker->take_results()) s.marks.apply(*results);
  const auto [first, end] = visible_lines(app);
  if (auto batch = s.marks.next_batch(app.buffer, first, end, kBatchBytes)) s.worker->post(std::move(*batch));
  // Read after the results were applied, so what arrived this frame is underlined in this frame.
  s.marks.wrong_words(app.buffer, first, end, s.visible_wrong);
  // An answer to an earlier request is dropped: if request 4 has been posted, suggestions with id
  // 3 no longer match.
  if (auto suggestions = s.worker->take_suggestions(); suggestions && suggestions->id == s.menu_request)
    s.menu.suggestions = std::move(suggestions->words);
}

void draw_editor_context_menu(EditorApp& app, const FrameInput& input) {
  SpellingSession& s = app.spelling;
  if (auto request = app.editor.take_context_request(); request && !app.dialog_open()) {
    s.menu = ContextMenuState{};
    s.menu_word.reset();
    if (s.checking()) {
      // The panels may have edited the text since update_spelling, and the word is looked up by
      // its place in the current text.
      s.marks.sync(app.buffer);
      s.menu_word = s.marks.wrong_word_at(app.buffer, request->at);
      if (s.menu_word) {
        const std::string_view text = app.buffer.text();
        s.menu.word = std::string(text.substr(s.menu_word->begin.value, s.menu_word->end.value - s.menu_word->begin.value));
        s.worker->post(spelling::SuggestionRequest{++s.menu_request, *s.menu.word});
      }
    }
    s.menu.anchor = request->anchor;
    s.menu_waiting = true;
  } else if (std::exchange(s.menu_waiting, false)) {
    open_context_menu();
  }
  const auto& selection = app.editor.cursor_range();
  s.menu.has_selection = selection && !selection->empty();
  // Stays true after a dictionary failed to open, as long as others were found to choose from.
  s.menu.checking_available = s.active.has_value() || !s.found.empty();
  s.menu.checking = s.checking();
  // Rebuilt in the order of found, because the index that comes back with a Language choice is
  // used directly on found.
  s.menu.languages.clear();
  for (std::size_t i = 0; i < s.found.size(); ++i) {
    s.menu.languages.push_back(spelling::language_label(s.found[i].language));
    if (s.active && s.found[i].language == s.active->language) s.menu.language = i;
  }
  const ContextMenuChoice choice = draw_context_menu(s.menu, app.fonts, app.looks.palette(), input.escape_pressed(), s.menu_open);
  // A choice that none of the branches names does nothing.
  std::visit(
      [&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, menu_choice::Replace>) {
          if (s.menu_word) replace_word(app, *s.menu_word, c.with);
        } else if constexpr (std::is_same_v<C, menu_choice::AddWord>) {
          // accept_word uses the worker unchecked, so it is tested here.
          if (s.menu.word && s.worker) accept_word(app, *s.menu.word, true);
        } else if constexpr (std::is_same_v<C, menu_choice::Ignore>) {
          if (s.menu.word && s.worker) accept_word(app, *s.menu.word, false);
        } else if constexpr (std::is_same_v<C, menu_choice::Cut>) {
          app.editor.request_action(EditAction::Cut);
        } else if constexpr (std::is_same_v<C, menu_choice::Copy>) {
          app.editor.request_action(EditAction::Copy);
        } else if constexpr (std::is_same_v<C, menu_choice::Paste>) {
          app.editor.request_action(EditAction::Paste);
        } else if constexpr (std::is_same_v<C, menu_choice::SelectAll>) {
          app.editor.request_action(EditAction::SelectAll);
        } else if constexpr (std::is_same_v<C, menu_choice::ToggleChecking>) {
          toggle_spelling(app);
        } else if constexpr (std::is_same_v<C, menu_choice::Language>) {
          choose_spelling_language(app, c.index);
        }
      },
      choice);
}

void toggle_spelling(EditorApp& app) {
  SpellingSession& s = app.spelling;
  if (!s.started) start(app);
  if (!s.active) {
    app.set_status("Nenhum dicionário encontrado: a verificação ortográfica está desligada");
    return;
  }
  s.prefs.enabled = !s.prefs.enabled;
  // While checking is off update_spelling returns before syncing the marks, so they are dropped
  // instead of kept behind the text.
  s.marks.clear();
  s.visible_wrong.clear();
  app.set_status(s.prefs.enabled ? "Verificação ortográfica ligada" : "Verificação ortográfica desligada");
  store_prefs(app);
}

// Leaves prefs.enabled alone: a language picked while checking is off is used once it is turned
// on. It also sets active again after a failed dictionary had cleared it.
void choose_spelling_language(EditorApp& app, std::size_t index) {
  SpellingSession& s = app.spelling;
  if (index >= s.found.size() || !s.worker) return;
  s.prefs.language = s.found[index].language;
  use_language(app, s.found[index]);
  store_prefs(app);
}

bool underline_at_caret(const EditorApp& app) {
  const SpellingSession& s = app.spelling;
  // After an edit at 12.0 this is false until 13.0. The starting value of edited_at, one pause
  // below zero, makes it true from time 0.
  return !s.checking() || app.now - s.edited_at >= SpellingSession::kTypingPause;
}

// Gives the moment underline_at_caret turns true again, so that a frame can be drawn then without
// further input: 13.0 for an edit at 12.0.
double spelling_wake_time(const EditorApp& app) {
  if (underline_at_caret(app)) return std::numeric_limits<double>::infinity();
  return app.spelling.edited_at + SpellingSession::kTypingPause;
}

// False whenever checking is off, even with lines left unchecked, so a loop waiting on it can end.
bool spelling_busy(const EditorApp& app) {
  const SpellingSession& s = app.spelling;
  return s.checking() && !s.marks.near_checked();
}

}  // namespace tl
