#include "platform/utf8_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace tl::test {
namespace {

std::string codeset() { return nl_langinfo(CODESET); }

// Puts the process's locale back as the test found it.
class SavedLocale {
 public:
  SavedLocale() : ctype_(std::setlocale(LC_CTYPE, nullptr)), numeric_(std::setlocale(LC_NUMERIC, nullptr)) {}
  ~SavedLocale() {
    std::setlocale(LC_CTYPE, ctype_.c_str());
    std::setlocale(LC_NUMERIC, numeric_.c_str());
  }

 private:
  std::string ctype_, numeric_;
};

TEST(Utf8CharacterLocale, IsUtf8WhateverTheEnvironmentNames) {
  // Each row starts from the ASCII "C" locale, as after a library that set
  // the environment's locale under LANG=C (GTK's start did).
  struct Row {
    std::optional<std::string> lc_all, lc_ctype, lang;
  } rows[] = {
      {"C", std::nullopt, std::nullopt},
      {"POSIX", std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, "C"},
      {std::nullopt, "C", "C.UTF-8"},
      {std::nullopt, std::nullopt, std::nullopt},
      {"xx_YY.NADA", std::nullopt, std::nullopt},
      {"C.UTF-8", std::nullopt, std::nullopt},
  };
  SavedLocale saved;
  for (const Row& row : rows) {
    ScopedEnv all("LC_ALL", row.lc_all), ctype("LC_CTYPE", row.lc_ctype), lang("LANG", row.lang);
    std::setlocale(LC_CTYPE, "C");
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(use_utf8_character_locale());
    EXPECT_EQ(codeset(), "UTF-8") << row.lc_all.value_or("-") << " " << row.lc_ctype.value_or("-") << " "
                                  << row.lang.value_or("-");
    // A multibyte conversion works: "ã" is one character.
    EXPECT_EQ(std::mbstowcs(nullptr, "\xC3\xA3", 0), 1u);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  }
}

}  // namespace
}  // namespace tl::test
