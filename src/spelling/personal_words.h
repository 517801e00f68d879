#pragma once
// The personal word list: words the user added to the dictionary, one per
// line in a file of the user's configuration folder, shared by every
// language. The file is the user's as much as ours (people keep it by hand,
// share it between machines, link it into place): it is read defensively (it
// may be huge, hold bad bytes or not be a file at all), and a word is added
// by appending a line, so that every byte already there stays as it was,
// lines the checker cannot use included.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>

#include "files/file_error.h"

namespace tl::spelling {

// `$XDG_CONFIG_HOME/tintaleaf/palavras.txt`, else under `$HOME/.config`;
// nothing when neither is set.
std::optional<std::string> personal_words_path(const char* xdg_config_home, const char* home);

// The most of a list that is read: about a million and a half words.
inline constexpr std::size_t kMaxPersonalListBytes = std::size_t{16} << 20;

using WordSet = std::unordered_set<std::string>;

// The words of the list's text that the checker can use: one per line,
// trimmed of spaces, tabs and a carriage return. Lines that are empty, hold
// a space, tab or NUL inside ("São Paulo"), are longer than the longest word
// the checker looks up, or are not UTF-8 are passed over. In one pass,
// however many words repeat.
WordSet parse_personal_words(std::string_view text);

// The list in the file at `path`: a missing file is an empty list; a file
// that cannot be read (a FIFO, a device, one over kMaxPersonalListBytes) is
// an error. Never waits on what sits at the path.
using PersonalWords = std::variant<WordSet, FileError>;
PersonalWords read_personal_words(const std::string& path);

// What appending `word` adds after a file that ends in `tail` (its last few
// kilobytes, or all of it): a line break first when the file does not end in
// one, then the word and a line break, both as the file's last line break
// was written ("\r\n" or "\n").
std::string line_to_append(std::string_view tail, std::string_view word);

// Adds `word` as a line at the end of the list at `path`, keeping every byte
// already there. A missing file (and its folders) is created. A list that is
// ours to rewrite (a regular file of our own, without other hard links, of at
// most a mebibyte, read whole) is replaced atomically by its old bytes and
// the new line, so that a crash leaves the old list or the new one; any
// other regular file gets the line in one O_APPEND write. Anything but a
// regular file (a FIFO, a device, a folder) is refused, never waited on.
std::optional<FileError> add_personal_word(const std::string& path, std::string_view word);

}  // namespace tl::spelling
