#pragma once
// The document's text and everything that follows from it: the line index,
// the undo history, a revision, the saved copy, and the counts the status
// bar shows. Every change of the text — typed, formatted, reloaded, undone —
// goes through here as an edit (byte offset, bytes removed, bytes inserted),
// and the edits stay readable for a while, so that whoever draws or checks
// the text can catch up from the revision it last saw instead of reading the
// whole text again.
//
// The counts and the dirty state are kept up to date from the edits: typing
// in a document of many megabytes costs a few lines' worth of work, not a
// pass over the text. The saved copy is kept as hashes, not as a second
// copy of the text: its size, a hash of the whole, and a hash per stretch
// of kSavedChunk bytes, so that only the stretches an edit touched are
// looked at again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/edit_batch.h"
#include "document/latest_text.h"
#include "document/text_pieces.h"
#include "document/text_units.h"
#include "text/line_index.h"
#include "text/undo_history.h"

namespace tl::editor {

// Bytes [pos, pos + removed) of the text were replaced by `inserted` bytes,
// which now lie at [pos, pos + inserted).
struct TextChange {
  std::size_t pos = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
  bool operator==(const TextChange&) const = default;
};

// How an edit is remembered for undo: the selection on either side of it,
// what kind of edit it was (typing merges into one step) and when.
struct EditNote {
  ByteSelection before;
  ByteSelection after;
  EditKind kind = EditKind::Other;
  double time = 0;
};

// Where `range` of the text before `changes` lies after them; nothing when
// one of them touched it.
std::optional<ByteRange> range_after(ByteRange range, std::span<const TextChange> changes);

class TextBuffer {
 public:
  static constexpr std::size_t kSavedChunk = 64 * 1024;
  // Room kept after the text at load, at least, so that typing does not
  // grow the string: beyond it, an eighth of the text.
  static constexpr std::size_t kTypingRoom = 64 * 1024;

  TextBuffer();

  // --- reading ----------------------------------------------------------------
  std::string_view text() const { return text_; }
  std::size_t size() const { return text_.size(); }
  // Changes with every edit of the text and every change of its saved copy.
  std::uint64_t revision() const { return revision_; }
  // Lines in bytes and characters (one row each: rows are the view's).
  const LineIndex& lines() const { return lines_; }
  const TextStats& stats() const { return stats_; }
  // The text differs from its saved copy. Typing a change back makes it
  // clean again.
  bool is_dirty() const;
  // Whether `text` is the saved copy (what the file held when last read or
  // written), by size and a 128-bit hash.
  bool is_saved_text(std::string_view text) const;

  CaretPosition position_of(CharIndex index) const;
  // Conversions, clamped to the text; a byte inside a character counts as
  // that character's start.
  ByteOffset byte_of(CharIndex index) const;
  CharIndex char_of(ByteOffset offset) const;

  // The edits made after `revision`, oldest first (empty when the text did
  // not change). Nothing when the record no longer reaches back that far:
  // the caller reads the whole text again.
  std::optional<std::span<const TextChange>> changes_since(std::uint64_t revision) const;
  // One edit that covers all of `changes` made in order: bytes outside it
  // are the same before and after. Empty changes give an empty edit.
  static TextChange covering(std::span<const TextChange> changes);

  // The text as shared pieces, kept up to date edit by edit and put into
  // `latest` after each one (see LatestText), from now on; nothing is kept
  // until this is called. The piece an edit touches is made anew (a few
  // dozen kilobytes), never the whole text.
  void keep_pieces_in(LatestText* latest);
  // The text as pieces; absent unless keep_pieces_in was called.
  const std::shared_ptr<const TextPieces>& pieces() const { return pieces_; }

