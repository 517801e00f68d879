// The editor pane's Markdown colours: what it shows equals a fresh parse of
// the text once the parse has caught up, whatever was edited; until then the
// lines no edit touched keep their styles, moved with the text, and an edited
// line is styled by a parse of its own; and the preference turns it all off.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/app_harness.h"
#include "app/markdown_colours.h"
#include "highlight/listing_colourer.h"
#include "look/code_palette.h"
#include "look/source_colours.h"
#include "preview/blocks/source_styles.h"
#include "support/fake_code_highlighter.h"
#include "text/text_buffer.h"

namespace tl::test {
namespace {

// Stretches with neighbours alike joined (the colours hand them out a line at a time).
std::vector<StyledStretch> joined(std::vector<StyledStretch> in) {
  std::vector<StyledStretch> out;
  for (const StyledStretch& s : in) {
    if (!out.empty() && out.back().end == s.begin && out.back().style == s.style) out.back().end = s.end;
    else out.push_back(s);
  }
  return out;
}

std::vector<StyledStretch> shown(MarkdownColours& colours, std::string_view text, std::size_t from = 0,
                                 std::size_t to = std::string_view::npos) {
  std::vector<StyledStretch> out;
  colours.styles(text, from, std::min(to, text.size()), out);
  return joined(std::move(out));
}

std::vector<StyledStretch> fresh(std::string_view text, std::size_t from = 0, std::size_t to = std::string_view::npos) {
  std::vector<StyledStretch> out;
  append_stretches(source_styles(text), text.size(), from, std::min(to, text.size()), 0, out);
  return joined(std::move(out));
}

// Frames until the parse of the buffer's text has come back.
void settle(MarkdownColours& colours, const editor::TextBuffer& buffer, double& now) {
  for (int i = 0; i < 4 && !colours.caught_up(); ++i) {
    now += 1.0;
    colours.update(buffer, now);
    colours.wait_idle();
  }
  now += 1.0;
  colours.update(buffer, now);
}

void type_at(editor::TextBuffer& buffer, std::size_t pos, std::size_t removed, std::string_view with) {
  buffer.replace(ByteOffset{pos}, removed, with, editor::EditNote{});
}

SourceStyle style_at(const std::vector<StyledStretch>& stretches, std::size_t at) {
  for (const StyledStretch& s : stretches)
    if (s.begin <= at && at < s.end) return s.style;
  ADD_FAILURE() << "no style at " << at;
  return SourceStyle();
}

TEST(MarkdownColours, AfterEveryEditAndItsParseTheStylesShownAreAFreshParses) {
  static const char* const kPieces[] = {"*", "**", "_", "`", "[", "](u \"t\")", "# ", "\n", "\n\n", "- ", "> ",
                                        "palavra ", "x", "~~", "1. ", "```\n", "    ", "| a |", "---\n", "<b>", "===\n"};
  editor::TextBuffer buffer;
  buffer.load("# Título\n\nUm *texto* com `código` e [link](u).\n\n```c\nint x;\n```\n");
  MarkdownColours colours;
  double now = 0;
  settle(colours, buffer, now);
  std::mt19937 random(23);
  for (int n = 0; n < 300; ++n) {
    const std::string_view text = buffer.text();
    const std::size_t pos = text.empty() ? 0 : random() % (text.size() + 1);
    const std::size_t removed = random() % 3 == 0 ? std::min<std::size_t>(random() % 6, text.size() - pos) : 0;
    type_at(buffer, pos, removed, kPieces[random() % std::size(kPieces)]);
    // Between the edit and its parse: a style for every byte in view.
    {
      const std::string_view now_text = buffer.text();
      const auto between = shown(colours, now_text);
      ASSERT_FALSE(between.empty());
      EXPECT_EQ(between.front().begin, 0u);
      EXPECT_EQ(between.back().end, now_text.size());
    }
    if (random() % 3 == 0) continue;  // sometimes another edit comes first
    settle(colours, buffer, now);
    SCOPED_TRACE(testing::Message() << "edit " << n << ": " << buffer.text());
    ASSERT_TRUE(colours.caught_up());
    ASSERT_EQ(shown(colours, buffer.text()), fresh(buffer.text()));
  }
}

// Texts whose last byte is the last one readable: a page no one may read
// follows it, as past the end of a large text's own pages.
class GuardedText {
 public:
  explicit GuardedText(std::string_view text) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    size_ = (text.size() / page + 2) * page;
    void* mem = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(mem, MAP_FAILED);
    base_ = static_cast<char*>(mem);
    mprotect(base_ + size_ - page, page, PROT_NONE);
    char* at = base_ + size_ - page - text.size();
    std::memcpy(at, text.data(), text.size());
    view_ = std::string_view(at, text.size());
  }
  ~GuardedText() { munmap(base_, size_); }
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;
  std::string_view view() const { return view_; }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::string_view view_;
};

// The lines in view are read alone, and the last may be cut where the view
// ends, in the middle of a link: md4c reads on past such an end until a NUL
// byte, into the rest of the line or a page it may not read.
TEST(MarkdownColours, ALineCutInsideALinkIsReadNoFurtherThanTheView) {
  const char* const kEndings[] = {"Um [texto](", "Um ![figura](", "[texto](<", "[texto](u \"", "[a]: ", "<http://"};
  for (const char* ending : kEndings) {
    SCOPED_TRACE(ending);
    const GuardedText text(std::string("# Título\n\n") + ending);
    MarkdownColours colours;
    std::vector<StyledStretch> out;
    colours.styles(text.view(), 0, text.view().size(), out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().end, text.view().size());
    EXPECT_EQ(out.front().style, fresh(text.view()).front().style);
  }
}

TEST(MarkdownColours, UntilTheParseComesTheLinesNoEditTouchedKeepTheirStylesMoved) {
  editor::TextBuffer buffer;
  buffer.load("# Título\n\nUm *texto* aqui.\n\n- item\n");
  MarkdownColours colours;
  double now = 0;
  settle(colours, buffer, now);
  const auto before = shown(colours, buffer.text());

  type_at(buffer, 10, 0, "Mais ");  // at the paragraph's start
  const std::string_view text = buffer.text();
  EXPECT_FALSE(colours.caught_up());
  const auto between = shown(colours, text);
  // The heading is where it was; the item's line moved five bytes on.
  EXPECT_EQ(style_at(between, 3), style_at(before, 3));
  const std::size_t item = text.find("item");
  EXPECT_EQ(style_at(between, item - 2), style_at(before, item - 2 - 5)) << "the item's marker";
  EXPECT_EQ(style_at(between, item), style_at(before, item - 5));
  // The edited line, parsed alone, has its emphasis where it is now.
  EXPECT_TRUE(style_at(between, text.find("texto")).italic);
  EXPECT_EQ(style_at(between, text.find("Mais")).colour, StyleColour::Text);
}

TEST(MarkdownColours, BeforeAnyParseTheLinesInViewAreStyledFromParsesOfTheirOwn) {
  editor::TextBuffer buffer;
  buffer.load("# Título\n\nUm [link](u).\n");
  MarkdownColours colours;
  colours.update(buffer, 0);  // the first frame: no parse asked for yet
  const auto first = shown(colours, buffer.text());
  const std::string_view text = buffer.text();
  for (std::size_t at = 0; at < text.size(); ++at)
    if (text[at] != '\n' && text[at] != ' ')  // blank bytes take whatever comes before them
      EXPECT_EQ(style_at(first, at), style_at(fresh(text), at)) << "byte " << at;
  EXPECT_EQ(style_at(first, 3).colour, StyleColour::Accent);
  EXPECT_EQ(style_at(first, buffer.text().find("link")).colour, StyleColour::Link);
}

TEST(MarkdownColours, TypingInsideACodeBlockStaysCodeUntilTheParse) {
  editor::TextBuffer buffer;
  buffer.load("```\nint x;\n```\n");
  MarkdownColours colours;
  double now = 0;
  settle(colours, buffer, now);
  type_at(buffer, 8, 0, "# y");  // "int x;# y": still code, never a heading
  const auto between = shown(colours, buffer.text());
  EXPECT_TRUE(style_at(between, 10).block);
}

TEST(MarkdownColours, ALargeTextWaitsForAPauseInTypingBeforeItIsCopied) {
  editor::TextBuffer buffer;
  std::string big;
  while (big.size() <= MarkdownColours::kCopyAtOnce) big += "Um *parágrafo* de texto.\n\n";
  buffer.load(big);
  MarkdownColours colours;
  colours.update(buffer, 0);
  colours.update(buffer, 0.01);
  EXPECT_EQ(colours.next_wake_time(), MarkdownColours::kPause);
  colours.update(buffer, MarkdownColours::kPause + 0.01);
  colours.wait_idle();
  colours.update(buffer, MarkdownColours::kPause + 0.02);
  EXPECT_TRUE(colours.caught_up());
  EXPECT_LE(colours.bytes(), big.size()) << "the runs take less room than the text";
}

std::set<ImU32> drawn_colours(const AppHarness& h);

// A fenced listing that names a language its highlighter knows has its
// code lines in that language's colours; its fences, a listing in a quote
// and one in a language no one knows stay plain code.
TEST(MarkdownColours, AListingsLinesAreColouredByItsLanguage) {
  struct Case {
    const char* name;
    std::string text;
    std::string word;          // a word of the code
    std::uint8_t role;         // its listing role: CodeRole + 1, 0 for none
  };
  const std::uint8_t keyword = static_cast<std::uint8_t>(CodeRole::Keyword) + 1;
  const std::uint8_t string = static_cast<std::uint8_t>(CodeRole::String) + 1;
  const std::vector<Case> cases = {
      {"a keyword", "Um\n\n```Python\ndef f():\n    return 1\n```\n", "return", keyword},
      {"a string on the first line", "```Python\nx = \"um\"\n```\n", "\"um\"", string},
      {"the fence itself", "```Python\ndef f():\n```\n", "Python", 0},
      {"a language no one knows", "```Rust\ndef f():\n```\n", "def", 0},
      {"a listing in a quote", "> ```Python\n> def f():\n> ```\n", "def", 0},
      {"two listings in a row", "```Python\nx\n```\n```Python\nreturn\n```\n", "return", keyword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCodeHighlighter highlighter;
    highlight::ListingColourer listings(&highlighter, {});
    editor::TextBuffer buffer;
    buffer.load(c.text);
    MarkdownColours colours;
    double now = 0;
    settle(colours, buffer, now);
    colours.set_listings(&listings);
    std::vector<StyledStretch> out;
    colours.styles(buffer.text(), 0, buffer.text().size(), out);  // asks for the listing's colours
    listings.wait_idle();
    out.clear();
    colours.styles(buffer.text(), 0, buffer.text().size(), out);
    const std::size_t at = buffer.text().find(c.word);
    ASSERT_NE(at, std::string::npos);
    for (std::size_t b = at; b < at + c.word.size(); ++b) {
      const auto it = std::find_if(out.begin(), out.end(), [&](const StyledStretch& s) { return s.begin <= b && b < s.end; });
      ASSERT_NE(it, out.end());
      EXPECT_EQ(it->listing_role, c.role) << "byte " << b;
      EXPECT_TRUE(it->style.code);
    }
    EXPECT_EQ(joined(out).back().end, buffer.text().size());
  }
}

// Typing in a listing leaves its other lines in their colours until the
// edited code's come back: no line turns plain meanwhile.
TEST(MarkdownColours, TypingInAListingKeepsItsColours) {
  FakeCodeHighlighter highlighter;
  highlight::ListingColourer listings(&highlighter, {});
  editor::TextBuffer buffer;
  buffer.load("Um\n\n```Python\nx = 1\nreturn 2\n```\n");
  MarkdownColours colours;
  colours.set_listings(&listings);
  double now = 0;
  settle(colours, buffer, now);
  auto role_of = [&](std::string_view word) {
    std::vector<StyledStretch> out;
    colours.styles(buffer.text(), 0, buffer.text().size(), out);
    const std::size_t at = buffer.text().find(word);
    for (const StyledStretch& s : out)
      if (s.begin <= at && at < s.end) return s.listing_role;
    return std::uint8_t{255};
  };
  role_of("return");
  listings.wait_idle();
  const std::uint8_t keyword = static_cast<std::uint8_t>(CodeRole::Keyword) + 1;
  ASSERT_EQ(role_of("return"), keyword);

  type_at(buffer, buffer.text().find("x = 1"), 0, "y\n");  // a line more above it
  EXPECT_EQ(role_of("return"), keyword) << "before the parse comes back";
  settle(colours, buffer, now);
  EXPECT_EQ(role_of("return"), keyword) << "before the new code's colours come back";
  listings.wait_idle();
  EXPECT_EQ(role_of("return"), keyword);
}

// In both looks the editor draws a listing's keyword in the code palette's
// keyword colour, which reaches 4.5:1 on the code background.
TEST(MarkdownColours, TheEditorDrawsAListingsKeywordsInTheLooksCodeColours) {
  for (const ThemeChoice theme : {ThemeChoice::Light, ThemeChoice::Dark}) {
    FakeCodeHighlighter highlighter;
    AppHarness h;
    h.app().services.code_highlighter = &highlighter;
    h.app().settings.view = ViewMode::Editor;
    h.app().looks.apply_theme(theme);
    h.frame();
    h.type("Um\n\n```Python\ndef f():\n    return 1\n```\n");
    for (int i = 0; i < 4; ++i) {
      if (h.app().markdown_colours) h.app().markdown_colours->wait_idle();
      if (h.app().preview_cache.listing_colourer) h.app().preview_cache.listing_colourer->wait_idle();
      h.frame();
    }
    const Palette& palette = h.app().looks.palette();
    const CodePalette& code = palette.dark ? dark_code_palette() : light_code_palette();
    const ImU32 keyword = code.colour(CodeRole::Keyword);
    EXPECT_TRUE(drawn_colours(h).contains(keyword)) << (palette.dark ? "dark" : "light");
    EXPECT_GE(contrast_ratio(keyword, palette.code_background), kTextContrast);
  }
}

// The colours of the vertices the last frame drew.
std::set<ImU32> drawn_colours(const AppHarness& h) {
  std::set<ImU32> out;
  const ImDrawData* data = h.draw_data();
  for (int l = 0; data && l < data->CmdListsCount; ++l)
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) out.insert(v.col);
  return out;
}

TEST(MarkdownColours, ThePreferenceTurnsColouringOffAndTheTextIsPlainAgain) {
  AppHarness h;
  h.app().settings.view = ViewMode::Editor;
  // In the light look the editor's accent is its own (darkened for contrast),
  // drawn nowhere else in the window.
  h.app().looks.apply_theme(ThemeChoice::Light);
  h.frame();
  h.type("# Título\n\nUm [link](https://example.org).");
  for (int i = 0; i < 3; ++i) {
    if (h.app().markdown_colours) h.app().markdown_colours->wait_idle();
    h.frame();
  }
  const SourceColours look = source_colours(h.app().looks.palette());
  EXPECT_TRUE(drawn_colours(h).contains(look.accent));
  EXPECT_TRUE(drawn_colours(h).contains(look.link));

  h.app().preferences.colour_markdown = false;
  h.frame();
  EXPECT_FALSE(drawn_colours(h).contains(look.accent));
  EXPECT_FALSE(drawn_colours(h).contains(look.link));
  EXPECT_EQ(h.app().markdown_colours->bytes(), 0u) << "the runs are let go";
}

}  // namespace
}  // namespace tl::test
