// Front matter and footnotes on an exported page.
#include <gtest/gtest.h>

#include <string>

#include "export/html_page.h"
#include "export/page_look.h"

namespace tl::test {
namespace {

PageLook look() { return PageLook{}; }

// The search for the closing mark starts after the opening one. A missing opening mark gives an
// empty string; a missing closing one gives the rest of the page, since substr cuts its count at
// the end.
std::string between(const std::string& page, const std::string& open, const std::string& close) {
  const std::size_t a = page.find(open);
  if (a == std::string::npos) return {};
  const std::size_t b = page.find(close, a + open.size());
  return page.substr(a + open.size(), b - a - open.size());
}

struct TitleCase {
  const char* name;
  std::string markdown;
  std::string title;
  std::string body;
};

class PageFrontMatter : public testing::TestWithParam<TitleCase> {};

TEST_P(PageFrontMatter, GivesTheTitleAndStaysOutOfTheBody) {
  const std::string page = html_page(GetParam().markdown, look(), "arquivo");
  EXPECT_EQ(between(page, "<title>", "</title>"), GetParam().title);
  EXPECT_EQ(between(page, "<body>\n", "</body>"), GetParam().body);
}

// The title is the front matter's title key, escaped for HTML, else the first heading ("Dia 1"),
// else the name passed in ("arquivo"). An opening --- that is not closed is no front matter and
// becomes a rule in the body.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageFrontMatter,
    testing::Values(TitleCase{"Title", "---\ntitle: Notas & mais\n---\n# Dia 1\n", "Notas &amp; mais", "<h1>Dia 1</h1>\n"},
                    TitleCase{"NoTitleKey", "---\nautor: Ana\n---\n# Dia 1\n", "Dia 1", "<h1>Dia 1</h1>\n"},
                    TitleCase{"RawBlockLeftOut", "---\na: &x 1\nb: *x\n---\ntexto\n", "arquivo", "<p>texto</p>\n"},
                    TitleCase{"NoFrontMatter", "---\ntexto\n", "arquivo", "<hr>\n<p>texto</p>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without features the first --- is a rule and the second underlines the line above it, which
// makes that line a level two heading and so the title.
TEST(PageFrontMatter, FeaturesOffGiveTheOldPage) {
  const std::string page = html_page("---\ntitle: Notas\n---\n", look(), "arquivo", MarkdownFeatures{});
  EXPECT_EQ(between(page, "<title>", "</title>"), "title: Notas");
  EXPECT_EQ(between(page, "<body>\n", "</body>"), "<hr>\n<h2>title: Notas</h2>\n");
}

// Both references to n share number 1, but the id fnref-1 goes on the first alone, because ids
// must be unique and the back link needs one place to return to. The reference to x has no note
// and stays as typed.
TEST(PageFootnotes, ReferencesAreSuperscriptsAndNotesASectionWithBackLinks) {
  const std::string page = html_page("Texto[^n] e[^x] de novo[^n].\n\n[^n]: A *nota*.\n", look(), "t");
  const std::string body = between(page, "<body>\n", "</body>");
  EXPECT_EQ(body,
            "<p>Texto<sup class=\"footnote-ref\"><a href=\"#fn-1\" id=\"fnref-1\">1</a></sup> e[^x] de novo"
            "<sup class=\"footnote-ref\"><a href=\"#fn-1\">1</a></sup>.</p>\n"
            "<section class=\"footnotes\">\n<hr>\n<ol>\n"
            "<li id=\"fn-1\">A <em>nota</em>. <a href=\"#fnref-1\" class=\"footnote-back\">\u21A9</a></li>\n"
            "</ol>\n</section>\n");
}

TEST(PageFootnotes, CodeKeepsItsBrackets) {
  const std::string page = html_page("a[^1]\n\n```\nb[^1]\n```\n\n[^1]: N.\n", look(), "t");
  EXPECT_NE(page.find("<code>b[^1]\n</code>"), std::string::npos);
  EXPECT_NE(page.find("id=\"fn-1\""), std::string::npos);
}

}  // namespace
}  // namespace tl::test
