// The editor's colours against the preview's reading of the same text.
//
// Each case writes the expected style of every byte under the text, one
// letter a byte:
//   .  plain text          w  markup (weak)          H  heading (accent, bold)
//   b  strong   i  emphasis   B  both                L  link text
//   c  code span text      k  a code span's backticks (weak, on code)
//   C  code block line     f  a fence or a code line's indentation (weak, on the row's code background)
//   _  either (blank bytes keep the style before them)
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "preview/blocks/build_blocks.h"
#include "preview/blocks/source_styles.h"

namespace tl {
namespace {

// The tests run from the widest style to the narrowest, and the first that holds gives the letter:
// block, then code, then colour, then bold and italic. So a bold byte in the accent colour is 'H'
// and not 'b', and a bold code span is still 'c'. A new colour needs its own case here, or it
// falls through to the last four letters.
char letter(const SourceStyle& s) {
  if (s.block) return s.colour == StyleColour::Weak ? 'f' : 'C';
  if (s.code) return s.colour == StyleColour::Weak ? 'k' : 'c';
  switch (s.colour) {
    case StyleColour::Weak: return 'w';
    case StyleColour::Accent: return 'H';
    case StyleColour::Link: return 'L';
    case StyleColour::Text: break;
  }
  if (s.bold && s.italic) return 'B';
  if (s.bold) return 'b';
  if (s.italic) return 'i';
  return '.';
}

// A run stores only where it begins, so it lasts until the next run's begin, and the last one
// until the end of the text. Bytes before the first run keep '?', a letter that letter() never
// returns, so a gap fails a case wherever its style is not '_'.
std::string letters(std::string_view text) {
  const std::vector<StyleRun> runs = source_styles(text);
  std::string out(text.size(), '?');
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t end = i + 1 < runs.size() ? runs[i + 1].begin : text.size();
    // The second bound keeps the write inside `out` even if a run begins past the end of the text.
    for (std::size_t b = runs[i].begin; b < end && b < text.size(); ++b) out[b] = letter(runs[i].style);
  }
  return out;
}

// The sizes are compared first so that want[i] stays in range. A '_' accepts whatever stands
// there, even a '?'.
bool matches(const std::string& got, std::string_view want) {
  if (got.size() != want.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i)
    if (want[i] != '_' && want[i] != got[i]) return false;
  return true;
}

// `text` and `want` have the same length in bytes, line breaks included, so an accented letter
// takes as many style letters as it has bytes.
struct Case {
  const char* name;
  std::string text;
  std::string want;
};

// Lines of a case: text and styles written one under the other.
Case lines(const char* name, std::initializer_list<std::pair<const char*, const char*>> rows) {
  Case c{name, {}, {}};
  bool first = true;
  for (auto [t, w] : rows) {
    // The break goes before every row but the first, so no case ends in a line break it did not
    // ask for. Rows "a", "" and "***" give the text "a\n\n***" with the styles ".__www".
    if (!first) c.text += '\n', c.want += '_';
    c.text += t;
    c.want += w;
    first = false;
  }
  return c;
}

// Built on the first call and shared by two tests. The names do more than label a failure: the
// comparison with the preview skips cases by how their name begins.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      lines("atx heading", {{"## Título", "wwwHHHHHHH"}}),  // "í" is two bytes
      lines("heading with closing marks", {{"# Um #", "wwHH_w"}}),
      lines("setext heading", {{"Título", "HHHHHHH"}, {"===", "www"}}),
      lines("setext second level", {{"Sub", "HHH"}, {"---", "www"}}),
      lines("emphasis and strong", {{"a *b* **c** ***d***", "._wiw_wwbww_wwwBwww"}}),
      lines("nested emphasis", {{"*a **b** c*", "wi_wwBww_iw"}}),
      lines("underscores", {{"_a_ __b__", "wiw_wwbww"}}),
      lines("intraword stars, not underscores", {{"x*y*z a_b_c", ".wiw.______"}}),
      lines("code span", {{"a `b` c", "._kck_."}}),
      lines("code span with backticks inside", {{"x `` a`b `` y", "._kkkccckkk_."}}),
      lines("code span, never emphasis inside", {{"`*a*`", "kccck"}}),
      lines("inline link with title", {{"[um](http://x \"T\") fim", "wLLwwwwwwwwwwwwwww_..."}}),
      lines("link with emphasis", {{"[*um*](u)", "wwLLwwwww"}}),
      lines("autolink", {{"<http://a.b>", "wLLLLLLLLLLw"}}),
      lines("picture", {{"![alt](p.png)", "wwLLLwwwwwwww"}}),
      lines("not a link without a definition", {{"[um] x", "......"}}),
      lines("reference link and its definition", {{"[um][r]", "wLLwwww"}, {"", ""}, {"[r]: /u", "wwwwwww"}}),
      lines("bullet list", {{"- um", "ww.."}, {"- dois", "ww...."}}),
      lines("ordered list", {{"1. um", "www.."}, {"2) x", "www."}}),
      lines("task items", {{"- [ ] a", "wwwwww."}, {"- [x] b", "wwwwww."}}),
      lines("quote", {{"> um", "ww.."}, {"> *b*", "wwwiw"}}),
      lines("lazy continuation", {{"> um", "ww.."}, {"dois *x*", "...._wiw"}}),
      lines("list item with lazy line", {{"- a", "ww."}, {"b", "."}}),
      lines("thematic break", {{"a", "."}, {"", ""}, {"***", "www"}}),
      lines("table", {{"| a | b |", "ww.www.ww"}, {"|---|:-:|", "wwwwwwwww"}, {"| *c* | d |", "wwwiwwww.ww"}}),
      lines("strikethrough", {{"~~x~~", "ww.ww"}}),
      lines("escaped marks", {{"\\*a\\*", "w..w."}}),
      lines("html block", {{"<div>", "wwwww"}, {"*a*", "www"}, {"</div>", "wwwwww"}}),
      lines("inline html", {{"a <b>c</b>", "._www.wwww"}}),
      lines("fence without a language", {{"```", "fff"}, {"*a*", "CCC"}, {"```", "fff"}, {"x", "."}}),
      lines("fence with a language", {{"~~~ c++", "fffffff"}, {"int x;", "CCCCCC"}, {"~~~", "fff"}}),
      lines("fence in a quote", {{"> ```", "fffff"}, {"> a", "ffC"}, {"> ```", "fffff"}}),
      lines("unclosed fence", {{"```", "fff"}, {"a", "C"}}),
      lines("indented code", {{"p", "."}, {"", ""}, {"    code", "ffffCCCC"}, {"    more", "ffffCCCC"}}),
      lines("front matter", {{"---", "www"}, {"title: Um", "wwwwwwwww"}, {"---", "www"}, {"# H", "wwH"}}),
      lines("no front matter without its end", {{"---", "www"}, {"a", "."}}),
      lines("math span", {{"$x$", "kck"}}),
      lines("display math", {{"$$x$$", "kkckk"}}),
      lines("math in a sentence", {{"a $x+1$ b", "._kccck_."}}),
      lines("display math on lines of its own", {{"$$", "kk"}, {"x", "c"}, {"$$", "kk"}}),
      lines("math in strong", {{"**$c$**", "wwkckww"}}),
      lines("math after a blank line", {{"a", "."}, {"", ""}, {"$x$", "kck"}}),
      lines("code span after a blank line", {{"a", "."}, {"", ""}, {"`b`", "kck"}}),
      lines("empty fence", {{"```", "www"}, {"```", "www"}}),
      lines("emphasis never reaches past a blank line", {{"*a", ".."}, {"", ""}, {"b*", ".."}}),
  };
  return all;
}

