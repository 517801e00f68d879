#pragma once
// The personal word list: words the user added to the dictionary, one per
// line in a file of the user's configuration folder, shared by every
// language. The file is read defensively (it may be huge, hold bad bytes or
// not be a file at all) and written whole and atomically.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_error.h"

namespace tl::spelling {

// `$XDG_CONFIG_HOME/tintaleaf/palavras.txt`, else under `$HOME/.config`;
// nothing when neither is set.
std::optional<std::string> personal_words_path(const char* xdg_config_home, const char* home);

// The words of the list's text: one per line, trimmed, without empty lines,
// lines that are not UTF-8 and overlong lines, each once, in order.
std::vector<std::string> parse_personal_words(std::string_view text);
std::string format_personal_words(const std::vector<std::string>& words);

// The list in the file at `path`; empty when it is missing or unreadable.
std::vector<std::string> read_personal_words(const std::string& path);
std::optional<FileError> write_personal_words(const std::string& path, const std::vector<std::string>& words);

}  // namespace tl::spelling
