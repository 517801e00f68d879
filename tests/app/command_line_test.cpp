#include "app/command_line.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace tl {

// For readable failures (found by argument-dependent lookup).
void PrintTo(const CommandLine& c, std::ostream* os) {
  static const char* const names[] = {"OpenWindow", "ShowHelp", "ShowVersion", "BadOption"};
  *os << names[static_cast<int>(c.request)] << " file=" << (c.file ? "\"" + *c.file + "\"" : "none")
      << " bad=\"" << c.bad_option << "\"";
}

}  // namespace tl

namespace tl::test {
namespace {

using Request = CommandLine::Request;

CommandLine window(std::optional<std::string> file) { return {.file = std::move(file)}; }
CommandLine request(Request r) { return {.request = r}; }
CommandLine bad(std::string option) { return {.request = Request::BadOption, .bad_option = std::move(option)}; }

TEST(CommandLine, ReadsTheArgumentsInOrder) {
  struct Row {
    std::vector<const char*> args;  // after the program's name
    CommandLine expected;
  } rows[] = {
      {{}, window(std::nullopt)},
      {{"notas.md"}, window("notas.md")},
      {{"a.md", "b.md"}, window("a.md")},
      {{"/docs/a.md"}, window("/docs/a.md")},
      {{""}, window("")},
      {{"n\xE7\xE3o.md"}, window("n\xE7\xE3o.md")},
      // A lone dash names no file and is no option.
      {{"-"}, window(std::nullopt)},
      {{"-", "c.md"}, window("c.md")},
      // "--" ends the options: what follows is the file, dash and all.
      {{"--", "-rascunho.md"}, window("-rascunho.md")},
      {{"--", "--help"}, window("--help")},
      {{"--", "--"}, window("--")},
      {{"--", ""}, window("")},
      {{"--"}, window(std::nullopt)},
      {{"-", "--", "-x.md", "y.md"}, window("-x.md")},
      // Help and the version answer at once, whatever follows.
      {{"--help"}, request(Request::ShowHelp)},
      {{"-h"}, request(Request::ShowHelp)},
      {{"--version"}, request(Request::ShowVersion)},
      {{"--version", "--help"}, request(Request::ShowVersion)},
      {{"--help", "notas.md"}, request(Request::ShowHelp)},
      {{"--help", "--bogus"}, request(Request::ShowHelp)},
      // Anything else beginning with a dash, before the file, is refused.
      {{"--verbose", "notes.md"}, bad("--verbose")},
      {{"-x", "", "c.md"}, bad("-x")},
      {{"--help=x"}, bad("--help=x")},
      {{"--versão"}, bad("--versão")},
      {{"---"}, bad("---")},
      {{"-H"}, bad("-H")},
      // After the file nothing is looked at.
      {{"notas.md", "--bogus"}, window("notas.md")},
      {{"notas.md", "--help"}, window("notas.md")},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(parse_command_line(std::span<const char* const>(row.args)), row.expected)
        << ::testing::PrintToString(std::vector<std::string>(row.args.begin(), row.args.end()));
  }
}

TEST(CommandLine, TheProgramsNameIsSkippedAndMayBeMissing) {
  const char* const args[] = {"tintaleaf", "--version", nullptr};
  EXPECT_EQ(parse_command_line(2, args), request(Request::ShowVersion));
  EXPECT_EQ(parse_command_line(1, args), window(std::nullopt));
  // Started through execve with an empty argument list.
  const char* const none[] = {nullptr};
  EXPECT_EQ(parse_command_line(0, none), window(std::nullopt));
}

TEST(CommandLine, TheVersionIsTheOneTheBuildDeclares) {
  // The project's declaration in CMakeLists.txt is the only place the
  // version is written; what the program says must follow it.
  std::ifstream in(std::string(TINTALEAF_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch match;
  const std::string cmake = text.str();
  ASSERT_TRUE(std::regex_search(cmake, match, std::regex(R"(project\(tintaleaf VERSION ([0-9]+\.[0-9]+\.[0-9]+))")));
  EXPECT_EQ(version_text(), "Tintaleaf " + match[1].str() + "\n");
}

TEST(CommandLine, TheUsageNamesEveryOption) {
  const std::string usage = usage_text();
  EXPECT_TRUE(usage.starts_with("Uso: tintaleaf [opções] [arquivo]\n"));
  for (const char* option : {"--help", "-h", "--version", "--"}) EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_TRUE(usage.ends_with("\n"));
  EXPECT_EQ(bad_option_text("--bogus"), "tintaleaf: opção desconhecida “--bogus”\n");
}

}  // namespace
}  // namespace tl::test