TEST(SourceStyles, EachByteHasTheStyleOfWhatThePreviewReadsThere) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // A miscounted style line is a mistake in the table and not in the styles, so it gets its own
    // message. ASSERT leaves the test at once, and the cases after it are not run.
    ASSERT_EQ(c.text.size(), c.want.size()) << "the case's style line is not as long as its text";
    const std::string got = letters(c.text);
    EXPECT_TRUE(matches(got, c.want)) << c.text << "\n got: " << got << "\nwant: " << c.want;
  }
}

// The text of the bytes in a style, and the preview's text in the same style,
// with blank bytes left out (line breaks, the spaces a code span trims).
struct Read {
  // Text that is both strong and italic goes into both of those strings; other text goes into one
  // string at most.
  std::string heading, strong, italic, code, link, listing;
};

// Both readings pass through here before they are compared, so spaces, tabs and line breaks can
// differ between them without a failure.
std::string squeezed(std::string s) {
  std::erase_if(s, [](char ch) { return ch == ' ' || ch == '\n' || ch == '\t'; });
  return s;
}

// Takes the text apart by the same priority as letter(): listing, code, heading, link, and only
// then strong and italic. Strong text inside a heading therefore counts as heading alone, and
// read_by_preview has to sort its runs the same way.
Read read_by_styles(std::string_view text) {
  Read r;
  const std::vector<StyleRun> runs = source_styles(text);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t end = i + 1 < runs.size() ? runs[i + 1].begin : text.size();
    // Needs runs in rising order that begin inside the text. Otherwise the length would wrap
    // around, or substr would throw.
    const std::string piece(text.substr(runs[i].begin, end - runs[i].begin));
    const SourceStyle& s = runs[i].style;
    // Weak bytes are markup, such as stars, backticks, fences and link addresses, which the
    // preview's text does not contain.
    if (s.colour == StyleColour::Weak) continue;
    if (s.block) r.listing += piece;
    else if (s.code) r.code += piece;
    else if (s.colour == StyleColour::Accent) r.heading += piece;
    else if (s.colour == StyleColour::Link) r.link += piece;
    else {
      if (s.bold) r.strong += piece;
      if (s.italic) r.italic += piece;
    }
  }
  return {squeezed(r.heading), squeezed(r.strong), squeezed(r.italic), squeezed(r.code), squeezed(r.link),
          squeezed(r.listing)};
}

