/*
 * Finds spelling dictionaries on disk and chooses one. dictionary_folders() gives the search
 * order, find_dictionaries() turns it into a list with one entry per language, and
 * pick_dictionary() selects from that list. The order of the folders decides between duplicates,
 * and the order of the list decides the last fallback.
 */
#include "spelling/dictionaries.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tl::spelling {

std::vector<std::string> dictionary_folders(const char* dicpath) {
  std::vector<std::string> folders;
  if (dicpath) {
    std::string_view rest = dicpath;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      // Without a colon the count is npos and substr() takes all that is left. Empty parts are
      // dropped: "/a::/b" gives /a and /b.
      const std::string_view folder = rest.substr(0, colon);
      if (!folder.empty()) folders.emplace_back(folder);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  folders.emplace_back("/usr/share/hunspell");
  return folders;
}

std::vector<Dictionary> find_dictionaries(const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  std::vector<Dictionary> found;
  for (const std::string& folder : folders) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) continue;
    for (; it != fs::directory_iterator(); it.increment(error)) {
      if (error) break;
      const fs::path& path = it->path();
      if (path.extension() != ".aff") continue;
      const std::string language = path.stem().string();
      fs::path words = path;
      words.replace_extension(".dic");
      // Both halves must be there: pt_BR.aff counts only with pt_BR.dic beside it.
      if (!fs::is_regular_file(path, error) || !fs::is_regular_file(words, error)) continue;
      if (std::any_of(found.begin(), found.end(), [&](const Dictionary& d) { return d.language == language; }))
        continue;
      found.push_back({language, path.string(), words.string()});
    }
  }
  std::sort(found.begin(), found.end(), [](const Dictionary& a, const Dictionary& b) { return a.language < b.language; });
  return found;
}

std::optional<Dictionary> pick_dictionary(const std::vector<Dictionary>& found, std::string_view wanted) {
  // An empty `wanted` is skipped, so having no preference leads straight to the Portuguese
  // choices.
  for (std::string_view choice : {wanted, std::string_view("pt_BR"), std::string_view("pt_PT")})
    for (const Dictionary& d : found)
      if (!choice.empty() && d.language == choice) return d;
  if (found.empty()) return std::nullopt;
  // This is the first by name only while `found` keeps the order find_dictionaries() gave it.
  return found.front();
}

std::string language_label(std::string_view language) {
  if (language == "pt_BR") return "Português (Brasil)";
  if (language == "pt_PT") return "Português (Portugal)";
  if (language == "en_US") return "Inglês (EUA)";
  if (language == "en_GB") return "Inglês (Reino Unido)";
  if (language == "es_ES") return "Espanhol";
  return std::string(language);
}

}  // namespace tl::spelling
