// The code highlighter's module, loaded as the editor loads it: languages
// resolve to definitions, and code comes back in roles.
#include "platform/lazy_code_highlighter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "highlight/listing_language.h"

namespace tl {
namespace {

// One highlighter serves the tests that call this, made on the first call, so they share whatever
// it has loaded.
LazyCodeHighlighter& module() {
  static LazyCodeHighlighter highlighter({TINTALEAF_SYNTAX_MODULE});
  return highlighter;
}

// The roles of the spans that cover `word` in the single-line `code`.
std::set<CodeRole> roles_of(const std::string& language, const std::string& code, const std::string& word) {
  // A language goes through two steps, as a listing's does: the alias table first, then the
  // module's lookup. An unknown name becomes the empty string, which has no definition, and the
  // empty set returned makes the caller's check fail.
  const std::optional<std::string> name = highlight::listing_language(language);
  const std::optional<std::string> definition = module().definition_for(name.value_or(""));
  if (!definition) return {};
  std::vector<std::string_view> lines;
  std::string_view rest = code;
  while (true) {
    // Splits the code at its newlines, which are left out of the lines. The views point into code,
    // so it must outlive them. Without a newline, find gives npos and substr takes everything that
    // is left.
    auto nl = rest.find('\n');
    lines.push_back(rest.substr(0, nl));
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  // All lines go in one call, so a comment opened on one line can carry over to the next.
  const HighlightedLines out = module().highlight(*definition, lines, {});
  std::set<CodeRole> roles;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Only the first occurrence in each line is looked at, so a row's word must not appear earlier
    // in the line as part of something else. A span counts when it covers the whole word.
    const std::size_t at = code.find(word, offset);
    const std::size_t line_start = offset, line_end = offset + lines[i].size();
    if (at != std::string::npos && at >= line_start && at < line_end)
      for (const CodeSpan& s : out.lines[i])
        if (s.begin <= at - line_start && s.end >= at - line_start + word.size()) roles.insert(s.role);
    // One more than the line's length, to step over the newline.
    offset = line_end + 1;
  }
  return roles;
}

struct RoleRow {
  std::string language, code, word;
  CodeRole role;
};

TEST(CodeHighlighterModule, CodeInEachLanguageComesBackInItsRoles) {
  const std::vector<RoleRow> rows = {
      {"python", "def f(x):\n    return 42  # note", "def", CodeRole::Keyword},
      {"python", "def f(x):\n    return 42  # note", "42", CodeRole::Number},
      {"python", "def f(x):\n    return 42  # note", "# note", CodeRole::Comment},
      {"py", "s = 'texto'", "'texto'", CodeRole::String},
      {"cpp", "#include <vector>\nint main() { return 0; }", "#include", CodeRole::Preprocessor},
      {"c++", "int main() { return 0; }", "int", CodeRole::Type},
      {"js", "const s = \"a\"; // c", "const", CodeRole::Keyword},
      {"js", "const s = \"a\"; // c", "// c", CodeRole::Comment},
      {"rust", "fn main() { let x: u32 = 7; }", "fn", CodeRole::Keyword},
      {"rust", "fn main() { let x: u32 = 7; }", "u32", CodeRole::Type},
      {"bash", "echo \"$HOME\" # c", "# c", CodeRole::Comment},
      {"sh", "if [ -n \"$x\" ]; then exit 1; fi", "if", CodeRole::Keyword},
      {"json", "{\"n\": 12, \"s\": \"t\"}", "12", CodeRole::Number},
      {"yaml", "name: valor # c", "# c", CodeRole::Comment},
      {"html", "<p class=\"x\">oi</p>", "\"x\"", CodeRole::String},
      {"css", "a { color: #fff; } /* c */", "/* c */", CodeRole::Comment},
      {"sql", "SELECT * FROM t WHERE id = 3", "SELECT", CodeRole::Keyword},
      {"markdown", "# Título", "# Título", CodeRole::Function},
      // A comment that spans lines colours the line after it through the state.
      {"c", "/* um\ndois */ int x;", "dois", CodeRole::Comment},
  };
  for (const RoleRow& row : rows) {
    const std::set<CodeRole> found = roles_of(row.language, row.code, row.word);
    std::string names;
    for (CodeRole r : found) names += std::to_string(static_cast<int>(r)) + " ";
    // The word may have other roles as well; the row asks only that the expected one is among
    // them. The message lists the roles found as their enum numbers.
    EXPECT_TRUE(found.count(row.role)) << row.language << ": \"" << row.word << "\" in " << row.code
                                       << " has roles " << names;
  }
}

TEST(CodeHighlighterModule, AliasesResolveToDefinitions) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"python", "Python"}, {"py", "Python"},   {"cpp", "C++"},     {"js", "JavaScript"}, {"ts", "TypeScript"},
      {"rs", "Rust"},       {"sh", "Bash"},     {"zsh", "Zsh"},     {"json", "JSON"},     {"yml", "YAML"},
      {"html", "HTML"},     {"css", "CSS"},     {"scss", "SCSS"},   {"less", "LESSCSS"},  {"sql", "SQL"},
      {"md", "Markdown"},   {"go", "Go"},       {"kt", "Kotlin"},   {"cs", "C#"},         {"rb", "Ruby"},
      {"php", "PHP/PHP"},   {"pl", "Perl"},     {"lua", "Lua"},     {"toml", "TOML"},     {"ini", "INI Files"},
      {"diff", "Diff"},     {"make", "Makefile"}, {"dockerfile", "Dockerfile"}, {"cmake", "CMake"},
      {"jsx", "JavaScript React (JSX)"}, {"tsx", "TypeScript React (TSX)"}, {"xml", "XML"},
      // Names the table leaves to the library: its own names, any case, and extensions.
      {"haskell", "Haskell"}, {"hs", "Haskell"}, {"ml", "Objective Caml"}, {"Scala", "Scala"},
  };
  // A missing definition compares unequal to any string, so an alias that resolves to nothing
  // fails here under its own name.
  for (const auto& [info, definition] : rows)
    EXPECT_EQ(module().definition_for(highlight::listing_language(info).value_or("")), definition) << info;
}

