/*
 * Checks that preferences survive being written to a key-value store and read back, and that
 * stored values which cannot be used leave the defaults in place.
 */
#include "settings/preferences.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tl::test {
namespace {

// A store in memory. Its map is public, so a test can inspect what was written or plant a bad
// value directly.
class MapStorage final : public KeyValueStorage {
 public:
  std::map<std::string, std::string> values;
  std::optional<std::string> get_string(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void set_string(const std::string& key, std::string value) override { values[key] = std::move(value); }
  void flush() override {}
};

TEST(Preferences, WhatIsWrittenIsReadBackAndOnlyChangesAreWritten) {
  MapStorage storage;
  EXPECT_EQ(read_preferences(&storage), Preferences{});
  Preferences p;
  p.colour_markdown = false;
  p.editor_font = "DejaVu Serif";
  p.line_width = 72;
  // The last argument is what was saved before: three fields differ from it, so three keys are
  // written.
  write_preferences(&storage, p, Preferences{});
  EXPECT_EQ(storage.values.size(), 3u);
  EXPECT_EQ(storage.values["tintaleaf.pref.colour_markdown"], "off");
  EXPECT_EQ(read_preferences(&storage), p);
  // With no earlier state to compare with, every field is written, including those at their
  // default.
  write_preferences(&storage, p, std::nullopt);
  std::size_t count = 0;
  preference_fields(count);
  EXPECT_EQ(storage.values.size(), count);
  EXPECT_EQ(read_preferences(&storage), p);
}

TEST(Preferences, UnreadableValuesKeepTheDefault) {
  struct Row {
    std::string key;
    std::string stored;
  };
  // Numbers must be whole, in range and without a unit; 99999999999 does not even fit in 32 bits.
  const std::vector<Row> rows = {
      {"colour_markdown", "yes"}, {"colour_markdown", ""},      {"line_width", "-1"},
      {"line_width", "401"},      {"line_width", "72px"},       {"editor_font_size", "99999999999"},
      {"editor_font", "a\nb"},    {"editor_font", std::string(300, 'x')},
  };
  for (const Row& row : rows) {
    MapStorage storage;
    storage.values[preference_key(row.key)] = row.stored;
    EXPECT_EQ(read_preferences(&storage), Preferences{}) << row.key << "=" << row.stored;
  }
  EXPECT_EQ(read_preferences(nullptr), Preferences{});
}

}  // namespace
}  // namespace tl::test