// Sorts the preview's runs into the strings that read_by_styles fills. The run's kind is asked
// first, then whether it stands in a heading, then strong and italic, so code inside a heading is
// code on both sides.
Read read_by_preview(std::string_view text) {
  Read r;
  auto add = [&r](const std::vector<TextRun>& runs, bool heading) {
    for (const TextRun& run : runs) {
      // A formula's source is shown in the code style, as code spans are.
      if (run.kind == RunKind::CodeSpan || run.kind == RunKind::Math || run.kind == RunKind::DisplayMath)
        r.code += run.content;
      else if (run.kind == RunKind::LinkText) r.link += run.content;
      else if (heading) r.heading += run.content;
      else {
        if (run.strong) r.strong += run.content;
        if (run.italic) r.italic += run.content;
      }
    }
  };
  // A block holds one alternative, so at most one of these tests succeeds. Blocks of another kind
  // add nothing.
  for (const Block& block : build_blocks(text)) {
    if (const auto* h = std::get_if<HeadingBlock>(&block)) add(h->runs, true);
    if (const auto* t = std::get_if<TextBlock>(&block)) add(t->runs, false);
    if (const auto* l = std::get_if<CodeListing>(&block)) r.listing += l->code;
    if (const auto* table = std::get_if<TableBlock>(&block)) {
      // Header cells are added as ordinary text: strong text in them counts as strong, not as
      // heading.
      for (const Cell& cell : table->header) add(cell, false);
      for (const auto& row : table->rows)
        for (const Cell& cell : row) add(cell, false);
    }
  }
  return {squeezed(r.heading), squeezed(r.strong), squeezed(r.italic), squeezed(r.code), squeezed(r.link),
          squeezed(r.listing)};
}

