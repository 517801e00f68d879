/*
 * Tries the environment's locale, then C.UTF-8, and each time checks the codeset that resulted,
 * not just that setlocale succeeded.
 */
#include "platform/utf8_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace tl {
namespace {

bool character_locale_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

}  // namespace

bool use_utf8_character_locale() {
  if (std::setlocale(LC_CTYPE, "") && character_locale_is_utf8()) return true;
  return std::setlocale(LC_CTYPE, "C.UTF-8") && character_locale_is_utf8();
}

}  // namespace tl
