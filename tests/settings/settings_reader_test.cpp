/*
 * Checks read_settings from both sides: which texts give a Settings value, and which give no value
 * at all. Tables pair a text with the Settings it must yield, or list texts that must be refused,
 * and loops feed them to the reader one by one. Later tests chain the reader with write_settings,
 * so that what is written must come back equal, and with effective_theme for a text that holds
 * just the older theme field. Whole Settings values are compared, so a field set without cause
 * fails a case as surely as a missing one.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/settings_text.h"
#include "settings/settings_printer.h"

namespace tl::test {
namespace {

// Starts from the defaults, so a case names just the fields its text changes and the others are
// checked to have kept their defaults. The parameter is a plain function pointer, to which a
// lambda converts as long as it captures nothing.
Settings with(void (*change)(Settings&)) {
  Settings s;
  change(s);
  return s;
}

struct ReadCase {
  const char* what;
  std::string text;
  // `{}` in the table means a Settings with its defaults, not a missing value.
  Settings expected;
};

TEST(ReadSettings, AcceptsWhatTheRulesAllow) {
  // The row on escapes gives its path an explicit length because the path holds a NUL: 4 bytes for
  // U+1F600, 2 for U+00E9, then NUL, apostrophe, quote and backslash, 10 in all. Without the
  // length the string would end at the NUL. In the row of ignored names font_size comes twice and
  // is accepted, whereas repeating a known name makes a text unreadable.
  const ReadCase cases[] = {
      {"the defaults as written", "(theme_choice:None,view:Split,recent:[],last_dir:None)", {}},
      {"an empty record", "()", {}},
      {"every field",
       "(theme_choice:Some(Light),theme:Light,view:Editor,recent:[\"/a.md\",\"/b.md\"],"
       "last_dir:Some(\"/home\"))",
       with([](Settings& s) {
         // With both theme fields in the text, both are stored side by side; choosing between them
         // is left to effective_theme.
         s.theme_choice = ThemeChoice::Light;
         s.theme = LegacyTheme::Light;
         s.view = ViewMode::Editor;
         s.recent = {"/a.md", "/b.md"};
         s.last_dir = "/home";
       })},
      {"missing view reads as Split", "(theme_choice:Some(Dark))",
       with([](Settings& s) { s.theme_choice = ThemeChoice::Dark; })},
      {"older theme field", "(theme:Dark,view:Preview,recent:[],last_dir:None)",
       with([](Settings& s) {
         s.theme = LegacyTheme::Dark;
         s.view = ViewMode::Preview;
       })},
      {"record name", "Settings(view:Preview)",
       with([](Settings& s) { s.view = ViewMode::Preview; })},
      {"entries in any order", "(last_dir:Some(\"/x\"),view:Editor,theme_choice:Some(System))",
       with([](Settings& s) {
         s.last_dir = "/x";
         s.view = ViewMode::Editor;
         s.theme_choice = ThemeChoice::System;
       })},
      {"trailing commas", "(recent:[\"/a\",\"/b\",],view:Editor,)",
       with([](Settings& s) {
         // One comma may follow the last item, in a list and in the record alike. A doubled comma,
         // or one with no item before it, is refused in the table of broken texts.
         s.recent = {"/a", "/b"};
         s.view = ViewMode::Editor;
       })},
      {"white space between all tokens",
       " \n\tSettings \r\n( theme_choice : Some ( Dark ) ,\n view\t:\tEditor , recent : [ \"/a\" , ] ,"
       " last_dir : Some ( \"/d\" ) , ) \n\n",
       with([](Settings& s) {
         s.theme_choice = ThemeChoice::Dark;
         s.view = ViewMode::Editor;
         s.recent = {"/a"};
         s.last_dir = "/d";
       })},
      {"explicit None", "(theme_choice:None,last_dir:None)", {}},
      {"escapes in other spellings",
       "(last_dir:Some(\"\\u{1F600}\\u{00e9}\\u{0}\\'\\\"\\\\\"))",
       with([](Settings& s) { s.last_dir = std::string("\U0001F600\u00e9\0'\"\\", 10); })},
      {"raw line break and UTF-8 inside a string", "(recent:[\"a\nb\u00e9\"])",
       with([](Settings& s) { s.recent = {"a\nb\u00e9"}; })},
      {"more than twelve recent files are kept",
       "(recent:[\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"9\",\"10\",\"11\",\"12\",\"13\"])",
       with([](Settings& s) {
         // All 13 come back in the order of the text; the reader does not shorten the list.
         s.recent = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"};
       })},
      {"entries of other names are ignored",
       "(font_size:14,view:Preview,zoom:-1.5e-3,flags:[1,+2,0x1F,0b10,0o7,1_000,.5,-inf,NaN],"
       "window:Some((w:800,h:600,)),title:\"x\\n\",map:{\"a\":[1],(1,2):B},unit:(),c:'\"',"
       "pt:Point(x:1,y:2),pair:Pair(1,\"two\"),none:None,flag:true,empty:[],font_size:15)",
       with([](Settings& s) { s.view = ViewMode::Preview; })},
  };
  for (const auto& c : cases) {
    auto read = read_settings(c.text);
    // ASSERT ends the whole test at the first unreadable text, since the next line dereferences
    // the optional. A wrong value is reported by EXPECT instead, and the loop goes on.
    ASSERT_TRUE(read.has_value()) << c.what;
    EXPECT_EQ(*read, c.expected) << c.what;
  }
}

TEST(ReadSettings, OlderThemeFieldGivesTheDarkTheme) {
  auto read = read_settings("(theme:Dark)");
  ASSERT_TRUE(read);
  // Still empty: the older value is not copied into theme_choice, so the Dark below comes from
  // effective_theme falling back to `theme`.
  EXPECT_EQ(read->theme_choice, std::nullopt);
  EXPECT_EQ(effective_theme(*read), ThemeChoice::Dark);
}

TEST(ReadSettings, EntriesOfOtherNamesAreLeftOutOfTheNextWrite) {
  auto read = read_settings("(zoom:2,view:Editor,window:(w:1,h:2))");
  ASSERT_TRUE(read);
  // zoom and window leave no trace in Settings, so the writer has nothing of them to write. Fields
  // the text did not name appear with their defaults. A failed write would also compare unequal to
  // this literal.
  EXPECT_EQ(write_settings(*read), "(theme_choice:None,view:Editor,recent:[],last_dir:None)");
}

struct UnreadableCase {
  const char* what;
  // A std::string can carry the NUL of one row: its length 13 is 12 for "(view:Split)" plus the
  // NUL. Made from the bare literal, it would stop before the NUL and be a readable text.
  std::string text;
};

// One broken entry costs the whole text, and no partly filled Settings comes back. That holds for
// a known name repeated with the same value, and for malformed values of names that would
// otherwise be ignored, such as "(zoom:1e)".
TEST(ReadSettings, RejectsBrokenTextsAsAWhole) {
  const UnreadableCase cases[] = {
      {"empty", ""},
      {"only white space", " \n "},
      {"other record name", "Config(view:Split)"},
      {"name in other case", "settings(view:Split)"},
      {"name twice", "Settings Settings(view:Split)"},
      {"name without record", "Settings"},
      {"repeated view", "(view:Split,view:Split)"},
      {"repeated view apart", "(view:Editor,theme_choice:Some(Dark),view:Editor)"},
      {"repeated recent", "(recent:[],recent:[])"},
      {"repeated older theme", "(theme:Dark,theme:Dark)"},
      {"repeated last_dir", "(last_dir:None,last_dir:None)"},
      {"repeated theme_choice", "(theme_choice:None,theme_choice:Some(Dark))"},
      {"unknown view member", "(view:Dual)"},
      {"view member in other case", "(view:split)"},
      {"unknown theme choice", "(theme_choice:Some(Auto))"},
      {"theme choice without Some", "(theme_choice:Dark)"},
      {"older theme with a theme choice member", "(theme:System)"},
      {"view with arguments", "(view:Split())"},
      {"garbage after the record", "(view:Split) x"},
      {"second closing parenthesis", "(view:Split))"},
      {"NUL after the record", std::string("(view:Split)\0", 13)},
      {"unterminated record", "(view:Split"},
      {"unterminated after comma", "(view:Split,"},
      {"double comma", "(view:Split,,)"},
      {"lone comma", "(,)"},
      {"missing colon", "(view Split)"},
      {"missing value", "(view:)"},
      {"missing comma between entries", "(view:Split theme:Dark)"},
      {"missing comma in list", "(recent:[\"a\" \"b\"])"},
      {"list comma alone", "(recent:[,])"},
      {"recent not a list", "(recent:\"a\")"},
      {"number in recent", "(recent:[1])"},
      {"last_dir without Some", "(last_dir:\"/x\")"},
      {"Some without parentheses", "(last_dir:Some \"/x\")"},
      {"Some unclosed", "(last_dir:Some(\"/x\")"},
      {"unknown escape", "(last_dir:Some(\"\\x41\"))"},
      {"backslash at the end", "(last_dir:Some(\"\\"},
      {"surrogate escape", "(last_dir:Some(\"\\u{D800}\"))"},
      {"escape past U+10FFFF", "(last_dir:Some(\"\\u{110000}\"))"},
      {"empty code escape", "(last_dir:Some(\"\\u{}\"))"},
      {"seven hex digits", "(last_dir:Some(\"\\u{0000041}\"))"},
      {"code escape without braces", "(last_dir:Some(\"\\u0041\"))"},
      {"code escape unclosed", "(last_dir:Some(\"\\u{41\"))"},
      {"unterminated string", "(last_dir:Some(\"abc))"},
      {"single-quoted path", "(last_dir:Some('abc'))"},
      {"invalid UTF-8 in a path", "(last_dir:Some(\"\xff\"))"},
      {"encoded surrogate in a path", "(recent:[\"\xed\xa0\x80\"])"},
      {"overlong form in a path", "(recent:[\"\xc0\xaf\"])"},
      {"truncated sequence at the end", "(recent:[\"\xe2\x82"},
      {"unknown entry without value", "(zoom:)"},
      {"unknown entry with mismatched brackets", "(zoom:[1,2))"},
      {"unknown entry with a bad number", "(zoom:1e)"},
      {"unknown entry with a lone sign", "(zoom:-)"},
      {"unknown entry with an empty hex number", "(zoom:0x)"},
      {"unknown entry with a bad escape", "(title:\"\\q\")"},
      {"unknown entry with a map missing its value", "(map:{\"a\"})"},
      {"unknown entry with a stray token", "(zoom:#)"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_settings(c.text), std::nullopt) << c.what;
}

// A depth of 2 gives "(deep:[[]])"; the record's own parentheses are not counted. The name `deep`
// is no settings field, so the lists are read as an ignored value.
std::string nested_lists(std::size_t depth) {
  return "(deep:" + std::string(depth, '[') + std::string(depth, ']') + ")";
}

TEST(ReadSettings, BoundsTheNestingOfIgnoredValues) {
  // These two lines pin the limit exactly: 64 lists inside each other pass and 65 do not.
  EXPECT_TRUE(read_settings(nested_lists(64)));
  EXPECT_EQ(read_settings(nested_lists(65)), std::nullopt);
  // Far deeper nesting is refused without exhausting the stack.
  EXPECT_EQ(read_settings(nested_lists(1'000'000)), std::nullopt);
  // These parentheses never close, so the text is unreadable at any depth. What counts is that the
  // reader returns at all, for this kind of bracket too.
  EXPECT_EQ(read_settings("(deep:" + std::string(1'000'000, '(')), std::nullopt);
}

// Paths that exercise every escape the writer uses.
const std::string kAwkwardPaths[] = {
    "",
    "/home/ana/notas.md",
    "/tmp/\"aspas\" e \\barras\\",
    "/tmp/d'Ávila/it's.md",
    "tab\there\nnew line\rreturn",
    std::string("nul\0inside", 10),
    "e\u0301 \u20dd \u0915\u093e",
    "\U0001F600 \U00010348 \U0001D11E",
    "\ue000 \U000F0000 \U0010FFFD",
    "a\u00a0b\u2028c\u2029d\u3000e",
    "\x01\x1f\x7f\u0085\u200b\ufeff\u0378\U0010FFFF",
    "}{)(][,:\\u{41}",
};

// Puts each path through both places that hold strings, the list and last_dir. `theme` keeps its
// default because the writer leaves it out, and a set value would be lost on the way back.
TEST(ReadSettings, ReadsBackEveryWrittenText) {
  for (const std::string& path : kAwkwardPaths) {
    Settings s;
    s.theme_choice = ThemeChoice::Light;
    s.view = ViewMode::Preview;
    // The same path twice, around another one, shows that duplicates and order survive. With the
    // empty path, last_dir must also come back as an empty string and not as None.
    s.recent = {path, "/b.md", path};
    s.last_dir = path;
    auto text = write_settings(s);
    ASSERT_TRUE(text) << path;
    // Tabs and line breaks inside a path have to be written as escapes, so the text stays on one
    // line.
    EXPECT_EQ(text->find_first_of("\t\n\r"), std::string::npos) << *text;
    auto read = read_settings(*text);
    ASSERT_TRUE(read) << *text;
    EXPECT_EQ(*read, s) << *text;
  }
}

TEST(ReadSettings, ReadsBackEveryCombinationOfEnumerations) {
  // Four choices, the empty one included, times three views make 12 round trips.
  for (auto choice : {std::optional<ThemeChoice>{}, std::optional{ThemeChoice::System},
                      std::optional{ThemeChoice::Light}, std::optional{ThemeChoice::Dark}}) {
    for (auto view : {ViewMode::Editor, ViewMode::Split, ViewMode::Preview}) {
      Settings s;
      s.theme_choice = choice;
      s.view = view;
      auto text = write_settings(s);
      ASSERT_TRUE(text);
      EXPECT_EQ(read_settings(*text), s) << *text;
    }
  }
}

}  // namespace
}  // namespace tl::test
