/*
 * Pins the exact text that write_settings produces, character by character, and the paths for
 * which it produces none. Whole records are compared for the order and form of the fields. For the
 * escaping rules, literal_of cuts the one string literal out of a record whose other fields have
 * their defaults, so that a table can list just paths and literals.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/settings_text.h"

namespace tl::test {
namespace {

// The text the writer gives for the defaults with `last_dir` set to `path`,
// cut down to the string literal.
std::string literal_of(const std::string& path) {
  Settings s;
  s.last_dir = path;
  auto text = write_settings(s);
  // Both failure results begin with '<', while an expected literal begins with a quote, so neither
  // can pass for a match.
  if (!text) return "<write failed>";
  const std::string prefix = "(theme_choice:None,view:Split,recent:[],last_dir:Some(";
  const std::string suffix = "))";
  // rfind with position 0 looks for the prefix at the start only. The size test keeps prefix and
  // suffix from overlapping, as the length computed below would otherwise wrap around.
  if (text->rfind(prefix, 0) != 0 || text->size() < prefix.size() + suffix.size() ||
      text->compare(text->size() - suffix.size(), suffix.size(), suffix) != 0) {
    return "<unexpected text: " + *text + ">";
  }
  // The path a"b is written as six characters, quotes and backslash included. After a prefix of 54
  // and before a suffix of 2 the text has 62, and 62 - 54 - 2 gives back those 6.
  return text->substr(prefix.size(), text->size() - prefix.size() - suffix.size());
}

TEST(WriteSettings, DefaultsGiveTheExactText) {
  EXPECT_EQ(write_settings(Settings{}), "(theme_choice:None,view:Split,recent:[],last_dir:None)");
}

TEST(WriteSettings, WritesEveryFieldInOrder) {
  Settings s;
  s.theme_choice = ThemeChoice::Dark;
  s.view = ViewMode::Preview;
  EXPECT_EQ(write_settings(s), "(theme_choice:Some(Dark),view:Preview,recent:[],last_dir:None)");

  s.theme_choice = ThemeChoice::System;
  s.view = ViewMode::Editor;
  s.recent = {"/home/ana/notas.md", "/tmp/b.md"};
  s.last_dir = "/home/ana";
  EXPECT_EQ(write_settings(s),
            "(theme_choice:Some(System),view:Editor,recent:[\"/home/ana/notas.md\",\"/tmp/b.md\"],"
            "last_dir:Some(\"/home/ana\"))");
}

// Setting the older field alone leaves the text as it is for the defaults.
TEST(WriteSettings, NeverWritesTheOlderThemeField) {
  Settings s;
  s.theme = LegacyTheme::Dark;
  EXPECT_EQ(write_settings(s), write_settings(Settings{}));
}

struct EscapeCase {
  const char* what;
  std::string path;
  // Includes the enclosing quotes.
  std::string literal;
};

TEST(WriteSettings, EscapesStringsExactly) {
  const EscapeCase cases[] = {
      {"plain ASCII with space", "/a b/c.md", "\"/a b/c.md\""},
      {"backslash", "a\\b", "\"a\\\\b\""},
      {"double quote", "a\"b", "\"a\\\"b\""},
      {"apostrophe", "Joana's", "\"Joana\\'s\""},
      {"NUL", std::string("a\0b", 3), "\"a\\0b\""},
      {"tab, line feed, carriage return", "\t\n\r", "\"\\t\\n\\r\""},
      {"other control", "\x07\x1b", "\"\\u{7}\\u{1b}\""},
      {"DEL", "\x7f", "\"\\u{7f}\""},
      {"C1 control U+0085", "\u0085", "\"\\u{85}\""},
      {"no-break space", "a\u00a0b", "\"a\\u{a0}b\""},
      {"ideographic space", "\u3000", "\"\\u{3000}\""},
      {"line separator", "\u2028", "\"\\u{2028}\""},
      {"paragraph separator", "\u2029", "\"\\u{2029}\""},
      {"format character", "\u200b\ufeff", "\"\\u{200b}\\u{feff}\""},
      {"nonspacing mark", "e\u0301", "\"e\\u{301}\""},
      {"spacing mark", "\u0915\u093e", "\"\u0915\\u{93e}\""},
      {"enclosing mark", "\u20dd", "\"\\u{20dd}\""},
      {"private use", "\ue000", "\"\\u{e000}\""},
      {"supplementary private use", "\U000F0000", "\"\\u{f0000}\""},
      {"unassigned", "\u0378", "\"\\u{378}\""},
      {"noncharacter", "\U0010FFFF", "\"\\u{10ffff}\""},
      {"precomposed letter", "Pr\u00e9via", "\"Pr\u00e9via\""},
      {"CJK", "\u65e5\u672c", "\"\u65e5\u672c\""},
      {"emoji outside the BMP", "\U0001F600", "\"\U0001F600\""},
  };
  for (const auto& c : cases) EXPECT_EQ(literal_of(c.path), c.literal) << c.what;
}

TEST(WriteSettings, FailsOnPathsThatAreNotUtf8) {
  const std::string bad[] = {
      "\xff",              // never a UTF-8 byte
      "a\x80",             // lone continuation byte
      "\xc3",              // truncated sequence
      "\xc0\xaf",          // overlong slash
      "\xe0\x80\xaf",      // overlong slash
      "\xed\xa0\x80",      // encoded surrogate
      "\xf4\x90\x80\x80",  // past U+10FFFF
  };
  for (const std::string& path : bad) {
    Settings in_recent;
    // A good path comes first, so the failure must discard text that could already have been
    // begun.
    in_recent.recent = {"/ok.md", path};
    EXPECT_EQ(write_settings(in_recent), std::nullopt);
    // last_dir gets its own value, so that its check cannot hide behind a failure in the list.
    Settings in_last_dir;
    in_last_dir.last_dir = path;
    EXPECT_EQ(write_settings(in_last_dir), std::nullopt);
  }
}

}  // namespace
}  // namespace tl::test
