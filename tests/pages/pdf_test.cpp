// Pages set from Markdown and written as a PDF, read back with poppler's
// tools: where text lands, the outline, links, and the paper.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "pages/cairo_canvas.h"
#include "pages/page_set.h"
#include "pages/paper.h"
#include "pages/pdf_file.h"
#include "support/temp_dir.h"

namespace tl::pages {
namespace {

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

std::string pdf_of(test::TempDir& dir, const std::string& markdown, PageSetOptions options = {}) {
  PageSet set(markdown, options);
  const std::string path = dir / "saida.pdf";
  dir.write("saida.pdf", pdf_bytes(set, {"Título", "Tintaleaf teste", {}}));
  return path;
}

struct PaperCase {
  const char* locale;
  bool letter;
};

class Papers : public ::testing::TestWithParam<PaperCase> {};

TEST_P(Papers, LetterWhereTheLocaleUsesIt) {
  EXPECT_EQ(paper_for_locale_name(GetParam().locale), GetParam().letter ? kLetter : kA4) << GetParam().locale;
}

INSTANTIATE_TEST_SUITE_P(Locales, Papers,
                         ::testing::Values(PaperCase{"pt_BR.UTF-8", false}, PaperCase{"pt_PT", false},
                                           PaperCase{"en_US.UTF-8", true}, PaperCase{"en_CA", true},
                                           PaperCase{"fr_CA.UTF-8", true}, PaperCase{"es_MX@euro", true},
                                           PaperCase{"en_GB.UTF-8", false}, PaperCase{"C", false},
                                           PaperCase{"POSIX", false}, PaperCase{"C.UTF-8", false},
                                           PaperCase{"", false}, PaperCase{"en_USA", false}),
                         [](const auto& info) {
                           std::string name = info.param.locale;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name.empty() ? std::string("Empty") : name;
                         });

TEST(Links, OnlyAbsoluteAddressesAreLive) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"https://example.org/a", true}, {"mailto:ana@example.org", true}, {"ftp://x", true},
      {"notas.md", false},             {"#titulo", false},              {"../a/b.md", false},
      {":nada", false},                {"1http://x", false},            {"http://a\nb", false},
  };
  for (const auto& [url, live] : cases) EXPECT_EQ(linkable(url), live) << url;
}

TEST(Links, AttributesQuoteTheAddressAndWriteNumbersWithAPoint) {
  EXPECT_EQ(link_attributes(10, 20.5, 30.25, 4, "https://x/it's\\a"),
            "rect=[10.00 20.50 30.25 4.00] uri='https://x/it\\'s\\\\a'");
  EXPECT_EQ(outline_target(0, 56.693, 100), "page=1 pos=[56.69 100.00]");
}

// Text set by cairo ends where the layout measured it: no word of a long
// paragraph passes the right margin, and the lines fill it.
TEST(Pdf, WrappedLinesStayInsideTheMargins) {
  test::TempDir dir;
  std::string paragraph;
  for (int i = 0; i < 300; ++i) paragraph += i % 7 == 0 ? "**ação** " : i % 5 == 0 ? "*coração* " : "palavra ";
  const std::string pdf = pdf_of(dir, paragraph + "\n");
  const std::string boxes = run("pdftotext -bbox " + pdf + " -");
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)")re");
  double right = 0;
  int words = 0;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
    const double x_max = std::stod((*it)[2]);
    right = std::max(right, x_max);
    ++words;
    EXPECT_LE(x_max, kA4.width - kA4.margin + 0.5) << (*it)[0];
    EXPECT_GE(std::stod((*it)[1]), kA4.margin - 0.5) << (*it)[0];
  }
  EXPECT_GE(words, 300);
  EXPECT_GT(right, kA4.width - kA4.margin - 60);  // the lines reach near the margin
}

// A word longer than a line is cut between characters where the layout
// measures the line full: set by cairo, each such line ends less than a
// character short of the margin, never past it.
TEST(Pdf, ALongWordFillsEachLineToTheMargin) {
  test::TempDir dir;
  std::string word;
  for (int i = 0; i < 500; ++i) word += "ação";
  const std::string pdf = pdf_of(dir, word + "\n");
  const std::string boxes = run("pdftotext -bbox " + pdf + " -");
  // The lines' words: those that start at the left margin (not the folio).
  const std::regex line(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)")re");
  std::vector<double> rights;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), line); it != std::sregex_iterator(); ++it)
    if (std::stod((*it)[1]) < kA4.margin + 1) rights.push_back(std::stod((*it)[2]));
  ASSERT_GE(rights.size(), 10u);
  rights.pop_back();  // the last line ends where the word does
  const double margin = kA4.width - kA4.margin;
  for (double right : rights) {
    EXPECT_LE(right, margin + 0.5);
    EXPECT_GE(right, margin - 6.5);  // "ã", the widest of the four, is 5.9 points wide
  }
}

TEST(Pdf, HeadingsAreTheOutlineOnTheirPages) {
  std::string markdown = "# Um\n\n";
  for (int i = 0; i < 120; ++i) markdown += "Parágrafo " + std::to_string(i) + " com texto.\n\n";
  markdown += "## Dois\n\nFim.\n\n### Três\n\nMais.\n";
  PageSet set(markdown, {});
  ASSERT_GE(set.page_count(), 2u);
  const std::vector<OutlineEntry>& outline = set.outline();
  ASSERT_EQ(outline.size(), 3u);
  EXPECT_EQ(outline[0].text, "Um");
  EXPECT_EQ(outline[0].page, 0u);
  EXPECT_EQ(outline[1].text, "Dois");
  EXPECT_EQ(outline[1].level, 2u);
  EXPECT_EQ(outline[1].page, set.page_count() - 1);
  EXPECT_EQ(outline[2].text, "Três");
  EXPECT_GT(outline[2].y, outline[1].y);
}

// A long table goes on over pages with its header row at the top of each.
TEST(Pdf, ALongTableRepeatsItsHeaderOnEveryPage) {
  test::TempDir dir;
  std::string markdown = "| Cabeçalho | Valor |\n|---|---|\n";
  for (int i = 0; i < 150; ++i) markdown += "| linha " + std::to_string(i) + " | " + std::to_string(i * i) + " |\n";
  const std::string pdf = pdf_of(dir, markdown);
  const int pages = std::stoi(run("pdfinfo " + pdf + " | awk '/^Pages:/ { print $2 }'"));
  ASSERT_GE(pages, 2);
  for (int p = 1; p <= pages; ++p) {
    const std::string text = run("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " " + pdf + " -");
    EXPECT_EQ(text.rfind("Cabeçalho", 0), 0u) << "page " << p << ": " << text.substr(0, 80);
  }
  const std::string all = run("pdftotext " + pdf + " -");
  EXPECT_NE(all.find("linha 149"), std::string::npos);
}

TEST(Pdf, TheLetterPaperIsThePagesSize) {
  test::TempDir dir;
  PageSetOptions options;
  options.paper = kLetter;
  const std::string pdf = pdf_of(dir, "# Carta\n", options);
  EXPECT_NE(run("pdfinfo " + pdf).find("612 x 792 pts (letter)"), std::string::npos);
}

}  // namespace
}  // namespace tl::pages
