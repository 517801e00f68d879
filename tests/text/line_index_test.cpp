/*
 * Compares an incrementally updated line index with a slow model that splits the whole text again
 * each time. Edits go to a plain string first and are then reported to the index, which receives
 * the new text with the removed and inserted byte counts. One shared check then compares sizes,
 * row counts, running starts and lookups by byte, character and row. The random generators have
 * fixed seeds, and the check draws its lookup points from the same generator as the edits.
 */
#include "text/line_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/utf8.h"
#include "text/text_measure.h"

namespace tl::test {
namespace {

using namespace tl::editor;

// Rows as a stand-in wrap: one row per started 7 characters.
std::uint32_t rows_of(std::string_view line, bool = false) {
  // Rounds up, so 7 characters take one row and 8 take (8 + 6) / 7 = 2. An empty line still takes
  // one row, which keeps the total row count above zero.
  std::size_t chars = utf8::char_count(line);
  return static_cast<std::uint32_t>(chars == 0 ? 1 : (chars + 6) / 7);
}

// The same answers, worked out from the whole text every time.
struct Reference {
  std::vector<std::size_t> starts;  // byte offset of every line
  std::vector<LineIndex::Line> lines;

  explicit Reference(const std::string& text) {
    std::size_t at = 0;
    for (;;) {
      std::size_t nl = text.find('\n', at);
      // The stored sizes include the line feed, while rows and narrowness are judged on the
      // content without it. "ab\ncd" gives lines of 3 and 2 bytes.
      std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
      std::string_view content(text.data() + at, (nl == std::string::npos ? text.size() : nl) - at);
      starts.push_back(at);
      lines.push_back({static_cast<std::uint32_t>(end - at),
                       static_cast<std::uint32_t>(utf8::char_count(std::string_view(text).substr(at, end - at))),
                       rows_of(content), is_narrow_text(content)});
      // The test comes after the push, so a final line feed leads to one more pass that adds an
      // empty line: "a\n" gives lines starting at 0 and 2.
      if (nl == std::string::npos) break;
      at = nl + 1;
    }
  }
};

// A failed ASSERT leaves only this function, so a caller that loops has to check for fatal
// failures itself. The line count is compared first because the loop below asks the index for
// every line of the model.
void expect_matches(const LineIndex& index, const std::string& text, std::mt19937& rng) {
  Reference ref(text);
  ASSERT_EQ(index.line_count(), ref.lines.size());
  ASSERT_EQ(index.byte_count(), text.size());
  ASSERT_EQ(index.char_count(), utf8::char_count(text));
  std::size_t chars = 0, rows = 0;
  for (std::size_t l = 0; l < ref.lines.size(); ++l) {
    const auto got = index.line(l);
    ASSERT_EQ(got.bytes, ref.lines[l].bytes) << "line " << l;
    ASSERT_EQ(got.chars, ref.lines[l].chars) << "line " << l;
    ASSERT_EQ(got.rows, ref.lines[l].rows) << "line " << l;
    ASSERT_EQ(got.narrow, ref.lines[l].narrow) << "line " << l;
    ASSERT_EQ(index.start<ByteOffset>(l).value, ref.starts[l]) << "line " << l;
    ASSERT_EQ(index.start<CharIndex>(l).value, chars) << "line " << l;
    ASSERT_EQ(index.start<RowNumber>(l).value, rows) << "line " << l;
    // Added after the comparisons, so that during them both sums cover just the lines before this
    // one.
    chars += ref.lines[l].chars;
    rows += ref.lines[l].rows;
  }
  ASSERT_EQ(index.row_count(), rows);
  // Lookups at random points, and at both ends of every line.
  auto line_of_byte = [&](std::size_t b) {
    // Finds the last line that starts at or before b. An offset on a line's first byte belongs to
    // that line, and the end of the text belongs to the last line.
    std::size_t l = 0;
    while (l + 1 < ref.starts.size() && ref.starts[l + 1] <= b) ++l;
    return l;
  };
  for (int k = 0; k < 40; ++k) {
    // The range runs two past the end so that clamping is tested as well.
    std::size_t b = std::uniform_int_distribution<std::size_t>(0, text.size() + 2)(rng);
    ASSERT_EQ(index.line_at(ByteOffset{b}), line_of_byte(std::min(b, text.size()))) << "byte " << b;
    std::size_t c = std::uniform_int_distribution<std::size_t>(0, chars + 2)(rng);
    // The character index is converted to a byte offset so that the same line scan gives the
    // expected answer.
    ASSERT_EQ(index.line_at(CharIndex{c}), line_of_byte(utf8::byte_offset(text, c))) << "char " << c;
    std::size_t r = std::uniform_int_distribution<std::size_t>(0, rows + 2)(rng);
    auto [line, sub] = index.find(RowNumber{r});
    std::size_t want_line = 0, before = 0;
    std::size_t rr = std::min(r, rows - 1);
    while (before + ref.lines[want_line].rows <= rr) before += ref.lines[want_line++].rows;
    ASSERT_EQ(line, want_line) << "row " << r;
    ASSERT_EQ(sub, rr - before) << "row " << r;
  }
}

std::string random_piece(std::mt19937& rng, std::size_t max_len) {
  static const char* const kPieces[] = {"a", "b", "word ", "\n", "\n\n", "é", "😀", "日本", "\t", "\r\n", "xyzxyzxyz"};
  // The limit counts pieces, not bytes. The upper bound 10 used below is the last index of kPieces
  // and has to follow its size.
  std::size_t n = std::uniform_int_distribution<std::size_t>(0, max_len)(rng);
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += kPieces[std::uniform_int_distribution<std::size_t>(0, 10)(rng)];
  return out;
}

// A character boundary at random.
std::size_t random_boundary(const std::string& text, std::mt19937& rng) {
  std::size_t p = std::uniform_int_distribution<std::size_t>(0, text.size())(rng);
  while (p > 0 && p < text.size() && utf8::is_continuation(static_cast<unsigned char>(text[p]))) --p;
  return p;
}

TEST(LineIndex, EmptyTextIsOneEmptyLine) {
  LineIndex index;
  index.build("", rows_of);
  EXPECT_EQ(index.line_count(), 1u);
  EXPECT_EQ(index.row_count(), 1u);
  EXPECT_EQ(index.line_at(ByteOffset{0}), 0u);
  EXPECT_EQ(index.find(RowNumber{5}).line, 0u);
  EXPECT_EQ(index.find(RowNumber{5}).inside, 0u);
}

TEST(LineIndex, FinalLineFeedOpensAnEmptyLine) {
  LineIndex index;
  index.build("ab\ncd\n", rows_of);
  EXPECT_EQ(index.line_count(), 3u);
  EXPECT_EQ(index.start<ByteOffset>(2).value, 6u);
  EXPECT_EQ(index.line(2).bytes, 0u);
  EXPECT_EQ(index.line_at(ByteOffset{2}), 0u);  // the line feed belongs to its line
  EXPECT_EQ(index.line_at(ByteOffset{3}), 1u);
  EXPECT_EQ(index.line_at(ByteOffset{6}), 2u);
}

TEST(LineIndex, RandomEditsMatchAReferenceCountedFromScratch) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 6; ++round) {
    std::string text = random_piece(rng, round * 400);  // up to a few thousand lines: several blocks
    LineIndex index;
    index.build(text, rows_of);
    expect_matches(index, text, rng);
    for (int step = 0; step < 150; ++step) {
      std::size_t pos = random_boundary(text, rng);
      std::size_t end = random_boundary(text, rng);
      if (end < pos) std::swap(pos, end);
      // Mostly small edits, sometimes a large cut or paste across blocks.
      if (std::uniform_int_distribution<int>(0, 9)(rng) != 0) end = std::min(end, pos + 12);
      while (end < text.size() && utf8::is_continuation(static_cast<unsigned char>(text[end]))) ++end;
      std::string inserted = random_piece(rng, std::uniform_int_distribution<int>(0, 19)(rng) == 0 ? 900 : 4);
      // pos and end are offsets in the old text, so end - pos remains the removed length after the
      // replacement.
      text.replace(pos, end - pos, inserted);
      index.update(text, pos, end - pos, inserted.size(), rows_of);
      ASSERT_NO_FATAL_FAILURE(expect_matches(index, text, rng)) << "round " << round << " step " << step;
    }
  }
}

