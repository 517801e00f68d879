// Markdown in, an HTML page out: what each kind of block becomes, the page's
// title and stylesheet, and documents that try to make the page run something.
#include "export/html_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/html_check.h"
#include "export/page_style.h"
#include "export/page_title.h"
#include "export/unsafe_targets.h"

namespace tl::test {
namespace {

// Base colours for the page tests. PageStyle.FollowsTheLook looks for some of them as hex in the
// stylesheet, so a change here must be made there too: text 80 is 0x50, giving #505050, and link
// {27, 94, 201} gives #1b5ec9.
PageLook light_look() {
  PageLook look;
  look.dark = false;
  look.background = {255, 255, 255};
  look.text = {80, 80, 80};
  // The fourth number is alpha: 153 of 255 is 60 percent. The other colours here leave it out.
  look.weak_text = {80, 80, 80, 153};
  look.accent = {91, 156, 245};
  look.link = {27, 94, 201};
  look.code_background = {240, 242, 246};
  look.border = {190, 190, 190};
  look.row_stripe = {236, 239, 244};
  return look;
}

// Starts from the light look and replaces only what is set below. The weak text, accent, border
// and row stripe keep their light values, so a test on those could not tell the two looks apart.
PageLook dark_look() {
  PageLook look = light_look();
  look.dark = true;
  look.background = {24, 28, 35};
  look.text = {140, 140, 140};
  look.link = {127, 181, 255};
  look.code_background = {36, 41, 51};
  return look;
}

// Returns what lies between the first "<body>\n" and the last "</body>", without either; the
// newline before the closing tag stays in. The 7 is the length of "<body>\n". A page lacking one
// of them gives an empty string, in which no forbidden piece can be found, so a case needs at
// least one piece in `holds` to notice a missing body.
std::string body_of(const std::string& page) {
  const std::size_t start = page.find("<body>\n");
  const std::size_t end = page.rfind("</body>");
  if (start == std::string::npos || end == std::string::npos) return {};
  return page.substr(start + 7, end - start - 7);
}

// ---- blocks: each kind of Markdown block, as it comes out of the page's body --

struct BodyCase {
  // Also becomes the last part of the test's name, where GoogleTest accepts letters, digits and
  // underscores and wants each name unique within its instantiation.
  const char* name;
  std::string markdown;
  std::vector<std::string> holds;      // pieces of the body, each found in it
  std::vector<std::string> holds_not;  // pieces that must not appear
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BodyCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

// Holds no state. The block cases and the hostile ones both run through the one test below.
class PageBody : public testing::TestWithParam<BodyCase> {};

// The whole page must be well formed, but the pieces are looked for in the body alone. A heading's
// text is also written to the title in the head, and there it must neither satisfy `holds` nor
// trip `holds_not`.
TEST_P(PageBody, HoldsWhatTheMarkdownSays) {
  const std::string page = html_page(GetParam().markdown, light_look(), "sem-titulo");
  EXPECT_EQ(html_fault(page), std::nullopt) << page;
  const std::string body = body_of(page);
  for (const std::string& piece : GetParam().holds) EXPECT_NE(body.find(piece), std::string::npos) << piece << "\nin\n" << body;
  for (const std::string& piece : GetParam().holds_not) EXPECT_EQ(body.find(piece), std::string::npos) << piece << "\nin\n" << body;
}

// Pieces are matched as plain substrings, so one that spans several tags also fixes their order
// and the newlines between them. Where escaping matters, the raw form goes in `holds_not`: the
// code block must hold "a &lt; b" and must not hold "a < b".
const BodyCase block_cases[] = {
    {"AtxHeadings", "# Um\n\n## Dois\n\n###### Seis", {"<h1>Um</h1>", "<h2>Dois</h2>", "<h6>Seis</h6>"}, {}},
    {"SetextHeadings", "Um\n==\n\nDois\n----", {"<h1>Um</h1>", "<h2>Dois</h2>"}, {}},
    {"Paragraphs", "um\ndois\n\ntrês", {"<p>um\ndois</p>", "<p>três</p>"}, {}},
    {"BulletList", "- a\n- b", {"<ul>\n<li>a</li>\n<li>b</li>\n</ul>"}, {}},
    {"OrderedListKeepsItsStart", "3. a\n4. b", {"<ol start=\"3\">", "<li>a</li>"}, {}},
    {"NestedList", "- a\n  - b", {"<li>a<ul>\n<li>b</li>"}, {}},
    {"TaskList",
     "- [x] feito\n- [ ] a fazer",
     {"<input type=\"checkbox\" class=\"task-list-item-checkbox\" disabled checked>feito",
      "<input type=\"checkbox\" class=\"task-list-item-checkbox\" disabled>a fazer"},
     {}},
    {"Table",
     "| a | b |\n|---|:-:|\n| 1 | 2 |",
     {"<table>", "<thead>\n<tr>\n<th>a</th>", "<th align=\"center\">b</th>", "<tbody>", "<td>1</td>",
      "<td align=\"center\">2</td>"},
     {}},
    {"CodeBlockEscapesItsText",
     "```c\nif (a < b && c > d) {}\n```",
     {"<pre><code class=\"language-c\">if (a &lt; b &amp;&amp; c &gt; d) {}\n</code></pre>"},
     {"a < b"}},
    {"IndentedCodeBlock", "    x <- 1", {"<pre><code>x &lt;- 1\n</code></pre>"}, {}},
    {"CodeSpan", "use `<br>` here", {"<code>&lt;br&gt;</code>"}, {}},
    {"NamedAndNumericEntities", "&copy; &eacute; &#x1F600; &#65;", {"© é 😀 A"}, {"&copy;"}},
    {"AnEntityThatNamesNothingStaysText", "&nada; & x", {"&amp;nada; &amp; x"}, {}},
    {"Strikethrough", "~~riscado~~", {"<del>riscado</del>"}, {}},
    {"MathSpanIsMathml", "$a < b$",
     {"<math><semantics><mrow><mi>a</mi><mo>&lt;</mo><mi>b</mi></mrow>",
      "<annotation encoding=\"application/x-tex\">a &lt; b</annotation>"},
     {"x-equation", "a < b"}},
    {"DisplayMathIsABlockOfMathml", "$$\\frac{a}{b}$$", {"<math display=\"block\">", "<mfrac><mi>a</mi><mi>b</mi></mfrac>"},
     {"x-equation"}},
    {"MathThatDoesNotParseShowsItsSource", "$\\frac{a}$",
     {"<merror title=\"\\frac precisa de dois argumentos\"><mtext>\\frac{a}</mtext></merror>"}, {}},
    {"Emphasis", "*i* **b**", {"<em>i</em>", "<strong>b</strong>"}, {}},
    {"Link", "[sítio](http://example.com/a?b=1&c=2 \"dica\")",
     {"<a href=\"http://example.com/a?b=1&amp;c=2\" title=\"dica\">sítio</a>"}, {}},
    {"Image", "![gato <3](gato.png)", {"<img src=\"gato.png\" alt=\"gato &lt;3\">"}, {}},
    // Picture destinations as written, so that a page beside the document shows them.
    {"ImageDestinationsAsWritten", "![a](fig/minha%20foto.png) ![b](/tmp/b.jpg) ![c](file:///tmp/c.svg)",
     {"src=\"fig/minha%20foto.png\"", "src=\"/tmp/b.jpg\"", "src=\"file:///tmp/c.svg\""}, {}},
    {"Quote", "> citado", {"<blockquote>\n<p>citado</p>\n</blockquote>"}, {}},
    {"Rule", "a\n\n***\n\nb", {"<hr>"}, {}},
    {"HardBreak", "um  \ndois", {"um<br>\ndois"}, {}},
    {"NonAsciiTextIsWrittenAsIs", "ação ≠ 𝐀 😀", {"ação ≠ 𝐀 😀"}, {}},
};
// The lambda names each test after its case, as in Blocks/PageBody.HoldsWhatTheMarkdownSays/Table,
// instead of by its index.
INSTANTIATE_TEST_SUITE_P(Blocks, PageBody, testing::ValuesIn(block_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- hostile documents: nothing in the page runs -----------------------------

const BodyCase hostile_cases[] = {
    // The preview never shows raw HTML as markup; neither does the page.
    {"HtmlBlockComesOutAsText", "<script>alert(1)</script>", {"&lt;script&gt;alert(1)&lt;/script&gt;"}, {"<script"}},
    {"InlineHtmlComesOutAsText", "a <img src=x onerror=alert(1)> b", {"&lt;img src=x onerror=alert(1)&gt;"}, {"<img"}},
    {"StyleBlockComesOutAsText", "<style>body{display:none}</style>", {"&lt;style&gt;"}, {"<style"}},
    {"QuoteInLinkStaysInsideItsAttribute", "[x](<a\"onmouseover=alert(1)>)", {"href=\"a%22onmouseover"}, {"\"onmouseover"}},
    {"CommentComesOutAsText", "<!-- <script> -->", {"&lt;!--"}, {"<!--"}},
    // Links to scripts and to pages made of data keep only their text.
    {"JavascriptLinkKeepsOnlyItsText", "[clique](javascript:alert(1))", {"<p>clique</p>"}, {"<a", "javascript"}},
    {"SchemeInAnyCase", "[x](JaVaScRiPt:alert(1) \"dica\")", {"<p>x</p>"}, {"<a", "alert"}},
    {"SchemeWrittenAsAnEntity", "[x](&#106;avascript:alert(1))", {"<p>x</p>"}, {"<a", "alert"}},
    {"VbscriptLink", "[x](vbscript:msgbox)", {"<p>x</p>"}, {"<a", "vbscript"}},
    {"DataLink", "[x](data:text/html,<script>alert(1)</script>)", {"<p>x</p>"}, {"<a", "data:"}},
    {"JavascriptAutolinkStaysAsText", "<javascript:alert(1)>", {"<p>javascript:alert(1)</p>"}, {"<a"}},
    {"LinkTextKeepsItsMarkup", "[**forte** `c`](javascript:x)", {"<p><strong>forte</strong> <code>c</code></p>"}, {"<a"}},
    {"OtherLinksStay",
     "[a](https://x.org) [b](javascript:x) [c](notas.md) <https://y.org>",
     {"<a href=\"https://x.org\">a</a> b <a href=\"notas.md\">c</a> <a href=\"https://y.org\">https://y.org</a>"},
     {"javascript"}},
    {"APictureInsideADroppedLinkStays", "[a ![i](x.png)](data:text/html,x)", {"<p>a <img src=\"x.png\" alt=\"i\"></p>"},
     {"<a", "data:"}},
    // A picture from a script shows its alternative text; one carried as data stays.
    {"JavascriptPictureLosesItsSource", "![gato](javascript:alert(1) \"t\")", {"<img alt=\"gato\" title=\"t\">"},
     {"javascript"}},
    {"DataPictureStays", "![p](data:image/png;base64,AAAA)", {"<img src=\"data:image/png;base64,AAAA\" alt=\"p\">"}, {}},
};
// Forbidden pieces such as "<a" are left open so that they match the tag whatever attributes
// follow. The link written with &#106; shows why entities count: that is the letter j, so the
// decoded target is a javascript one and just the text x remains.
INSTANTIATE_TEST_SUITE_P(Hostile, PageBody, testing::ValuesIn(hostile_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses a link that is dropped anyway, so what is checked here is the page's own head as well as
// its body.
TEST(PageSafety, ThePageForbidsScripts) {
  // The second guard behind the links taken out: whatever might still
  // reach the page, its policy keeps from running.
  const std::string page = html_page("[x](javascript:alert(1))", light_look(), "t");
  // The piece stops after the first directive, so those that follow it can change without failing
  // this test.
  EXPECT_NE(page.find("http-equiv=\"Content-Security-Policy\" content=\"default-src 'none';"), std::string::npos);
  // Scripts fall back to default-src, here 'none', only as long as the policy has no script-src;
  // adding one would override that.
  EXPECT_EQ(page.find("script-src"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

// Browsers drop leading blanks and control characters, and tabs and newlines anywhere, before they
// read the scheme, and they ignore its case. Entities are decoded first, as a Markdown target may
// hold them: "java&Tab;script&colon;x" becomes "java", a tab, "script:x", and so "javascript".
TEST(PageSafety, TheSchemeIsReadAsABrowserReadsIt) {
  // Each pair is a target and the scheme expected, empty when it has none. A scheme starts with a
  // letter, which rules out "1abc:x" and ":x". In "a/b:c" a slash comes before the colon, so it is
  // a path. "&amp;x:y" decodes to "&x:y", and '&' cannot stand in a scheme.
  const std::pair<std::string, std::string> cases[] = {
      {"javascript:alert(1)", "javascript"},
      {"  JaVa\tScRipt:x", "javascript"},
      {"\x01java\nscript:x", "javascript"},
      {"&#106;avascript:x", "javascript"},
      {"&#X6a;avascript:x", "javascript"},
      {"java&Tab;script&colon;x", "javascript"},
      {"data:text/html,x", "data"},
      {"https://example.org", "https"},
      {"%6Aavascript:x", ""},  // percent-encoding makes no scheme
      {"notas.md", ""},
      {"a/b:c", ""},
      {"1abc:x", ""},
      {":x", ""},
      {"&amp;x:y", ""},
  };
  for (const auto& [url, scheme] : cases) EXPECT_EQ(url_scheme(url), scheme) << url;
}

// ---- the page's frame: doctype, charset, title ------------------------------

TEST(PageFrame, IsAnHtml5PageInUtf8) {
  const std::string page = html_page("texto", light_look(), "sem-titulo");
  // Calling rfind with position 0 can match only at the very start, so this is a prefix test. The
  // charset comes first in the head, ahead of any text that needs it to be decoded.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n", 0), 0u) << page;
  EXPECT_NE(page.find("<body>\n<p>texto</p>\n</body>\n</html>\n"), std::string::npos) << page;
}

TEST(PageFrame, AByteOrderMarkStaysOutOfTheBody) {
  // The mark is the three bytes EF BB BF. A hex escape in C++ takes in every hex digit after it,
  // so the word following \xBF must not begin with a digit or a letter from a to f.
  EXPECT_EQ(body_of(html_page("\xEF\xBB\xBFtexto", light_look(), "t")), "<p>texto</p>\n");
}

// `fallback` is the plain name handed to html_page, while `title` is the escaped text expected in
// the page, even when the name itself is used: "a<b>&c.md" comes out as "a&lt;b&gt;&amp;c.md".
struct TitleCase {
  const char* name;
  std::string markdown;
  std::string fallback;
  std::string title;  // as written inside <title>
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class PageTitle : public testing::TestWithParam<TitleCase> {};

// The piece searched for includes both title tags, so the title has to match in full. The check
// for faults then catches a title whose characters break the markup around it.
TEST_P(PageTitle, IsTheFirstHeadingOrTheFallback) {
  const std::string page = html_page(GetParam().markdown, light_look(), GetParam().fallback);
  EXPECT_NE(page.find("<title>" + GetParam().title + "</title>"), std::string::npos) << page;
  EXPECT_EQ(html_fault(page), std::nullopt) << page;
}

// First means first in the document, whatever the level: "## Dois" ahead of "# Um" gives Dois.
// Entities are decoded and the result escaped again, so &eacute; turns into é while &amp; ends up
// as &amp; once more.
const TitleCase title_cases[] = {
    {"FirstAtxHeading", "texto\n\n## Dois\n\n# Um", "notas.md", "Dois"},
    {"SetextHeading", "Título\n======\n", "notas.md", "Título"},
    {"MarkupDropped", "# *Meu* **belo** `código` [elo](http://x)", "n", "Meu belo código elo"},
    {"EntitiesDecodedThenEscaped", "# A &amp; B &lt;c&gt; &eacute;", "n", "A &amp; B &lt;c&gt; é"},
    {"EmptyHeadingsSkipped", "#\n\n##   \n\n### Três", "n", "Três"},
    {"HeadingInsideCodeIsNoHeading", "```\n# não\n```\n\ntexto", "notas.md", "notas.md"},
    {"HeadingInsideListCounts", "- # Item", "n", "Item"},
    {"NoHeadingGivesTheFileName", "só texto", "notas.md", "notas.md"},
    {"UntitledDocument", "", "sem-titulo", "sem-titulo"},
    {"FileNameEscaped", "", "a<b>&c.md", "a&lt;b&gt;&amp;c.md"},
    {"TitleCannotEndTheTitleElement", "# </title><script>alert(1)</script>", "n",
     "&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
    {"QuotesEscaped", "# \"a\" 'b'", "n", "&quot;a&quot; &#39;b&#39;"},
};
INSTANTIATE_TEST_SUITE_P(Titles, PageTitle, testing::ValuesIn(title_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirstHeadingText, SeesOnlyText) {
  // The Markdown is "# a\" and then "b" on its own line. In a paragraph that backslash would make
  // a hard break; at the end of an ATX heading it is ordinary text and is kept.
  EXPECT_EQ(first_heading_text("# a\\\nb"), "a\\");  // an ATX heading ends with its line
  // A setext heading may run over several lines; the line break inside it becomes one space.
  EXPECT_EQ(first_heading_text("Um\ndois\n---"), "Um dois");
  // No heading gives nullopt and not an empty string, which lets a caller tell when to use its
  // fallback.
  EXPECT_EQ(first_heading_text("texto"), std::nullopt);
}

// ---- the stylesheet follows the look ------------------------------------------

TEST(PageStyle, FollowsTheLook) {
  const std::string light = html_page("x", light_look(), "t");
  const std::string dark = html_page("x", dark_look(), "t");
  EXPECT_NE(light.find("color-scheme:light"), std::string::npos);
  EXPECT_NE(dark.find("color-scheme:dark"), std::string::npos);
  EXPECT_NE(light.find("background:#ffffff;color:#505050"), std::string::npos) << light;
  EXPECT_NE(dark.find("background:#181c23;color:#8c8c8c"), std::string::npos) << dark;
  EXPECT_NE(dark.find("a{color:#7fb5ff}"), std::string::npos) << dark;
  EXPECT_NE(light.find("a{color:#1b5ec9}"), std::string::npos) << light;
}

TEST(PageStyle, ColoursWithAlphaKeepIt) {
  // An opaque colour is written with six digits, two for each part, so 0 gives 00 and 16 gives 10.
  EXPECT_EQ(css_colour({255, 0, 16}), "#ff0010");
  // Alpha adds two more digits: 153 is 9 * 16 + 9, or 99 in hex.
  EXPECT_EQ(css_colour({80, 80, 80, 153}), "#50505099");
}

}  // namespace
}  // namespace tl::test
