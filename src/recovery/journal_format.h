#pragma once
// The bytes of a journal file. A small text header, the exact bytes of the
// unsaved text, and a checksum line:
//
//   tintaleaf journal 1
//   written 1797431520
//   path 21                 ("untitled" instead for a document without a path)
//   /home/ana/notas.md      (exactly that many bytes, then a line feed)
//   text 5
//   Olá!                    (exactly that many bytes, then a line feed)
//   xxh3 0123456789abcdef   (XXH3-64 of every byte before this line)
//
// Lengths and the checksum let a reader reject a file cut short by a crash,
// damaged on disk, or not written by us at all.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/text_pieces.h"
#include "recovery/unsaved_text.h"

namespace tl {

// The file in three parts, so that a large text is written from where it
// lies instead of being copied once more. The body's views point into the
// text encoded, which must outlive this.
struct EncodedJournal {
  std::string head;
  std::vector<std::string_view> body;  // the unsaved text itself, piece by piece
  std::string tail;
  std::string joined() const;
};

EncodedJournal encode_journal(const UnsavedText& unsaved, std::int64_t written_at);
EncodedJournal encode_journal(const std::optional<std::string>& path, const TextPieces& text, std::int64_t written_at);

enum class JournalProblem {
  Damaged,       // torn, altered or foreign: not a journal we can trust
  NewerVersion,  // written by a later Tintaleaf: left for it to read
};

using DecodedJournal = std::variant<JournalContents, JournalProblem>;

DecodedJournal decode_journal(std::string_view bytes);
// The same, keeping the text in `bytes`' own memory instead of a copy.
DecodedJournal decode_journal(std::string&& bytes);

}  // namespace tl
