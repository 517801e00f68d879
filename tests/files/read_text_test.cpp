#include "app/files/read_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace tl {
namespace {

using testing::TempDir;
using testing::write_file;

const std::string bom = "\xEF\xBB\xBF";

std::string text_of(const ReadResult& result) {
  if (auto* error = std::get_if<FileError>(&result)) {
    ADD_FAILURE() << "unexpected error: " << error->text;
    return {};
  }
  return std::get<std::string>(result);
}

std::string error_of(const ReadResult& result) {
  if (auto* error = std::get_if<FileError>(&result)) return error->text;
  ADD_FAILURE() << "read unexpectedly succeeded";
  return {};
}

TEST(ReadTextFile, ReturnsTheBytesExactlyAsStored) {
  TempDir dir;
  const std::string content = bom + "# Título\r\n\nCafé ☕ 𝄞\n";
  write_file(dir / "notas.md", content);
  EXPECT_EQ(text_of(read_text_file(dir / "notas.md")), content);
}

TEST(ReadTextFile, ReadsAnEmptyFile) {
  TempDir dir;
  write_file(dir / "vazio.md", "");
  EXPECT_EQ(text_of(read_text_file(dir / "vazio.md")), "");
}

TEST(ReadTextFile, ReadsPastASizeOfZeroReportedByTheSystem) {
  // Files in /proc report a size of 0 yet have content; the size is only a hint.
  struct stat info {};
  ASSERT_EQ(::stat("/proc/self/status", &info), 0);
  ASSERT_EQ(info.st_size, 0);
  EXPECT_NE(text_of(read_text_file("/proc/self/status")).find("Name:"), std::string::npos);
}

TEST(ReadTextFile, ReportsAMissingFileWithTheSystemsReasonAndNumber) {
  TempDir dir;
  EXPECT_EQ(error_of(read_text_file(dir / "nada.md")), "No such file or directory (os error 2)");
}

TEST(ReadTextFile, ReportsADirectory) {
  TempDir dir;
  EXPECT_EQ(error_of(read_text_file(dir.path())), "Is a directory (os error 21)");
}

TEST(ReadTextFile, ReportsAFileItMayNotRead) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may read any file";
  TempDir dir;
  write_file(dir / "segredo.md", "x");
  ASSERT_EQ(::chmod((dir / "segredo.md").c_str(), 0), 0);
  EXPECT_EQ(error_of(read_text_file(dir / "segredo.md")), "Permission denied (os error 13)");
}

TEST(ReadTextFile, RejectsBytesThatAreNotUtf8) {
  const char* cases[] = {
      "caf\xE9",              // Latin-1 é
      "a\x80z",               // a lone continuation byte
      "\xC0\xAF",             // an overlong "/"
      "\xED\xA0\x80",         // a UTF-16 surrogate
      "fim truncado \xE2\x82",  // a sequence cut off at the end
  };
  TempDir dir;
  for (const char* bytes : cases) {
    write_file(dir / "ruim.md", bytes);
    EXPECT_EQ(error_of(read_text_file(dir / "ruim.md")), "stream did not contain valid UTF-8")
        << "for " << ::testing::PrintToString(std::string(bytes));
  }
}

struct BomCase {
  std::string text;
  std::string expected;
};

TEST(StripLeadingBoms, RemovesOnlyTheMarksAtTheVeryStart) {
  const BomCase cases[] = {
      {bom + "texto", "texto"},
      {bom + bom + "texto", "texto"},
      {bom + bom + bom, ""},
      {"texto" + bom + "meio", "texto" + bom + "meio"},
      {" " + bom + "texto", " " + bom + "texto"},
      {bom + "a" + bom, "a" + bom},
      {"sem marca", "sem marca"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    std::string stripped = text;
    strip_leading_boms(stripped);
    EXPECT_EQ(stripped, expected) << "for " << ::testing::PrintToString(text);
  }
}

TEST(StripLeadingBoms, AfterReadingAFileThatStartsWithTwoMarks) {
  TempDir dir;
  write_file(dir / "bom.md", bom + bom + "# Olá" + bom + "\n");
  std::string text = text_of(read_text_file(dir / "bom.md"));
  strip_leading_boms(text);
  EXPECT_EQ(text, "# Olá" + bom + "\n");
}

}  // namespace
}  // namespace tl
