#include "document/paragraph_range.h"

#include <gtest/gtest.h>

#include <string>

#include "support/marked_text.h"

namespace tl::test {
namespace {

// The paragraph around the caret of `notation`, shown as the text with the
// paragraph between the marks.
std::string paragraph(std::string_view notation, std::size_t from = 0, std::size_t to = std::string::npos) {
  const MarkedText m = marked(notation, Unit::Bytes);
  const ParagraphRange p = paragraph_around(m.text, m.cursor, from, std::min(to, m.text.size()));
  return render_marked(m.text, p.begin, p.end, Unit::Bytes);
}

TEST(ParagraphRange, TheRunOfNonBlankLinesAroundTheCaret) {
  struct Row {
    const char* text;
    const char* expected;
  } rows[] = {
      {"⟨⟩", "⟨⟩"},
      {"uma li⟨⟩nha", "⟨uma linha⟩"},
      {"um\ndo⟨⟩is\ntrês\n\nquatro", "⟨um\ndois\ntrês⟩\n\nquatro"},
      {"um\n\ndo⟨⟩is\ntrês\n\nquatro", "um\n\n⟨dois\ntrês⟩\n\nquatro"},
      {"um\n  \t\ndois⟨⟩", "um\n  \t\n⟨dois⟩"},            // spaces and tabs only: blank
      {"um\n\n⟨⟩\ndois", "um\n\n⟨⟩\ndois"},                // on a blank line: that line alone
      {"um\n\n ⟨⟩ \ndois", "um\n\n⟨  ⟩\ndois"},
      {"um⟨⟩\n\ndois", "⟨um⟩\n\ndois"},                     // the caret at a line's end
      {"um\n⟨⟩dois\n", "⟨um\ndois⟩\n"},                     // and at its start
      {"# Título\ntexto⟨⟩\r\nmais\r\n\r\nfim", "⟨# Título\ntexto\r\nmais\r⟩\n\r\nfim"},
  };
  for (const Row& r : rows) EXPECT_EQ(paragraph(r.text), r.expected) << r.text;
}

TEST(ParagraphRange, LooksNoFurtherThanTheWindowItIsGiven) {
  // "a\nb\nc\nd\ne": the window holds lines b to d only.
  EXPECT_EQ(paragraph("a\nb\nc⟨⟩\nd\ne", 2, 7), "a\n⟨b\nc\nd⟩\ne");
  EXPECT_EQ(paragraph("a\nb\nc⟨⟩\nd\ne", 4, 5), "a\nb\n⟨c⟩\nd\ne");
}

}  // namespace
}  // namespace tl::test
