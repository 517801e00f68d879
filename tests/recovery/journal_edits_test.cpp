// The journal as a base and the edits appended to it: the change found
// between two texts' pieces, what a reader makes of edits whole, torn or
// hostile, and the older base-only journals still read.
#include <xxhash.h>

#include <gtest/gtest.h>

#include <random>

#include "recovery/journal_format.h"
#include "recovery/text_change.h"

namespace tl::test {
namespace {

constexpr std::size_t kPiece = TextPieces::kPieceBytes;

// Letters that repeat no pattern, so that an edit's place is its own.
std::string random_text(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string out(size, ' ');
  for (char& c : out) c = static_cast<char>('a' + random() % 26);
  for (std::size_t at = 70; at < size; at += 71) out[at] = '\n';
  return out;
}

std::string applied(std::string text, const std::vector<TextChange>& changes) {
  for (const TextChange& change : changes) text.replace(change.at, change.removed, change.inserted);
  return text;
}

std::size_t bytes_changed(const std::vector<TextChange>& changes) {
  std::size_t bytes = 0;
  for (const TextChange& change : changes) bytes += change.removed + change.inserted.size();
  return bytes;
}

// --- the change between two texts ------------------------------------------

struct ChangeRow {
  const char* name;
  std::size_t size;  // of the text before
  std::size_t at, removed;
  std::string inserted;
};

TEST(TextChange, OnlyTheDifferingPiecesAreComparedAndTheChangeIsTheEdit) {
  const ChangeRow rows[] = {
      {"a key at the start", 5 * kPiece, 0, 0, "#"},
      {"a key at the end", 5 * kPiece, 5 * kPiece, 0, "!"},
      {"a key in the middle", 5 * kPiece, 2 * kPiece + 100, 0, "é"},
      {"a backspace in the middle", 5 * kPiece, 3 * kPiece + 7, 1, ""},
      {"a deletion across two pieces", 5 * kPiece, kPiece - 10, 20, ""},
      {"a paste across three pieces", 6 * kPiece, kPiece - 5, kPiece + 10, "colado\n"},
      {"a piece left small joins its neighbour", 5 * kPiece, kPiece + 8, kPiece - 16, "x"},
      {"a piece grown past twice the size is cut", 5 * kPiece, 2 * kPiece + 3, 0, std::string(2 * kPiece, '-')},
      {"an empty text gains its first bytes", 0, 0, 0, "primeira"},
      {"the whole text goes", 3 * kPiece, 0, 3 * kPiece, ""},
      {"a text of one small piece", 100, 50, 3, "XY"},
  };
  for (const ChangeRow& row : rows) {
    const std::string text = random_text(row.size, 7);
    const TextPieces before(text);
    TextPieces after = before;
    after.replace(row.at, row.removed, row.inserted);
    // Room for the pieces an edit touches and their neighbours, not for the
    // whole text: a change found by comparing every byte would not fit.
    const std::size_t most = row.inserted.size() + row.removed + 4 * kPiece;
    auto changes = changes_between(before, after, most);
    ASSERT_TRUE(changes) << row.name;
    EXPECT_EQ(applied(text, *changes), after.joined()) << row.name;
    EXPECT_LE(bytes_changed(*changes), row.removed + row.inserted.size()) << row.name;
    EXPECT_LE(changes->size(), 1u) << row.name;
  }
}

struct Edit {
  std::size_t at, removed;
  std::string inserted;
};

// Keys in several places between two texts kept: each place is a change of
// its own, and the shared pieces between them are never compared.
TEST(TextChange, EditsInSeveralPlacesAreAChangeEach) {
  struct Row {
    const char* name;
    std::vector<Edit> edits;  // in turn
    std::size_t changes;
  };
  const Row rows[] = {
      {"the start and the end", {{0, 0, "# "}, {20 * kPiece + 2, 0, "fim"}}, 2},
      {"three places, the last first", {{15 * kPiece, 1, "c"}, {8 * kPiece, 0, "b"}, {kPiece, 3, ""}}, 3},
      {"two keys in one piece", {{5 * kPiece + 10, 0, "a"}, {5 * kPiece + 40, 0, "b"}}, 1},
      {"a key, then its undo elsewhere's", {{3 * kPiece, 0, "x"}, {12 * kPiece, 0, "y"}, {3 * kPiece, 1, ""}}, 1},
  };
  for (const Row& row : rows) {
    const std::string text = random_text(20 * kPiece, 11);
    const TextPieces before(text);
    TextPieces after = before;
    for (const Edit& edit : row.edits) after.replace(edit.at, edit.removed, edit.inserted);
    // Room for the pieces around each place, far less than the text between them.
    auto changes = changes_between(before, after, row.edits.size() * 3 * kPiece);
    ASSERT_TRUE(changes) << row.name;
    EXPECT_EQ(applied(text, *changes), after.joined()) << row.name;
    EXPECT_EQ(changes->size(), row.changes) << row.name;
  }
}

TEST(TextChange, TheSameTextIsNoChange) {
  const TextPieces text(random_text(4 * kPiece, 3));
  auto changes = changes_between(text, text, 0);
  ASSERT_TRUE(changes);
  EXPECT_TRUE(changes->empty());
  // Pieces made anew with the same bytes (an edit undone) are no change either.
  TextPieces undone = text;
  undone.replace(kPiece + 5, 0, "x");
  undone.replace(kPiece + 5, 1, "");
  changes = changes_between(text, undone, 4 * kPiece);
  ASSERT_TRUE(changes);
  EXPECT_TRUE(changes->empty());
}

TEST(TextChange, AChangeLargerThanTheRoomIsLeftToAWholeWrite) {
  const TextPieces before(random_text(8 * kPiece, 5));
  TextPieces after = before;
  after.replace(0, 8 * kPiece, random_text(8 * kPiece, 6));
  EXPECT_FALSE(changes_between(before, after, 2 * kPiece));
}

// --- a journal's edits, read back ------------------------------------------

// A journal built as the writer builds it: a base, then an edit per text.
struct Built {
  std::string bytes;
  std::uint64_t chain = 0;
  std::vector<std::size_t> ends;  // where the base and each edit end
  void add(const TextChange& change, std::int64_t written) {
    bytes += encode_journal_edit(change, written, chain);
    ends.push_back(bytes.size());
  }
  void add(const std::vector<TextChange>& changes, std::int64_t written) {
    if (!changes.empty()) bytes += encode_journal_edits(changes, written, chain);
    ends.push_back(bytes.size());
  }
};

Built built(const std::optional<std::string>& path, const std::string& text, std::int64_t written = 100) {
  const TextPieces pieces(text);  // the encoded base's body points into it
  EncodedJournal base = encode_journal(path, pieces, written);
  Built out{base.joined(), base.checksum, {}};
  out.ends.push_back(out.bytes.size());
  return out;
}

// What a start would offer: the text, or "(damaged)".
std::string text_read(std::string_view bytes) {
  DecodedJournal d = decode_journal(bytes);
  return std::holds_alternative<JournalContents>(d) ? std::get<JournalContents>(d).unsaved.text : "(damaged)";
}

TEST(JournalEdits, RandomEditScriptsComeBackAsTheTextAfterEachEdit) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    const std::string first = random_text(random() % (5 * kPiece), seed);
    TextPieces text(first);
    Built journal = built("/home/ana/notas.md", first);
    for (int step = 0; step < 25; ++step) {
      const TextPieces before = text;
      const int edits = 1 + static_cast<int>(random() % 4);  // a snapshot can hold several keys
      for (int k = 0; k < edits; ++k) {
        const std::size_t at = text.size() ? random() % (text.size() + 1) : 0;
        const std::size_t removed = random() % 5 == 0 ? random() % (2 * kPiece) : random() % 3;
        const std::string inserted = random() % 7 == 0 ? random_text(random() % (3 * kPiece), seed + step) : "ab";
        text.replace(at, removed, inserted);
      }
      auto changes = changes_between(before, text, SIZE_MAX);
      ASSERT_TRUE(changes);
      journal.add(*changes, 200 + step);
      DecodedJournal d = decode_journal(journal.bytes);
      ASSERT_TRUE(std::holds_alternative<JournalContents>(d)) << "seed " << seed << " step " << step;
      const JournalContents& c = std::get<JournalContents>(d);
      ASSERT_EQ(c.unsaved.text, text.joined()) << "seed " << seed << " step " << step;
      EXPECT_EQ(c.unsaved.path, "/home/ana/notas.md");
      EXPECT_EQ(c.written_at, 200 + step);
    }
    // Read from memory it owns, the way a claimed journal is read.
    std::string owned = journal.bytes;
    DecodedJournal d = decode_journal(std::move(owned));
    ASSERT_TRUE(std::holds_alternative<JournalContents>(d));
    EXPECT_EQ(std::get<JournalContents>(d).unsaved.text, text.joined());
  }
}