TEST(LineIndex, DeletingLineByLineKeepsItConsistent) {
  std::mt19937 rng(7);
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";
  LineIndex index;
  index.build(text, rows_of);
  while (text.size() > 100) {
    // The text is longer than 100 bytes here, so the search starts at 33 or later and at - 1 below
    // cannot wrap around.
    std::size_t at = text.find('\n', text.size() / 3);
    if (at == std::string::npos) break;
    std::size_t start = text.rfind('\n', at - 1);
    start = start == std::string::npos ? 0 : start + 1;
    text.erase(start, at + 1 - start);
    // The index is compared only once, after the loop, so an error in any of the many updates has
    // to survive to the end to be seen.
    index.update(text, start, at + 1 - start, 0, rows_of);
  }
  expect_matches(index, text, rng);
}

TEST(LineIndex, SetRowsAndRecount) {
  std::mt19937 rng(3);
  std::string text = "short\na much longer line of text\n\nend";
  LineIndex index;
  index.build(text, rows_of);
  // rows_of gives this line of 26 characters 4 rows. Forcing 9 moves the next line's first row to
  // 1 + 9 = 10, and the recount brings back 4.
  index.set_rows(1, 9);
  EXPECT_EQ(index.line(1).rows, 9u);
  EXPECT_EQ(index.start<RowNumber>(2).value, 10u);
  index.recount_rows(text, rows_of);
  expect_matches(index, text, rng);
}

TEST(LineIndex, UpdateThatDoesNotMatchTheTextRebuilds) {
  std::mt19937 rng(5);
  LineIndex index;
  index.build("abc\ndef", rows_of);
  std::string changed = "completely\nother\ntext";
  // The old 7 bytes less 1 plus 1 make 7, but the new text has 21.
  index.update(changed, 1, 1, 1, rows_of);  // sizes do not add up
  expect_matches(index, changed, rng);
}

}  // namespace
}  // namespace tl::test
