#include "files/file_error.h"

#include <locale.h>
#include <sys/stat.h>

#include <cstring>

#include "document/path_parts.h"

namespace tl {
namespace {

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "uma pasta";
  if (S_ISFIFO(mode)) return "um FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "um dispositivo";
  if (S_ISSOCK(mode)) return "um socket";
  if (S_ISLNK(mode)) return "um link simbólico";
  return "um arquivo especial";
}

// "512 MiB" for whole mebibytes, "64 KiB" for whole kibibytes, else bytes.
std::string size_text(std::size_t bytes) {
  constexpr std::size_t kib = 1024, mib = 1024 * kib;
  if (bytes >= mib && bytes % mib == 0) return std::to_string(bytes / mib) + " MiB";
  if (bytes >= kib && bytes % kib == 0) return std::to_string(bytes / kib) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

FileError os_error(int error_number) {
  // Always the system's own English wording: the toolkit sets the process's
  // locale from the environment, and a description that changed language
  // with it would sit oddly beside the fixed texts of the other errors.
  std::string description;
  if (locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", locale_t{})) {
    description = ::strerror_l(error_number, c_locale);
    ::freelocale(c_locale);
  } else {
    description = std::strerror(error_number);
  }
  return {description + " (os error " + std::to_string(error_number) + ")"};
}

FileError invalid_utf8_error() { return {"stream did not contain valid UTF-8"}; }

FileError not_regular_file_error(mode_t mode) {
  return {std::string("não é um arquivo comum (é ") + kind_of(mode) + ")"};
}

FileError not_replaceable_error(std::string_view path, mode_t mode, bool through_link) {
  const std::string shown = "“" + path::display(path) + "”";
  const std::string what = std::string("não é um arquivo comum (é ") + kind_of(mode) + ")";
  const std::string lead = through_link ? "O link leva a " + shown + ", que " + what : shown + " " + what;
  return {lead + "; só um arquivo comum é substituído ao salvar."};
}

FileError too_large_error(std::size_t limit_bytes) {
  return {"o arquivo é grande demais para abrir (o limite é " + size_text(limit_bytes) + ")"};
}

FileError out_of_memory_error() { return {"memória insuficiente para abrir o arquivo"}; }

}  // namespace tl