TEST(JournalEdits, AnEditTornAtAnyByteLeavesTheTextBeforeIt) {
  const std::string first = "# Notas\n\nOlá, mundo.\n";
  Built journal = built(std::nullopt, first, 100);
  journal.add({9, 0, "Primeira: "}, 110);
  const std::string after_first = "# Notas\n\nPrimeira: Olá, mundo.\n";
  journal.add({first.size() + 10, 0, "fim 🌿\n"}, 120);
  const std::string after_second = after_first + "fim 🌿\n";
  ASSERT_EQ(text_read(journal.bytes), after_second);
  for (std::size_t size = journal.ends[1]; size < journal.ends[2]; ++size) {
    const std::string_view cut = std::string_view(journal.bytes).substr(0, size);
    DecodedJournal d = decode_journal(cut);
    ASSERT_TRUE(std::holds_alternative<JournalContents>(d)) << "cut at " << size;
    EXPECT_EQ(std::get<JournalContents>(d).unsaved.text, after_first) << "cut at " << size;
    EXPECT_EQ(std::get<JournalContents>(d).written_at, 110) << "cut at " << size;
  }
  for (std::size_t size = journal.ends[0]; size < journal.ends[1]; ++size)
    EXPECT_EQ(text_read(std::string_view(journal.bytes).substr(0, size)), first) << "cut at " << size;
  // The base itself is all or nothing.
  for (std::size_t size = 0; size < journal.ends[0]; ++size)
    EXPECT_EQ(text_read(std::string_view(journal.bytes).substr(0, size)), "(damaged)") << "cut at " << size;
}

