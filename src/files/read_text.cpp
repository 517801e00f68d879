/*
 * Loads a file's bytes and accepts them only as valid UTF-8; a failed read returns its own error
 * before that check.
 */
#include "files/read_text.h"

#include <string_view>

#include "document/utf8.h"
#include "files/read_regular_file.h"

namespace tl {

ReadResult read_text_file(const std::string& path, FileIdentity* read_from, std::size_t max_bytes) {
  BytesResult read = read_regular_file(path, max_bytes, read_from);
  if (auto* failed = std::get_if<FileError>(&read)) return *failed;
  std::string& bytes = std::get<std::string>(read);
  if (!utf8::is_valid(bytes)) return invalid_utf8_error();
  // bytes is a reference into read, so returning it without the move would copy the whole text.
  return std::move(bytes);
}

void strip_leading_boms(std::string& text) {
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  std::size_t start = 0;
  while (std::string_view(text).substr(start, bom.size()) == bom) start += bom.size();
  text.erase(0, start);
}

}  // namespace tl
