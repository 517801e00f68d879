/*
 * Turns a listing's info string into a definition name in three steps: cut out the first word,
 * lower its case, look it up in a fixed table. It keeps no state, so threads may call it at the
 * same time.
 */
#include "highlight/listing_language.h"

#include <algorithm>
#include <utility>

namespace tl::highlight {
namespace {

// Lower-case names people write after a fence → the definition's name.
constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
    {"python", "Python"}, {"py", "Python"}, {"py3", "Python"}, {"python3", "Python"}, {"gyp", "Python"},
    {"cpp", "C++"}, {"c++", "C++"}, {"cxx", "C++"}, {"cc", "C++"}, {"hpp", "C++"}, {"hxx", "C++"}, {"h++", "C++"},
    {"c", "C"}, {"h", "C"},
    {"js", "JavaScript"}, {"javascript", "JavaScript"}, {"mjs", "JavaScript"}, {"cjs", "JavaScript"}, {"node", "JavaScript"},
    {"jsx", "JavaScript React (JSX)"}, {"ts", "TypeScript"}, {"typescript", "TypeScript"},
    {"tsx", "TypeScript React (TSX)"},
    {"rust", "Rust"}, {"rs", "Rust"},
    {"bash", "Bash"}, {"sh", "Bash"}, {"shell", "Bash"}, {"console", "Bash"}, {"shellscript", "Bash"}, {"zsh", "Zsh"},
    {"fish", "Fish"},
    {"json", "JSON"}, {"jsonc", "JSON"}, {"json5", "JSON"}, {"geojson", "JSON"},
    {"yaml", "YAML"}, {"yml", "YAML"},
    {"html", "HTML"}, {"htm", "HTML"}, {"xhtml", "HTML"},
    {"xml", "XML"}, {"svg", "XML"},
    {"css", "CSS"}, {"scss", "SCSS"}, {"sass", "SASS"}, {"less", "LESSCSS"},
    {"sql", "SQL"}, {"mysql", "SQL (MySQL)"}, {"postgresql", "SQL (PostgreSQL)"}, {"postgres", "SQL (PostgreSQL)"},
    {"markdown", "Markdown"}, {"md", "Markdown"}, {"mkd", "Markdown"},
    {"go", "Go"}, {"golang", "Go"},
    {"java", "Java"}, {"kotlin", "Kotlin"}, {"kt", "Kotlin"},
    {"csharp", "C#"}, {"cs", "C#"}, {"c#", "C#"},
    {"ruby", "Ruby"}, {"rb", "Ruby"},
    {"php", "PHP/PHP"},
    {"perl", "Perl"}, {"pl", "Perl"},
    {"lua", "Lua"},
    {"toml", "TOML"}, {"ini", "INI Files"},
    {"diff", "Diff"}, {"patch", "Diff"},
    {"make", "Makefile"}, {"makefile", "Makefile"},
    {"dockerfile", "Dockerfile"}, {"docker", "Dockerfile"},
    {"cmake", "CMake"},
    {"ocaml", "Objective Caml"},
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

// "{.Python .numberLines}" skips two marks, stops at the space, and "Python" becomes "python",
// which the table maps to "Python". A comma or brace also ends the word, so "c++,x" gives "C++".
std::optional<std::string> listing_language(std::string_view info) {
  std::size_t b = 0;
  while (b < info.size() && is_space(info[b])) ++b;
  // Pandoc's attribute form: "{.python .numberLines}", or ".python".
  if (b < info.size() && info[b] == '{') ++b;
  if (b < info.size() && info[b] == '.') ++b;
  std::size_t e = b;
  while (e < info.size() && !is_space(info[e]) && info[e] != '}' && info[e] != ',' && info[e] != '{') ++e;
  // Reached for an empty or blank string and for bare marks such as "{}" or ".".
  if (e == b) return std::nullopt;
  std::string word(info.substr(b, e - b));
  // Only A to Z change; other bytes, UTF-8 included, pass through whatever the locale. The table
  // is compared exactly, so an alias written there with a capital would never match.
  std::transform(word.begin(), word.end(), word.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  for (const auto& [alias, name] : kAliases)
    if (alias == word) return std::string(name);
  // "Haskell" is not in the table and comes back as "haskell", so a result does not prove that a
  // definition exists.
  return word;
}

}  // namespace tl::highlight
