/*
 * Checks a text held in pieces against a std::string given the same edits, so the string serves as
 * the model for both content and size. One test runs single edits at the edges, one compares a
 * copy with the edited original, and one applies a long random sequence and then bounds the number
 * of pieces.
 */
#include "document/text_pieces.h"

#include <gtest/gtest.h>

#include <random>

namespace tl::test {
namespace {

constexpr std::size_t kPiece = TextPieces::kPieceBytes;

// The letters repeat every 26 bytes, so bytes lost or moved show up in a comparison unless the
// shift is a multiple of 26.
std::string pattern(std::size_t size) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>('a' + i % 26);
  return out;
}

struct Edit {
  const char* name;
  std::size_t size, pos, removed;
  std::string inserted;
};

TEST(TextPieces, EveryEditLeavesTheTextAStringWouldHold) {
  const Edit cases[] = {
      {"typing into an empty text", 0, 0, 0, "a"},
      {"typing at the start", 3 * kPiece, 0, 0, "x"},
      {"typing at the end", 3 * kPiece, 3 * kPiece, 0, "fim"},
      {"typing on a piece's edge", 3 * kPiece, kPiece, 0, "borda"},
      {"removing across three pieces", 5 * kPiece, kPiece / 2, 3 * kPiece, ""},
      {"removing everything", 4 * kPiece, 0, 4 * kPiece, ""},
      {"pasting ten pieces' worth", kPiece, 10, 0, pattern(10 * kPiece)},
      {"replacing past the end (clamped)", 100, 90, 1000, "z"},
      {"a position past the end (clamped)", 100, 5000, 0, "z"},
  };
  for (const Edit& c : cases) {
    std::string text = pattern(c.size);
    TextPieces pieces(text);
    pieces.replace(c.pos, c.removed, c.inserted);
    // std::string::replace throws when the position is past the end, so the model clamps first:
    // 5000 in 100 bytes becomes 100, an append.
    const std::size_t pos = std::min(c.pos, text.size());
    text.replace(pos, std::min(c.removed, text.size() - pos), c.inserted);
    EXPECT_EQ(pieces.joined(), text) << c.name;
    EXPECT_EQ(pieces.size(), text.size()) << c.name;
    for (const auto& piece : pieces.pieces()) {
      EXPECT_FALSE(piece->empty()) << c.name;
      EXPECT_LE(piece->size(), 2 * kPiece) << c.name;
    }
  }
}

// A copy taken before an edit keeps the text as it was, and shares every
// piece the edit did not touch.
TEST(TextPieces, ACopyIsASnapshotThatSharesTheUntouchedPieces) {
  const std::string text = pattern(40 * kPiece);
  TextPieces pieces(text);
  const TextPieces before = pieces;
  pieces.replace(20 * kPiece + 7, 1, "é");
  EXPECT_EQ(before.joined(), text);
  std::size_t shared = 0;
  // Compares the pointers, not the bytes: pieces with equal content but separate storage do not
  // count as shared.
  for (const auto& a : before.pieces())
    for (const auto& b : pieces.pieces()) shared += a == b;
  EXPECT_GE(shared, before.pieces().size() - 1);
}

// Typing key after key, deleting, pasting: the pieces stay few and whole.
TEST(TextPieces, ALongSessionOfEditsNeverCrumbles) {
  std::mt19937 random(7);
  std::string text = pattern(8 * kPiece);
  TextPieces pieces(text);
  for (int i = 0; i < 20000; ++i) {
    // The + 1 lets an edit land at the very end.
    const std::size_t pos = random() % (text.size() + 1);
    const std::size_t removed = random() % 4 == 0 ? random() % 300 : 0;
    const std::string inserted = random() % 50 == 0 ? pattern(random() % (3 * kPiece)) : std::string(1, 'k');
    pieces.replace(pos, removed, inserted);
    text.replace(pos, std::min(removed, text.size() - pos), inserted);
  }
  EXPECT_EQ(pieces.joined(), text);
  // For a text of 8 * kPiece bytes this allows 34 pieces; the 2 leaves room when the text is
  // short.
  EXPECT_LE(pieces.pieces().size(), 4 * text.size() / kPiece + 2);
}

}  // namespace
}  // namespace tl::test
