#pragma once
// When the unsaved text goes to the journal, and when the journal goes away.
//
// The editor tells the keeper, once per frame, what the document looks like.
// A change is handed to the journal once the text has been quiet for a moment
// (or, while changes keep coming, after a longer while), as the text buffer's
// shared pieces: nothing is copied, and the writing happens on the store's
// own thread. The keeper also tells the store's LatestText, every frame,
// which file the text belongs to and whether it is unsaved, for an exit that
// cannot wait for a frame. The journal goes as soon as nothing is unsaved any more:
// the document was saved, or became its saved text again (undo), or was
// replaced after the user chose to discard it, or the window is closing with
// the changes discarded.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "document/document.h"
#include "document/text_pieces.h"
#include "recovery/journal_files.h"

namespace tl {

class JournalStore;

class JournalKeeper {
 public:
  static constexpr double kQuietSeconds = 2.0;
  static constexpr double kLongestWaitSeconds = 10.0;

  // Without a store the keeper does nothing.
  explicit JournalKeeper(JournalStore* store) : store_(store) {}

  // The frame's end. `revision` changes with every change of the text or of
  // its saved copy; `dirty` is whether the text differs from the saved copy;
  // `discarded` is true once the user chose to throw the changes away and
  // close. `now` is the frame's clock.
  // `text` is the text as the buffer's pieces.
  void update(const Document& doc, const std::shared_ptr<const TextPieces>& text, std::uint64_t revision, bool dirty,
              bool discarded, double now);
  // Hands over the current text at once if it is not in the journal yet (the
  // frame is about to block in a file dialog).
  void hand_over_now(const Document& doc, const std::shared_ptr<const TextPieces>& text, bool dirty, bool discarded);
  // A new text in the editor (opened, recovered, a new document): the store
  // learns its file and state at once, not at the frame's end.
  void note_document(const Document& doc, bool dirty);
  // The process is ending (a termination signal): the current text is kept
  // before returning (see JournalStore::keep_latest_now). False when it was
  // unsaved and found no place.
  bool keep_before_exit(const Document& doc, bool dirty, bool discarded);
  // `doc` was just recovered from `old`: it goes to this process's journal at
  // once, and `old` is removed when that is done.
  void adopt(const Document& doc, const std::shared_ptr<const TextPieces>& text, std::uint64_t revision, bool dirty,
             ClaimedJournal old);

  // The clock time at which update wants to run again, or +infinity.
  double next_wake_time() const;

 private:
  void hand_over(const Document& doc, const std::shared_ptr<const TextPieces>& text);
  void drop();

  JournalStore* store_;
  std::optional<std::uint64_t> seen_revision_;
  bool waiting_ = false;       // a change not handed over yet
  double last_change_ = 0;     // of the changes waiting
  double first_change_ = 0;
  bool journal_live_ = false;  // something was handed over and not dropped since
};

}  // namespace tl
