/*
 * Checks the journal's byte format in memory, without files or locks: encode_journal() makes the
 * bytes and decode_journal() gives back either the contents or a problem. Sound journals must
 * return exactly, while cut, altered or malformed ones must be refused. A newer version is told
 * apart from damage, and bytes behind a whole base do not spoil it.
 */
#include "recovery/journal_format.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

// The fixed default time lets the header test compare whole lines.
JournalContents contents(std::optional<std::string> path, std::string text, std::int64_t written = 1797431520) {
  return JournalContents{UnsavedText{std::move(path), std::move(text)}, written};
}

std::string encoded(const JournalContents& c) { return encode_journal(c.unsaved, c.written_at).joined(); }

// False for damage and for a newer version alike; tests that care which one it is look at the
// JournalProblem.
bool decodes(std::string_view bytes) { return std::holds_alternative<JournalContents>(decode_journal(bytes)); }

struct RoundTrip {
  const char* name;
  JournalContents value;
};

TEST(JournalFormat, EveryTextAndPathComesBackExactly) {
  // The rows aim at what a reader going by lines or NUL bytes would get wrong. Path and text are
  // preceded by their byte counts, so a line feed, or a line that looks like "xxh3 ...", is plain
  // content. The text with a NUL is built with its length, 5, because the literal alone would end
  // at the NUL.
  const RoundTrip cases[] = {
      {"untitled, empty", contents(std::nullopt, "")},
      {"path and text", contents("/home/ana/notas.md", "# Título\n\nOlá, coração 🌿\n")},
      {"path that is not UTF-8", contents(std::string("/home/ana/caf\xe9.md"), "texto")},
      {"path with a line feed", contents("/tmp/a\nb.md", "x")},
      {"text that looks like the header", contents("/p", "text 3\nabc\nxxh3 0000000000000000\n")},
      {"text with NUL and CR bytes", contents(std::nullopt, std::string("a\0b\r\n", 5))},
      {"text without a final line feed", contents(std::nullopt, "sem fim")},
      {"time zero", contents(std::nullopt, "t", 0)},
      {"large text", contents(std::nullopt, std::string(1 << 20, 'x') + "é")},
  };
  for (const RoundTrip& c : cases) {
    DecodedJournal decoded = decode_journal(encoded(c.value));
    ASSERT_TRUE(std::holds_alternative<JournalContents>(decoded)) << c.name;
    EXPECT_EQ(std::get<JournalContents>(decoded), c.value) << c.name;
  }
}

TEST(JournalFormat, TheHeaderIsReadableText) {
  // "path 5" counts the bytes of "/a.md". The comparison stops after "xxh3 ", so the checksum's
  // value is not pinned down here.
  const std::string with_path = "tintaleaf journal 2\nwritten 1797431520\npath 5\n/a.md\ntext 2\nhi\nxxh3 ";
  // An empty text still gets its closing line feed, hence the blank line before "xxh3".
  const std::string untitled = "tintaleaf journal 2\nwritten 1797431520\nuntitled\ntext 0\n\nxxh3 ";
  EXPECT_EQ(encoded(contents("/a.md", "hi")).substr(0, with_path.size()), with_path);
  EXPECT_EQ(encoded(contents(std::nullopt, "")).substr(0, untitled.size()), untitled);
}

// A crash during a write that was not atomic, or a disk that lost the end.
TEST(JournalFormat, AFileCutShortAnywhereIsRejected) {
  const std::string whole = encoded(contents("/home/ana/notas.md", "Olá\nmundo"));
  // Stops one short of the full size, so losing just the final line feed is refused as well.
  for (std::size_t size = 0; size < whole.size(); ++size)
    EXPECT_FALSE(decodes(std::string_view(whole).substr(0, size))) << "cut at " << size;
}

TEST(JournalFormat, AnyChangedBitIsRejected) {
  const std::string whole = encoded(contents("/n.md", "abc é"));
  for (std::size_t at = 0; at < whole.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string damaged = whole;
      // Flips one bit at a time in every byte, the checksum line included. Flipping the lowest bit
      // of the version's '2' gives '3', which reads as a newer version: refused too, though not as
      // damage.
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
      EXPECT_FALSE(decodes(damaged)) << "byte " << at << " bit " << bit;
    }
  }
}

TEST(JournalFormat, ForeignAndMalformedFilesAreDamaged) {
  const std::string good = encoded(contents("/n.md", "abc"));
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The rows made with encoded() carry a checksum that fits their bytes, so it is the decoder's
  // check of the path or text itself that must refuse them.
  const Case cases[] = {
      {"empty file", ""},
      {"some other text", "# Notas\n\nIsto não é um diário.\n"},
      {"a number with a leading zero", "tintaleaf journal 01\n"},
      {"a signed number", "tintaleaf journal +1\n"},
      {"an empty path", encoded(contents("", "abc"))},
      {"a path with a NUL byte", encoded(contents(std::string("/a\0b", 4), "abc"))},
      {"a text that is not UTF-8", encoded(contents("/n.md", "caf\xe9"))},
      {"a time past the 64-bit range", "tintaleaf journal 1\nwritten 99999999999999999999\nuntitled\n"},
  };
  for (const Case& c : cases) {
    DecodedJournal decoded = decode_journal(c.bytes);
    ASSERT_TRUE(std::holds_alternative<JournalProblem>(decoded)) << c.name;
    EXPECT_EQ(std::get<JournalProblem>(decoded), JournalProblem::Damaged) << c.name;
  }
}

// What follows a whole base is read as edits, and what is not one is left
// out: the base is still the text.
TEST(JournalFormat, BytesAfterTheBaseLeaveTheBase) {
  const std::string good = encoded(contents("/n.md", "abc"));
  // A stray line feed and a complete second journal: neither is an edit, so "abc" stands in both
  // cases.
  for (const std::string& bytes : {good + "\n", good + good}) {
    DecodedJournal decoded = decode_journal(bytes);
    ASSERT_TRUE(std::holds_alternative<JournalContents>(decoded));
    EXPECT_EQ(std::get<JournalContents>(decoded).unsaved.text, "abc");
  }
}

// A later Tintaleaf's journal is left alone for it, not set aside as damaged.
TEST(JournalFormat, ANewerVersionIsToldApart) {
  std::string newer = encoded(contents("/n.md", "abc"));
  // The first line is exactly 20 bytes with its line feed. The checksum is left as it was for
  // version 2, so the version has to be settled before a mismatch could count as damage.
  newer.replace(0, 20, "tintaleaf journal 3\n");
  DecodedJournal decoded = decode_journal(newer);
  ASSERT_TRUE(std::holds_alternative<JournalProblem>(decoded));
  EXPECT_EQ(std::get<JournalProblem>(decoded), JournalProblem::NewerVersion);
}

}  // namespace
}  // namespace tl::test
