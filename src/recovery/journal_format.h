#pragma once
// The bytes of a journal file. A small text header, the exact bytes of the
// unsaved text, and a checksum line (the base):
//
//   tintaleaf journal 2
//   written 1797431520
//   path 21                 ("untitled" instead for a document without a path)
//   /home/ana/notas.md      (exactly that many bytes, then a line feed)
//   text 5
//   Olá!                    (exactly that many bytes, then a line feed)
//   xxh3 0123456789abcdef   (XXH3-64 of every byte before this line)
//
// then any number of edits appended to it, one for each text kept later:
//
//   edit 3 1 2 1797431530   (bytes [3, 3 + 1) of the text so far become the 2
//   ã                        that follow, then a line feed; the time it was kept)
//   xxh3 0123456789abcdef   (XXH3-64 of the edit's bytes before this line,
//                            seeded with the checksum before it)
//
// A text kept with changes in several places has one edit for each, all
// but the last one named "part" instead of "edit": a reader makes parts only
// together with the edit that closes them, so a text read back is always
// one that was kept.
//
// Lengths and the checksum let a reader reject a file cut short by a crash,
// damaged on disk, or not written by us at all. Each edit's checksum is
// chained to the one before it, down to the base's: an edit is read only in
// its place after the very base and edits it was written on, so the text
// read back is the text the writer had. An edit torn by a crash (or anything
// after the last sound edit) is left out: the text before it is still whole.
// Version 1 files are the base alone, and are still read.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/text_pieces.h"
#include "recovery/text_change.h"
#include "recovery/unsaved_text.h"

namespace tl {

// The file in three parts, so that a large text is written from where it
// lies instead of being copied once more. The body's views point into the
// text encoded, which must outlive this.
struct EncodedJournal {
  std::string head;
  std::vector<std::string_view> body;  // the unsaved text itself, piece by piece
  std::string tail;
  std::uint64_t checksum = 0;  // the base's, which the first edit is chained to
  std::string joined() const;
};

// The most edits one journal holds, and the most bytes they take: past
// either the writer writes the whole text anew, and a reader ignores what
// follows (so a file made to hold thousands of tiny edits cannot make a
// recovery take long).
inline constexpr std::size_t kMostJournalEdits = 1024;
inline constexpr std::size_t kMostJournalEditBytes = std::size_t{16} << 20;
// Room for each edit's own lines beside its bytes.
inline constexpr std::size_t kJournalEditLines = 128;

EncodedJournal encode_journal(const UnsavedText& unsaved, std::int64_t written_at);
EncodedJournal encode_journal(const std::optional<std::string>& path, const TextPieces& text, std::int64_t written_at);

// The edits to append to a journal whose last checksum is `chain` for a
// text kept with `changes` (see changes_between; at least one); `chain`
// becomes the last one's checksum.
std::string encode_journal_edits(std::span<const TextChange> changes, std::int64_t written_at, std::uint64_t& chain);
std::string encode_journal_edit(const TextChange& change, std::int64_t written_at, std::uint64_t& chain);

enum class JournalProblem {
  Damaged,       // torn, altered or foreign: not a journal we can trust
  NewerVersion,  // written by a later Tintaleaf: left for it to read
};

using DecodedJournal = std::variant<JournalContents, JournalProblem>;

DecodedJournal decode_journal(std::string_view bytes);
// The same, keeping the text in `bytes`' own memory instead of a copy.
DecodedJournal decode_journal(std::string&& bytes);

}  // namespace tl
