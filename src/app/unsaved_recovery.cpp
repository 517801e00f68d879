#include "app/unsaved_recovery.h"

#include "app/editor_app.h"
#include "files/file_error.h"
#include "files/read_text.h"
#include "recovery/journal_store.h"

namespace tl {
namespace {

// The text as the file now holds it: what opening the file would give, or
// nothing when it cannot be read.
std::optional<std::string> current_file_text(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  ReadResult read = read_text_file(*path);
  auto* text = std::get_if<std::string>(&read);
  if (!text) return std::nullopt;
  strip_leading_boms(*text);
  return std::move(*text);
}

// Takes the next journal left behind that can be offered. A damaged one is
// moved aside, never deleted; one from a later Tintaleaf is left to it; one
// whose file already holds its text (saved after the journal was written,
// just before the end) has nothing to recover and goes.
// Offers `claimed` when it holds a text worth asking about. `path`, when
// given, is the file the text belongs to whatever the journal says (a
// journal kept beside its document belongs to it, wherever it was moved).
void offer(RecoveryState& r, ClaimedJournal claimed, const std::optional<std::string>& path = std::nullopt) {
  DecodedJournal decoded = read_claimed(claimed);
  if (auto* contents = std::get_if<JournalContents>(&decoded)) {
    if (path) contents->unsaved.path = path;
    if (current_file_text(contents->unsaved.path) == contents->unsaved.text) {
      remove_claimed(std::move(claimed));
      return;
    }
    r.offer = RecoveryOffer{std::move(claimed), std::move(*contents)};
    r.offer_frames = 0;
  } else if (std::get<JournalProblem>(decoded) == JournalProblem::Damaged) {
    set_aside(std::move(claimed));
  }
}

// Each is claimed and read only when its turn comes, so that no more than
// one journal is held open, whatever the folder holds.
void next_offer(RecoveryState& r) {
  while (!r.offer && !r.left_behind.empty()) {
    std::optional<ClaimedJournal> claimed = claim(r.left_behind.front());
    r.left_behind.pop_front();
    if (claimed) offer(r, std::move(*claimed));
  }
}

void recover(EditorApp& app) {
  RecoveryState& r = app.recovery;
  RecoveryOffer offer = std::move(*r.offer);
  r.offer.reset();
  UnsavedText& unsaved = offer.contents.unsaved;
  // Dirty exactly where the recovered text differs from the file; all of it
  // when the file cannot be read.
  std::string saved = current_file_text(unsaved.path).value_or(std::string());
  app.document.path = std::move(unsaved.path);
  app.load_text(std::move(unsaved.text), std::move(saved));
  r.keeper.adopt(app.document, app.buffer.pieces(), app.document_revision(), app.is_dirty(), std::move(offer.claimed));
  // One window holds one document: the others stay on disk, unclaimed, for
  // the next start.
  if (!r.left_behind.empty()) {
    r.left_behind.clear();
    app.set_status("Os demais textos não salvos serão oferecidos na próxima abertura");
  }
}

}  // namespace

void connect_journal(EditorApp& app) {
  if (JournalStore* store = app.services.journal) app.buffer.keep_pieces_in(&store->latest());
}

void start_recovery(EditorApp& app) {
  JournalStore* store = app.services.journal;
  if (!store) return;
  RecoveryState& r = app.recovery;
  if (app.services.dialogs) {
    r.dialogs.inner = app.services.dialogs;
    r.dialogs.before = [&app] {
      app.recovery.keeper.hand_over_now(app.document, app.buffer.pieces(), app.is_dirty(), app.close_confirmed);
    };
    app.services.dialogs = &r.dialogs;
  }
  for (const std::string& dir : store->directories()) {
    for (JournalCandidate& candidate : list_left_behind(dir, store->name())) r.left_behind.push_back(std::move(candidate));
  }
  next_offer(r);
}

void note_new_text(EditorApp& app) { app.recovery.keeper.note_document(app.document, app.is_dirty()); }

void look_beside_document(EditorApp& app, const std::string& path) {
  RecoveryState& r = app.recovery;
  // One question at a time; a text kept beside its document waits on disk
  // for the next opening.
  if (!app.services.journal || r.offer) return;
  if (auto claimed = find_beside(path)) offer(r, std::move(*claimed), path);
}

void answer_recovery(EditorApp& app, DialogAction action) {
  RecoveryState& r = app.recovery;
  if (!r.offer) return;
  if (action == DialogAction::Recover) {
    recover(app);
  } else if (action == DialogAction::DiscardRecovered) {
    remove_claimed(std::move(r.offer->claimed));
    r.offer.reset();
  } else {
    r.offer.reset();  // the claim ends here; the journal waits for the next start
  }
  next_offer(r);
}

void keep_journal(EditorApp& app) {
  app.recovery.keeper.update(app.document, app.buffer.pieces(), app.document_revision(), app.is_dirty(),
                             app.close_confirmed, app.now);
  if (JournalStore* store = app.services.journal) {
    if (auto error = store->take_failure())
      app.set_status("Não foi possível guardar uma cópia de segurança do texto: " + os_error(*error).text);
  }
}

double recovery_wake_time(const RecoveryState& r) {
  // A dialog measures itself in the frame it appears in and shows from the
  // next; at start nothing else (no input, no caret blink behind a dialog)
  // would ask for that frame.
  constexpr int kFramesToAppear = 3;
  if (r.offer && r.offer_frames < kFramesToAppear) return 0;
  return r.keeper.next_wake_time();
}

void keep_journal_before_exit(EditorApp& app) {
  app.recovery.keeper.keep_before_exit(app.document, app.is_dirty(), app.close_confirmed);
}

}  // namespace tl
