// The X11 selection conventions for text: what each target is answered with,
// the size of the pieces a long text goes in, and Latin-1 for STRING.
#include "platform/selection_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tl::selection {
namespace {

TEST(SelectionTargets, EveryTargetOfferedHasAnAnswerAndTextTargetsAnswerText) {
  struct Row {
    const char* target;
    Reply reply;
    const char* type;
  };
  const Row rows[] = {
      {"TARGETS", Reply::Targets, "ATOM"},
      {"TIMESTAMP", Reply::Timestamp, "INTEGER"},
      {"MULTIPLE", Reply::Multiple, "ATOM_PAIR"},
      {"UTF8_STRING", Reply::Utf8, "UTF8_STRING"},
      {"text/plain;charset=utf-8", Reply::Utf8, "text/plain;charset=utf-8"},
      {"TEXT", Reply::Utf8, "UTF8_STRING"},  // the owner picks the encoding
      {"STRING", Reply::Latin1, "STRING"},
      {"image/png", Reply::Refuse, ""},
      {"text/html", Reply::Refuse, ""},
      {"SAVE_TARGETS", Reply::Refuse, ""},  // asked of a clipboard manager, not of us
  };
  for (const Row& row : rows) {
    const TargetReply got = reply_for(row.target);
    EXPECT_EQ(got.reply, row.reply) << row.target;
    EXPECT_EQ(got.type, row.type) << row.target;
  }
  for (std::string_view target : offered_targets()) EXPECT_NE(reply_for(target).reply, Reply::Refuse) << target;
  const auto offered = offered_targets();
  EXPECT_NE(std::find(offered.begin(), offered.end(), "TARGETS"), offered.end());
}

TEST(SelectionTargets, PiecesStayWellInsideTheServersLargestRequest) {
  struct Row {
    std::size_t max_request_bytes;
    std::size_t piece;
  };
  const Row rows[] = {
      {16777212, 1 << 20},  // BIG-REQUESTS, as Xvfb and Xorg have it
      {262140, 65535},      // no BIG-REQUESTS: 65535 four-byte units
      {16384, 4096},        // the least a server may take
      {0, 4096},            // nothing known
  };
  for (const Row& row : rows) {
    EXPECT_EQ(piece_bytes(row.max_request_bytes), row.piece) << row.max_request_bytes;
    if (row.max_request_bytes > 0) EXPECT_LE(piece_bytes(row.max_request_bytes) * 4, row.max_request_bytes);
  }
}

TEST(SelectionTargets, PiecesCoverTheTextExactlyAndEndWithAnEmptyOne) {
  const std::size_t piece = 4096;
  for (std::size_t total : {std::size_t{0}, std::size_t{1}, piece, piece + 1, 5 * piece / 2}) {
    std::size_t offset = 0, pieces = 0;
    while (std::size_t n = piece_length(total, offset, piece)) {
      EXPECT_LE(n, piece);
      offset += n;
      ++pieces;
    }
    EXPECT_EQ(offset, total);
    EXPECT_EQ(pieces, (total + piece - 1) / piece) << total;
  }
}

TEST(SelectionTargets, StringTargetIsLatin1) {
  struct Row {
    std::string utf8;
    std::string latin1;
  };
  const Row rows[] = {
      {"plain ascii\n\t", "plain ascii\n\t"},
      {"ação", "a\xE7\xE3o"},
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},            // U+00A0 and U+00FF, the ends of the range
      {"\xE2\x82\xAC 5", "? 5"},                   // € is not Latin-1
      {"\xF0\x9F\x98\x80!", "?!"},                 // an emoji is one '?'
      {"a\xFF" "b\xC3", "a?b?"},                   // broken UTF-8: one '?' per byte
      {"\xC3(", "?("},                              // a lead byte without its continuation
  };
  for (const Row& row : rows) EXPECT_EQ(latin1_from_utf8(row.utf8), row.latin1) << row.utf8;
}

TEST(SelectionTargets, Latin1BecomesUtf8AndBack) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = utf8_from_latin1(all);
  EXPECT_EQ(utf8.size(), 127u + 2 * 128u);
  EXPECT_EQ(latin1_from_utf8(utf8), all);
  EXPECT_EQ(utf8_from_latin1("p\xE3o"), "pão");
}

}  // namespace
}  // namespace tl::selection
