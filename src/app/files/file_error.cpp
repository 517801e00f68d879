#include "app/files/file_error.h"

#include <locale.h>

#include <cstring>

namespace tl {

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

}  // namespace tl