  // --- editing ----------------------------------------------------------------
  // Replaces `removed` bytes at `pos` (clamped to the text, moved back to
  // character starts) with `inserted`, which must be valid UTF-8.
  void replace(ByteOffset pos, std::size_t removed, std::string_view inserted, const EditNote& note);
  // Makes the text `new_text` as one undo step, storing only the part that
  // differs. `before` is the selection at the time; `after` is restored by
  // redo (by default `before`, moved along with the edit). Returns the edit,
  // or nothing when the texts are the same.
  std::optional<TextChange> replace_all(std::string new_text, ByteSelection before,
                                        std::optional<ByteSelection> after, double time);
  // Makes every piece of `batch` (offsets in today's text) as one undo step
  // that stores only the pieces. Pieces out of order, outside the text or
  // splitting a character are left out. Returns one edit covering them all,
  // or nothing when no piece was left.
  std::optional<TextChange> replace_each(EditBatch batch, ByteSelection before, std::optional<ByteSelection> after,
                                         double time);
  // A new document: the text, a fresh history, and the saved copy (the text
  // itself, or what the file holds).
  void load(std::string text);
  void load(std::string text, std::string_view saved);
  // The text was written to the file: it is the saved copy now.
  void mark_saved();
  // The file holds `saved` (another program wrote it).
  void set_saved(std::string_view saved);

  // Undo and redo: the selection to show afterwards, or nothing when there
  // is no step to take.
  std::optional<ByteSelection> undo();
  std::optional<ByteSelection> redo();
  bool can_undo() const { return history_.can_undo(); }
  bool can_redo() const { return history_.can_redo(); }
  // The next edit starts a new undo step (the caret moved, focus changed…).
  void seal_undo() { history_.seal(); }

 private:
  // The one place where the text changes.
  void apply(std::size_t pos, std::size_t removed, std::string_view inserted);
  // Makes the pieces at once, reading their new bytes from `inserted` in
  // turn; appends the bytes they take out to `removed` when given.
  TextChange splice(std::span<const EditBatch::Piece> pieces, std::string_view inserted, std::string* removed);
  // Whether the text holds `expected`'s bytes, in turn, where the pieces
  // take bytes out.
  bool holds(std::span<const EditBatch::Piece> pieces, std::string_view expected) const;
  // Counts, line index, dirty range and record after the text changed by
  // `change`; [lo, hi) was the word window around it before.
  void changed(TextChange change, std::size_t lo, std::size_t hi, std::size_t words_before);
  enum class Direction { Back, Forward };
  std::optional<ByteSelection> step(Direction direction);
  bool batch_step(const UndoStep& step, Direction direction);
  void count_lines();
  std::pair<std::size_t, std::size_t> word_window(std::size_t from, std::size_t to) const;
  void take_saved(std::string_view saved);
  enum class SavedIs { TheText, Given };
  void load_text(std::string text, std::string_view saved, SavedIs which);
  void publish_pieces();
  void make_room_for_typing();

  std::string text_;
  LatestText* latest_ = nullptr;
  std::shared_ptr<const TextPieces> pieces_;
  LineIndex lines_;
  UndoHistory history_;
  TextStats stats_;
  std::uint64_t revision_ = 0;

  // The record of edits: log_[i] was made at revision log_revision_[i];
  // edits up to revision log_floor_ are forgotten.
  std::vector<TextChange> log_;
  std::vector<std::uint64_t> log_revision_;
  std::uint64_t log_floor_ = 0;

  // The saved copy: its size, a hash of the whole, and a hash of each
  // stretch of kSavedChunk bytes.
  struct SavedShape {
    std::size_t size = 0;
    std::uint64_t whole_low = 0, whole_high = 0;
    std::vector<std::uint64_t> chunks;
  };
  SavedShape saved_;
  // Where the text may differ from the saved copy, in today's offsets:
  // [touched_begin_, touched_end_). The bytes before it are the saved
  // copy's first bytes and the bytes after it its last ones, so when the
  // sizes agree, an empty range means the text is the saved copy. is_dirty
  // narrows it to the stretches that really differ.
  mutable std::size_t touched_begin_ = 0, touched_end_ = 0;
  mutable std::uint64_t dirty_revision_ = UINT64_MAX;  // the revision dirty_ was worked out at
  mutable bool dirty_ = false;
};

}  // namespace tl::editor