// Compares the gathered text of each style and not its positions, which the byte-by-byte test
// covers. EXPECT lets all six be reported for one text.
void expect_same_reading(std::string_view text) {
  const Read styles = read_by_styles(text), preview = read_by_preview(text);
  EXPECT_EQ(styles.heading, preview.heading) << text;
  EXPECT_EQ(styles.strong, preview.strong) << text;
  EXPECT_EQ(styles.italic, preview.italic) << text;
  EXPECT_EQ(styles.code, preview.code) << text;
  EXPECT_EQ(styles.link, preview.link) << text;
  EXPECT_EQ(styles.listing, preview.listing) << text;
}

TEST(SourceStyles, WhatIsColouredAsEmphasisIsWhatThePreviewDrawsAsEmphasis) {
  for (const Case& c : cases()) {
    // Only the beginning of the name counts. "inline html", "display math" and "no front matter
    // without its end" are therefore still compared, and renaming a case can add it to this test
    // or take it out.
    if (std::string_view(c.name).starts_with("front matter") || std::string_view(c.name).starts_with("escaped") ||
        std::string_view(c.name).starts_with("html") || std::string_view(c.name).starts_with("autolink") ||
        std::string_view(c.name).starts_with("picture") || std::string_view(c.name).starts_with("math"))
      continue;  // read apart by the preview: metadata, escapes, hidden HTML, pictures, formulas
    SCOPED_TRACE(c.name);
    expect_same_reading(c.text);
  }
}

// Texts built from Markdown's marks at random, read both ways.
TEST(SourceStyles, RandomMarkdownReadsTheSameBothWays) {
  // The pieces are mostly whole marks, so that a short random text can still form links, fences
  // and lists, as well as marks left open.
  static const char* const kPieces[] = {"*", "**", "_", "`", "``", "[", "](u)", "# ", "\n", "\n\n", "- ", "> ",
                                        "a", "bc ", " ", "~~", "1. ", "```\n", "    ", "|", "---\n"};
  // The seed is fixed and the C++ standard defines this engine's sequence. Picking with % instead
  // of a library distribution keeps the 400 texts the same on every platform, so a failing case
  // number can be run again.
  std::mt19937 random(7);
  for (int n = 0; n < 400; ++n) {
    std::string text;
    // From 1 to 24 pieces, never an empty text.
    const int count = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) text += kPieces[random() % std::size(kPieces)];
    // The piece "---\n" can open front matter, which the preview reads apart. Such a text is
    // dropped but still uses up one of the 400 turns.
    if (front_matter_end(text) > 0) continue;
    SCOPED_TRACE(testing::Message() << "case " << n);
    expect_same_reading(text);
  }
}

TEST(SourceStyles, RunsCoverTheTextInOrderWithNoTwoAlikeInARow) {
  const std::string text = "# a\n\n*b* `c`\n\n```\nd\n```\n";
  const std::vector<StyleRun> runs = source_styles(text);
  // Stops here on an empty vector, since front() below would be undefined.
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().begin, 0u);
  for (std::size_t i = 1; i < runs.size(); ++i) {
    // Strictly less, so no run is empty. Together with the style check below, this means a new run
    // begins only where the style changes.
    EXPECT_LT(runs[i - 1].begin, runs[i].begin);
    EXPECT_FALSE(runs[i - 1].style == runs[i].style);
  }
  // Even an empty text gives one run, so a caller can read the first run without asking.
  EXPECT_EQ(source_styles("").size(), 1u);
}

// The result is the offset just past the closing line and its line break: 4 + 5 + 4 = 13 bytes in
// the first text. Either "---" or "..." closes. Zero means no front matter: no closing line, or an
// opening mark that is not on the first line.
TEST(SourceStyles, FrontMatterEndsAfterItsClosingLine) {
  EXPECT_EQ(front_matter_end("---\na: 1\n---\nx"), 13u);
  EXPECT_EQ(front_matter_end("---\na: 1\n...\n"), 13u);
  EXPECT_EQ(front_matter_end("---\na: 1\n"), 0u);
  EXPECT_EQ(front_matter_end("x\n---\n---\n"), 0u);
  EXPECT_EQ(front_matter_end("---"), 0u);
}

}  // namespace
}  // namespace tl
