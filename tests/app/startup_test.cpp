#include <gtest/gtest.h>

#include <filesystem>

#include "app/startup_path.h"
#include "shell/config_storage.h"

namespace tl {
namespace {

TEST(StartupPath, FirstArgumentNotStartingWithDash) {
  struct Case {
    std::vector<const char*> args;
    std::optional<std::string> expected;
  } cases[] = {
      {{"tintaleaf"}, std::nullopt},
      {{"tintaleaf", "--verbose", "notes.md"}, "notes.md"},
      {{"tintaleaf", "a.md", "b.md"}, "a.md"},
      {{"tintaleaf", "-"}, std::nullopt},
      {{"tintaleaf", ""}, ""},
      {{"tintaleaf", "-x", "", "c.md"}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(startup_path(static_cast<int>(c.args.size()), c.args.data()), c.expected);
}

TEST(ConfigStorage, TextFormRoundTripsAndRejectsDamage) {
  std::map<std::string, std::string> values{{"tintaleaf.settings", "(a:\"x\\ty\")\n\ttab"}, {"k", ""}};
  std::map<std::string, std::string> back;
  ASSERT_TRUE(decode_storage(encode_storage(values), back));
  EXPECT_EQ(back, values);
  for (std::string broken : {"no tab\n", "key\tvalue", "k\tbad \\q escape\n"}) {
    std::map<std::string, std::string> out{{"keep", "me"}};
    EXPECT_FALSE(decode_storage(broken, out)) << broken;
    EXPECT_EQ(out.at("keep"), "me");
  }
}

TEST(ConfigStorage, PersistsAcrossInstancesAndIgnoresACorruptFile) {
  char dir_template[] = "/tmp/tintaleaf-storage-XXXXXX";
  std::string dir = mkdtemp(dir_template);
  std::string file = dir + "/nested/tintaleaf/storage.txt";
  {
    ConfigStorage s(file);
    EXPECT_FALSE(s.get_string("tintaleaf.settings"));
    s.set_string("tintaleaf.settings", "(view:Editor)");
    s.flush();
  }
  {
    ConfigStorage s(file);
    EXPECT_EQ(s.get_string("tintaleaf.settings"), "(view:Editor)");
  }
  FILE* f = std::fopen(file.c_str(), "w");
  std::fputs("garbage without tab", f);
  std::fclose(f);
  ConfigStorage s(file);
  EXPECT_FALSE(s.get_string("tintaleaf.settings"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tl
