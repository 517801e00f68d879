#include "text/text_buffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "document/utf8.h"
#include "text/char_steps.h"

namespace tl::test {
namespace {

using namespace tl::editor;

ByteSelection caret(std::size_t p) { return {ByteOffset{p}, ByteOffset{p}}; }
EditNote typed(std::size_t at, std::size_t to, double time = 0) { return {caret(at), caret(to), EditKind::Other, time}; }

// Everything the buffer keeps up to date, worked out again from the text.
void expect_consistent(const TextBuffer& buffer, const std::string& model, const std::string& saved) {
  ASSERT_EQ(buffer.text(), model);
  EXPECT_EQ(buffer.stats(), stats(model));
  EXPECT_EQ(buffer.is_dirty(), model != saved);
  EXPECT_EQ(buffer.lines().byte_count(), model.size());
  EXPECT_EQ(buffer.lines().char_count(), utf8::char_count(model));
}

// Pieces that make words, lines and multi-byte characters meet and part.
const std::vector<std::string> kPieces = {"a", "bc", " ", "\n", "é", "ção", "\u00A0", "\r\n", "🌿", "x y", "", "\t"};

std::string random_piece(std::mt19937& rng) {
  std::string s;
  const int n = std::uniform_int_distribution<int>(0, 3)(rng);
  for (int i = 0; i < n; ++i) s += kPieces[std::uniform_int_distribution<std::size_t>(0, kPieces.size() - 1)(rng)];
  return s;
}

std::size_t random_boundary(const std::string& text, std::mt19937& rng) {
  const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(rng);
  return floor_boundary(text, at);
}

// Random edits, undos, redos, saves and whole-text replacements, checked
// after every step against a plain string and its undo stack.
TEST(TextBufferTest, RandomEditsMatchAStringModel) {
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    TextBuffer buffer;
    // Odd seeds also keep the text as pieces for another thread (the
    // journal's), which must follow every kind of edit.
    LatestText latest;
    if (seed % 2) buffer.keep_pieces_in(&latest);
    std::string model, saved;
    if (seed > 20) {
      // Several stretches of the saved copy's hashes, edited here and there.
      for (int i = 0; model.size() < 3 * TextBuffer::kSavedChunk; ++i) model += kPieces[i % kPieces.size()];
      saved = model;
      buffer.load(model);
    }
    std::vector<std::string> undo_stack, redo_stack;  // texts before each step
    for (int step = 0; step < 400; ++step) {
      const int what = std::uniform_int_distribution<int>(0, 99)(rng);
      if (what < 60) {
        std::size_t pos = random_boundary(model, rng);
        std::size_t end = std::min(model.size(), pos + std::uniform_int_distribution<std::size_t>(0, 6)(rng));
        end = floor_boundary(model, end);
        std::string with = random_piece(rng);
        if (end == pos && with.empty()) continue;
        buffer.seal_undo();  // every edit its own step, so the model's stack matches
        buffer.replace(ByteOffset{pos}, end - pos, with, typed(pos, pos + with.size()));
        undo_stack.push_back(model);
        redo_stack.clear();
        model.replace(pos, end - pos, with);
      } else if (what < 72) {
        const bool had = !undo_stack.empty();
        EXPECT_EQ(buffer.undo().has_value(), had);
        if (had) {
          redo_stack.push_back(model);
          model = undo_stack.back();
          undo_stack.pop_back();
        }
      } else if (what < 82) {
        const bool had = !redo_stack.empty();
        EXPECT_EQ(buffer.redo().has_value(), had);
        if (had) {
          undo_stack.push_back(model);
          model = redo_stack.back();
          redo_stack.pop_back();
        }
      } else if (what < 88) {
        buffer.mark_saved();
        saved = model;
      } else if (what < 92) {
        // A batch of pieces at random places, as "replace all" makes them.
        EditBatch batch;
        std::string next;
        std::size_t kept = 0;
        for (int i = std::uniform_int_distribution<int>(1, 4)(rng); i > 0; --i) {
          const std::size_t pos = std::max(kept, random_boundary(model, rng));
          const std::size_t end = floor_boundary(model, std::min(model.size(), pos + std::uniform_int_distribution<std::size_t>(0, 4)(rng)));
          if (end < pos) continue;
          const std::string with = random_piece(rng);
          if (end == pos && with.empty()) continue;
          batch.pieces.push_back({pos, end - pos, with.size()});
          batch.inserted += with;
          next += model.substr(kept, pos - kept) + with;
          kept = end;
        }
        next += model.substr(kept);
        const bool made = buffer.replace_each(batch, caret(0), std::nullopt, 0).has_value();
        EXPECT_EQ(made, !batch.pieces.empty());
        if (made) {
          undo_stack.push_back(model);
          redo_stack.clear();
          model = next;
        }
      } else if (what < 96) {
        std::string next = model;
        const std::size_t pos = random_boundary(next, rng);
        next.insert(pos, random_piece(rng));
        if (next != model) {
          buffer.replace_all(next, caret(0), std::nullopt, 0);
          undo_stack.push_back(model);
          redo_stack.clear();
          model = next;
        }
      } else if (seed <= 20) {
        model = random_piece(rng);
        saved = model;
        buffer.load(model);
        undo_stack.clear();
        redo_stack.clear();
      }
      expect_consistent(buffer, model, saved);
      if (seed % 2) {
        ASSERT_TRUE(buffer.pieces());
        EXPECT_EQ(buffer.pieces()->joined(), model);
        EXPECT_EQ(latest.get().text, buffer.pieces());
      }
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

// A consumer that remembers a revision can rebuild what changed from the
// edits since then: the covering edit, applied to the old text, gives the new.
TEST(TextBufferTest, ChangesSinceARevisionCoverWhatChanged) {
  std::mt19937 rng(7);
  TextBuffer buffer;
  buffer.load("uma linha\noutra linha\n");
  for (int round = 0; round < 200; ++round) {
    const std::uint64_t seen = buffer.revision();
    const std::string before(buffer.text());
    const int edits = std::uniform_int_distribution<int>(0, 5)(rng);
    for (int i = 0; i < edits; ++i) {
      const std::string now(buffer.text());
      const std::size_t pos = random_boundary(now, rng);
      const std::size_t end = floor_boundary(now, std::min(now.size(), pos + 3));
      buffer.replace(ByteOffset{pos}, end - pos, random_piece(rng), typed(pos, pos));
    }
    auto changes = buffer.changes_since(seen);
    ASSERT_TRUE(changes.has_value());
    const TextChange c = TextBuffer::covering(*changes);
    const std::string after(buffer.text());
    ASSERT_LE(c.pos + c.removed, before.size());
    ASSERT_LE(c.pos + c.inserted, after.size());
    std::string rebuilt = before;
    rebuilt.replace(c.pos, c.removed, after.substr(c.pos, c.inserted));
    ASSERT_EQ(rebuilt, after) << "round " << round;
  }
  // A saved copy is a new revision but no edit of the text.
  const std::uint64_t seen = buffer.revision();
  buffer.mark_saved();
  ASSERT_TRUE(buffer.changes_since(seen).has_value());
  EXPECT_TRUE(buffer.changes_since(seen)->empty());
}

TEST(TextBufferTest, AConsumerTooFarBehindReadsEverythingAgain) {
  TextBuffer buffer;
  const std::uint64_t seen = buffer.revision();
  for (int i = 0; i < 20000; ++i) buffer.replace(ByteOffset{buffer.size()}, 0, "x", typed(0, 0));
  EXPECT_FALSE(buffer.changes_since(seen).has_value());
  EXPECT_TRUE(buffer.changes_since(buffer.revision() - 10).has_value());
  EXPECT_FALSE(buffer.changes_since(buffer.revision() + 1).has_value());
}

// Two edits far apart, in different stretches of the saved hashes, and the
// text typed back one edit at a time.
TEST(TextBufferTest, EditsFarApartAreCleanOnlyWhenBothAreTakenBack) {
  TextBuffer buffer;
  const std::string text(5 * TextBuffer::kSavedChunk, 'a');
  buffer.load(text);
  buffer.replace(ByteOffset{10}, 1, "b", typed(10, 11));
  buffer.replace(ByteOffset{text.size() - 10}, 1, "c", typed(0, 0));
  EXPECT_TRUE(buffer.is_dirty());
  buffer.replace(ByteOffset{10}, 1, "a", typed(10, 11));
  EXPECT_TRUE(buffer.is_dirty());
  buffer.replace(ByteOffset{text.size() - 10}, 1, "a", typed(0, 0));
  EXPECT_FALSE(buffer.is_dirty());
  // A byte inserted at the start and one removed at the end: the same size,
  // every stretch shifted.
  buffer.replace(ByteOffset{0}, 0, "a", typed(0, 1));
  buffer.replace(ByteOffset{buffer.size() - 1}, 1, "", typed(0, 0));
  EXPECT_FALSE(buffer.is_dirty()) << "all 'a': the shifted text is the same";
  buffer.replace(ByteOffset{0}, 0, "x", typed(0, 1));
  buffer.replace(ByteOffset{buffer.size() - 1}, 1, "", typed(0, 0));
  EXPECT_TRUE(buffer.is_dirty());
  EXPECT_TRUE(buffer.is_saved_text(text));
  EXPECT_FALSE(buffer.is_saved_text(buffer.text()));
}

// Positions past the end, lengths past the end and offsets inside a
// character are taken in: nothing outside the text is touched.
TEST(TextBufferTest, OutOfRangeEditsAreClamped) {
  TextBuffer buffer;
  buffer.load("ação");
  buffer.replace(ByteOffset{SIZE_MAX}, SIZE_MAX, "!", typed(0, 0));
  EXPECT_EQ(buffer.text(), "ação!");
  buffer.replace(ByteOffset{2}, SIZE_MAX, "", typed(0, 0));  // inside "ç": from its start
  EXPECT_EQ(buffer.text(), "a");
  EXPECT_EQ(buffer.stats(), stats("a"));
}

// A loaded text leaves room after itself: typing into it, wherever the
// caret is, keeps the text where it is (no copy of the whole string on the
// first key); typing past the room grows it, every edit still exact.
TEST(TextBufferTest, TypingIntoALoadedTextStaysInPlaceUntilItsRoomIsUsed) {
  struct Row {
    const char* where;
    double at;  // share of the text before the caret
  };
  for (const Row row : {Row{"start", 0.0}, Row{"middle", 0.5}, Row{"end", 1.0}}) {
    SCOPED_TRACE(row.where);
    std::string model;
    for (int i = 0; model.size() < 256 * 1024; ++i) model += kPieces[i % kPieces.size()];
    model.shrink_to_fit();  // as a file is read: exactly its size
    TextBuffer buffer;
    buffer.load(model);
    std::size_t caret_at = floor_boundary(model, static_cast<std::size_t>(row.at * static_cast<double>(model.size())));
    const char* const first = buffer.text().data();
    for (int key = 0; key < 2000; ++key) {
      const std::string piece = key % 50 == 49 ? "\n" : "ã";
      buffer.replace(ByteOffset{caret_at}, 0, piece, typed(caret_at, caret_at + piece.size()));
      model.insert(caret_at, piece);
      caret_at += piece.size();
    }
    EXPECT_EQ(buffer.text().data(), first);
    expect_consistent(buffer, model, "");
    // Past its room: a quarter of the text at once, then a few more keys.
    const std::string block(model.size() / 4, 'z');
    buffer.replace(ByteOffset{caret_at}, 0, block, typed(caret_at, caret_at + block.size()));
    model.insert(caret_at, block);
    for (int key = 0; key < 20; ++key) {
      buffer.replace(ByteOffset{caret_at}, 1, "", typed(caret_at + 1, caret_at));
      model.erase(caret_at, 1);
    }
    expect_consistent(buffer, model, "x");
  }
}

TEST(TextBufferTest, TypingAChangeBackMakesTheTextClean) {
  TextBuffer buffer;
  buffer.load("olá mundo");
  EXPECT_FALSE(buffer.is_dirty());
  buffer.replace(ByteOffset{4}, 0, "x", typed(4, 5));
  EXPECT_TRUE(buffer.is_dirty());
  buffer.replace(ByteOffset{4}, 1, "", typed(5, 4));
  EXPECT_FALSE(buffer.is_dirty());
  buffer.replace(ByteOffset{0}, 1, "O", typed(0, 1));  // same size, other bytes
  EXPECT_TRUE(buffer.is_dirty());
  buffer.set_saved(std::string(buffer.text()));  // the file now holds it
  EXPECT_FALSE(buffer.is_dirty());
  buffer.load("novo", "");
  EXPECT_TRUE(buffer.is_dirty());
}

struct PositionCase {
  const char* text;
  std::size_t index;  // characters
  std::size_t byte;
  std::size_t line, column;
};

TEST(TextBufferTest, PositionsAndConversions) {
  const PositionCase cases[] = {
      {"", 0, 0, 1, 1},
      {"abc", 2, 2, 1, 3},
      {"ação\nb", 4, 6, 1, 5},    // before the line feed
      {"ação\nb", 5, 7, 2, 1},    // after it
      {"a\r\nb", 2, 2, 1, 3},     // the carriage return is a character of its line
      {"x\n", 9, 2, 2, 1},        // past the end: the end
      {"🌿🌿", 1, 4, 1, 2},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.text);
    TextBuffer buffer;
    buffer.load(c.text);
    EXPECT_EQ(buffer.byte_of(CharIndex{c.index}).value, c.byte);
    EXPECT_EQ(buffer.position_of(CharIndex{c.index}), (CaretPosition{c.line, c.column}));
    EXPECT_EQ(buffer.char_of(ByteOffset{c.byte}).value, std::min(c.index, utf8::char_count(c.text)));
  }
}

// The line and column from the line index agree with a count from the
// start of the text, at every index and past the end.
TEST(TextBufferTest, PositionsAgreeWithACountFromTheStart) {
  const std::string texts[] = {"", "abc", "a\nb\r\nc\n", "ção\n😀x\n\nfim", "\n\n\n", "é\ne\n"};
  for (const std::string& text : texts) {
    TextBuffer buffer;
    buffer.load(text);
    const std::size_t n = utf8::char_count(text);
    for (std::size_t i = 0; i <= n + 2; ++i)
      EXPECT_EQ(buffer.position_of(CharIndex{i}), cursor_position(text, i)) << text << " at " << i;
  }
}

TEST(TextBufferTest, ReplaceAllStoresOnlyTheDifferenceAndUndoesAsOneStep) {
  TextBuffer buffer;
  buffer.load("um dois três");
  auto change = buffer.replace_all("um **dois** três", caret(3), ByteSelection{ByteOffset{5}, ByteOffset{9}}, 0);
  ASSERT_TRUE(change.has_value());
  EXPECT_EQ(*change, (TextChange{3, 4, 8}));  // "um " and " três" are kept
  EXPECT_FALSE(buffer.replace_all("um **dois** três", caret(0), std::nullopt, 0).has_value());
  auto back = buffer.undo();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(buffer.text(), "um dois três");
  EXPECT_EQ(*back, caret(3));
  auto again = buffer.redo();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, (ByteSelection{ByteOffset{5}, ByteOffset{9}}));
}

// Ranges worked out before edits (the underlines of a frame in which a key
// is typed) follow them, or go when an edit touched them.
TEST(TextBufferTest, RangesFollowTheEditsAfterThem) {
  struct Case {
    const char* name;
    std::size_t begin, end;
    std::vector<TextChange> changes;
    std::optional<std::pair<std::size_t, std::size_t>> expected;
  };
  const Case cases[] = {
      {"EditAfterLeavesIt", 2, 5, {{7, 0, 1}}, std::pair<std::size_t, std::size_t>{2, 5}},
      {"EditRightAfterLeavesIt", 2, 5, {{5, 0, 1}}, std::pair<std::size_t, std::size_t>{2, 5}},
      {"InsertionBeforeMovesIt", 2, 5, {{0, 0, 3}}, std::pair<std::size_t, std::size_t>{5, 8}},
      {"InsertionRightBeforeMovesIt", 2, 5, {{2, 0, 1}}, std::pair<std::size_t, std::size_t>{3, 6}},
      {"DeletionBeforeMovesItBack", 4, 6, {{0, 2, 0}}, std::pair<std::size_t, std::size_t>{2, 4}},
      {"EditInsideDropsIt", 2, 5, {{3, 1, 1}}, std::nullopt},
      {"DeletionAcrossItsStartDropsIt", 2, 5, {{1, 2, 0}}, std::nullopt},
      {"SeveralEditsInTurn", 10, 12, {{0, 0, 2}, {20, 1, 0}, {1, 1, 0}}, std::pair<std::size_t, std::size_t>{11, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = range_after(ByteRange{ByteOffset{c.begin}, ByteOffset{c.end}}, c.changes);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(got->begin.value, c.expected->first);
      EXPECT_EQ(got->end.value, c.expected->second);
    }
  }
}

// Pieces that cannot be made as they stand are left out with their new
// bytes; the selection moves with the pieces before it.
struct BatchCase {
  const char* name;
  std::vector<EditBatch::Piece> pieces;
  const char* inserted;
  std::size_t anchor, cursor;  // the selection before
  const char* expected;
  std::size_t new_anchor, new_cursor;
};
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class BatchTest : public testing::TestWithParam<BatchCase> {};
TEST_P(BatchTest, MakesThePiecesThatFitAsOneStep) {
  const BatchCase& c = GetParam();
  const std::string original = "ação e ação";  // "ç" and "ã" are two bytes each
  TextBuffer buffer;
  buffer.load(original);
  const ByteSelection before{ByteOffset{c.anchor}, ByteOffset{c.cursor}};
  buffer.replace_each(EditBatch{c.pieces, c.inserted}, before, std::nullopt, 0);
  EXPECT_EQ(buffer.text(), c.expected);
  auto back = buffer.undo();
  if (std::string(c.expected) == original) {
    EXPECT_FALSE(back.has_value());
    return;
  }
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(buffer.text(), original);
  EXPECT_EQ(*back, before);
  auto again = buffer.redo();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(buffer.text(), c.expected);
  EXPECT_EQ(*again, (ByteSelection{ByteOffset{c.new_anchor}, ByteOffset{c.new_cursor}}));
}
INSTANTIATE_TEST_SUITE_P(
    Batches, BatchTest,
    testing::Values(
        BatchCase{"EveryPiece", {{0, 6, 3}, {9, 6, 3}}, "fimfim", 15, 15, "fim e fim", 9, 9},
        BatchCase{"SelectionInsideAPieceGoesToItsEnd", {{0, 6, 1}}, "X", 3, 8, "X e ação", 1, 3},
        BatchCase{"SelectionBeforeStays", {{9, 6, 0}}, "", 0, 3, "ação e ", 0, 3},
        BatchCase{"InsertionAtTheCaretLeavesItBefore", {{7, 0, 2}}, "! ", 7, 7, "ação ! e ação", 7, 7},
        BatchCase{"SplitCharacterIsLeftOut", {{2, 1, 1}, {9, 6, 3}}, "?fim", 0, 0, "ação e fim", 0, 0},
        BatchCase{"OverlapIsLeftOut", {{0, 6, 1}, {3, 2, 1}}, "AB", 0, 0, "A e ação", 0, 0},
        BatchCase{"OutsideTheTextIsLeftOut", {{40, 1, 1}}, "x", 0, 0, "ação e ação", 0, 0},
        BatchCase{"MissingNewBytesEndTheBatch", {{0, 6, 1}, {9, 6, 5}}, "AB", 0, 0, "A e ação", 0, 0}));

}  // namespace
}  // namespace tl::test
