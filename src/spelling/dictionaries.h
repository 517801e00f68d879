#pragma once
// The Hunspell dictionaries installed on the system: a language is a pair of
// files NAME.aff and NAME.dic in one of the folders looked in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl::spelling {

struct Dictionary {
  std::string language;  // "pt_BR", from the file names
  std::string affixes;   // path of the .aff file
  std::string words;     // path of the .dic file
  bool operator==(const Dictionary&) const = default;
};

// The folders to look in: those `$DICPATH` names (separated by ':'), first,
// then the system's.
std::vector<std::string> dictionary_folders(const char* dicpath);

// Every language found, each once (the first folder that has it wins), in
// order of name. Unreadable or missing folders are skipped.
std::vector<Dictionary> find_dictionaries(const std::vector<std::string>& folders);

// The language to use: `wanted` when it was found, else Brazilian
// Portuguese, else European Portuguese, else the first one found.
std::optional<Dictionary> pick_dictionary(const std::vector<Dictionary>& found, std::string_view wanted);

// How a language is named in the menu ("Português (Brasil)"), or its code.
std::string language_label(std::string_view language);

}  // namespace tl::spelling
