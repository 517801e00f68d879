#include "highlight/listing_language.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tl::highlight {
namespace {

struct Row {
  std::string info;
  std::optional<std::string> language;
};

TEST(ListingLanguage, InfoStringsAndTheirUsualAliasesNameTheDefinition) {
  const std::vector<Row> rows = {
      {"python", "Python"}, {"py", "Python"}, {"Python3", "Python"},
      {"cpp", "C++"}, {"c++", "C++"}, {"hpp", "C++"}, {"c", "C"},
      {"js", "JavaScript"}, {"javascript", "JavaScript"}, {"ts", "TypeScript"},
      {"rust", "Rust"}, {"rs", "Rust"},
      {"bash", "Bash"}, {"sh", "Bash"}, {"shell", "Bash"}, {"zsh", "Zsh"},
      {"json", "JSON"}, {"yaml", "YAML"}, {"yml", "YAML"},
      {"html", "HTML"}, {"css", "CSS"}, {"sql", "SQL"},
      {"markdown", "Markdown"}, {"md", "Markdown"},
      {"go", "Go"}, {"cs", "C#"}, {"rb", "Ruby"}, {"toml", "TOML"}, {"diff", "Diff"},
      // Only the first word counts; Pandoc's attribute form too.
      {"python title=\"x.py\"", "Python"}, {"  rust  ", "Rust"}, {"{.python .numberLines}", "Python"},
      {".yaml", "YAML"}, {"json,linenums", "JSON"},
      // A word the table does not know goes to the highlighter as written, in lower case.
      {"Haskell", "haskell"}, {"klingon", "klingon"},
      // Nothing that names a language.
      {"", std::nullopt}, {"   ", std::nullopt}, {"{}", std::nullopt}, {"{.}", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(listing_language(row.info), row.language) << "info string: " << row.info;
}

}  // namespace
}  // namespace tl::highlight