TEST(CodeHighlighterModule, UnknownOrHostileLanguagesHaveNoDefinition) {
  // These go straight to definition_for, without the alias table, so the module's own lookup has
  // to turn down paths, line breaks, wildcards and very long names.
  for (const std::string& language : std::vector<std::string>{"klingon", "", "../../etc/passwd", "x\ny", std::string(300, 'a'), "*", "py;rm"})
    EXPECT_EQ(module().definition_for(language), std::nullopt) << language;
}

TEST(CodeHighlighterModule, BytesThatAreNotUtf8AndWideCharactersKeepTheSpansOnTheirBytes) {
  // The bytes FF and FE never occur in UTF-8, the emoji takes four bytes, and ç and ã take two
  // each. The comment therefore starts at byte 22, though only 17 characters come before it when
  // each stray byte counts as one. Spans counted in characters would cut out the wrong text.
  const std::string code = "s = \"\xff\xfe 😀 ação\"  # c";
  std::vector<std::string_view> lines{code};
  const HighlightedLines out = module().highlight("Python", lines, {});
  ASSERT_EQ(out.lines.size(), 1u);
  // Without this flag, a result with no comment span at all would pass the loop unchecked.
  bool comment = false;
  for (const CodeSpan& s : out.lines[0]) {
    EXPECT_LE(s.end, code.size());
    if (s.role == CodeRole::Comment) {
      comment = true;
      EXPECT_EQ(code.substr(s.begin, s.end - s.begin), "# c");
    }
  }
  EXPECT_TRUE(comment);
}

TEST(CodeHighlighterModule, AModuleThatCannotBeLoadedColoursNothing) {
  // A path that does not exist makes loading fail. The failure shows as no definition and as
  // loaded() staying false, not as an error to the caller.
  LazyCodeHighlighter missing({"/nonexistent/tintaleaf-syntax.so"});
  EXPECT_EQ(missing.definition_for("Python"), std::nullopt);
  EXPECT_FALSE(missing.loaded());
  std::vector<std::string_view> lines{"def x"};
  // The result still has an entry for the line, with no spans in it; at(0) would throw if the
  // entry were missing.
  EXPECT_TRUE(missing.highlight("Python", lines, {}).lines.at(0).empty());
}

}  // namespace
}  // namespace tl