// The parts of a text kept with changes in several places are made together
// with the edit that closes them, or not at all.
TEST(JournalEdits, ATextChangedInSeveralPlacesComesBackWholeOrNotAtAll) {
  Built journal = built(std::nullopt, "um dois três\n", 100);
  journal.add({0, 0, "# "}, 110);
  const std::string before = "# um dois três\n";
  journal.add(std::vector<TextChange>{{2, 2, "UM"}, {5, 4, "DOIS"}, {before.size(), 0, "fim\n"}}, 120);
  const std::string after = "# UM DOIS três\nfim\n";
  ASSERT_EQ(text_read(journal.bytes), after);
  DecodedJournal d = decode_journal(journal.bytes);
  EXPECT_EQ(std::get<JournalContents>(d).written_at, 120);
  for (std::size_t size = journal.ends[1]; size < journal.ends[2]; ++size)
    EXPECT_EQ(text_read(std::string_view(journal.bytes).substr(0, size)), before) << "cut at " << size;
  // A part alone, its edit replaced by garbage, is no text that was kept.
  std::string no_close = journal.bytes.substr(0, journal.bytes.rfind("edit ")) + "lixo\n";
  EXPECT_EQ(text_read(no_close), before);
}

TEST(JournalEdits, AnyChangedBitInAnEditDropsItAndWhatFollows) {
  Built journal = built(std::nullopt, "abc", 100);
  journal.add({3, 0, "d"}, 110);
  journal.add({4, 0, "e"}, 120);
  for (std::size_t at = journal.ends[0]; at < journal.ends[1]; ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string damaged = journal.bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
      EXPECT_EQ(text_read(damaged), "abc") << "byte " << at << " bit " << bit;
    }
  }
}

struct HostileRow {
  const char* name;
  std::string bytes;
  std::string expected;  // the text offered, or "(damaged)"
};

