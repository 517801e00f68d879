/*
 * Reads and writes a word list as plain text, one word to a line, and works out where that text is
 * kept. Reading caps the file's size, then parses line by line and silently drops what it can't
 * use, so a damaged line costs only itself. Writing joins the words and hands over the whole text
 * at once.
 */
#include "spelling/personal_words.h"

#include <algorithm>
#include <variant>

#include "document/utf8.h"
#include "files/read_regular_file.h"
#include "files/write_atomically.h"

namespace tl::spelling {
namespace {

constexpr std::size_t kMaxListBytes = 4 << 20;  // far more words than anyone adds by hand
constexpr std::size_t kMaxWordBytes = 100;      // the longest word the checker looks up

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> personal_words_path(const char* xdg_config_home, const char* home) {
  // Only an absolute XDG folder counts; a relative one is to be ignored.
  if (xdg_config_home && xdg_config_home[0] == '/') return std::string(xdg_config_home) + "/tintaleaf/palavras.txt";
  if (home && home[0] == '/') return std::string(home) + "/.config/tintaleaf/palavras.txt";
  return std::nullopt;
}

std::vector<std::string> parse_personal_words(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view word = trimmed(text.substr(0, end));
    // The line feed goes with its line: "ab\ncd" loses three bytes and leaves "cd". A last line
    // without one takes all that remains, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (word.empty() || word.size() > kMaxWordBytes || !utf8::is_valid(word)) continue;
    // The explicit length keeps the zero byte in the set; without it the view would end there and
    // hold nothing.
    if (word.find_first_of(std::string_view("\0\t ", 3)) != std::string_view::npos) continue;
    if (std::find(words.begin(), words.end(), word) == words.end()) words.emplace_back(word);
  }
  return words;
}

std::string format_personal_words(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += w + "\n";
  return text;
}

std::vector<std::string> read_personal_words(const std::string& path) {
  BytesResult read = read_regular_file(path, kMaxListBytes);
  // A read that gives no string ends as an empty list, the same as an empty file.
  if (auto* bytes = std::get_if<std::string>(&read)) return parse_personal_words(*bytes);
  return {};
}

std::optional<FileError> write_personal_words(const std::string& path, const std::vector<std::string>& words) {
  return write_atomically(path, format_personal_words(words));
}

}  // namespace tl::spelling