TEST(JournalEdits, HostileEditsGiveTheLastSoundTextOrNothing) {
  const std::string base_text = "texto base\n";
  const Built base = built("/n.md", base_text);
  auto with = [&](std::initializer_list<TextChange> changes) {
    Built b = base;
    for (const TextChange& c : changes) b.add(c, 300);
    return b.bytes;
  };
  Built other = built("/n.md", "outra base, de outro tamanho\n");
  other.add({0, 0, "X"}, 300);
  const std::string others_edit = other.bytes.substr(other.ends[0]);
  std::string too_many = base.bytes;
  std::uint64_t chain = base.chain;
  for (std::size_t i = 0; i < kMostJournalEdits + 50; ++i) too_many += encode_journal_edit({0, 0, "+"}, 300, chain);

  const HostileRow rows[] = {
      {"an edit claiming a huge length", base.bytes + "edit 0 0 18446744073709551615 300\nabc\n", base_text},
      {"an edit's length past the 64-bit range", base.bytes + "edit 0 0 99999999999999999999 300\n", base_text},
      {"an edit at an offset past the end", with({{base_text.size() + 1, 0, "x"}}), base_text},
      {"an edit removing past the end", with({{4, base_text.size(), ""}}), base_text},
      {"a sound edit, then one past the end", with({{0, 0, "A"}, {999, 0, "x"}}), "A" + base_text},
      {"another journal's edit (another base)", base.bytes + others_edit, base_text},
      {"garbage after the base", base.bytes + std::string("\x00\xff garbage\n", 11), base_text},
      {"an edit without its checksum line", base.bytes + "edit 0 0 1 300\nx\n", base_text},
      {"an edit with a number with a leading zero", base.bytes + "edit 00 0 1 300\nx\nxxh3 0000000000000000\n",
       base_text},
      {"an edit that leaves the text not UTF-8", with({{0, 0, "\xc3"}}), "(damaged)"},
      {"more edits than a writer ever appends", too_many, std::string(kMostJournalEdits, '+') + base_text},
      {"edits after a base cut short", base.bytes.substr(0, base.ends[0] - 3) + "\nedit 0 0 1 300\nx\n",
       "(damaged)"},
  };
  for (const HostileRow& row : rows) EXPECT_EQ(text_read(row.bytes), row.expected) << row.name;
}

// --- journals written before edits were appended ---------------------------

// A journal as the editor wrote it before: the base alone, version 1.
std::string old_journal(const std::optional<std::string>& path, const std::string& text, std::int64_t written) {
  std::string head = "tintaleaf journal 1\nwritten " + std::to_string(written) + "\n";
  head += path ? "path " + std::to_string(path->size()) + "\n" + *path + "\n" : std::string("untitled\n");
  head += "text " + std::to_string(text.size()) + "\n";
  const std::string signed_part = head + text + "\n";
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx",
                static_cast<unsigned long long>(XXH3_64bits(signed_part.data(), signed_part.size())));
  return signed_part + "xxh3 " + digits + "\n";
}

TEST(JournalEdits, AnOlderJournalIsStillRead) {
  const std::string old = old_journal("/home/ana/notas.md", "Olá\nmundo\n", 1797431520);
  DecodedJournal d = decode_journal(old);
  ASSERT_TRUE(std::holds_alternative<JournalContents>(d));
  EXPECT_EQ(std::get<JournalContents>(d),
            (JournalContents{UnsavedText{"/home/ana/notas.md", "Olá\nmundo\n"}, 1797431520}));
  EXPECT_EQ(text_read(old_journal(std::nullopt, "", 1)), "");
  // It never had edits: anything after it is a file we did not write.
  EXPECT_EQ(text_read(old + "edit 0 0 1 1\nx\nxxh3 0000000000000000\n"), "(damaged)");
  for (std::size_t size = 0; size < old.size(); ++size)
    EXPECT_EQ(text_read(std::string_view(old).substr(0, size)), "(damaged)") << "cut at " << size;
}

TEST(JournalEdits, TheWriterWritesTheNewVersion) {
  EXPECT_EQ(encode_journal(UnsavedText{std::nullopt, "x"}, 1).joined().substr(0, 20), "tintaleaf journal 2\n");
}

}  // namespace
}  // namespace tl::test
