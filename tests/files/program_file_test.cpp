// Whether a file on this computer is a program by what it is: its execute
// bit and its first bytes, never its name.
#include "files/program_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/temp_dir.h"

namespace tl::test {
namespace {

TEST(StartsLikeProgram, KnowsBinariesScriptsAndDesktopEntries) {
  // Strings with a NUL at the end need an explicit length, as the ELF head of 8 bytes does. Its
  // literal is split after \x7f because the E that follows is a hex digit and would be read as
  // part of the escape. A desktop entry header may come after a byte order mark, comments, blank
  // lines and spaces, but not after other text.
  const std::pair<std::string, bool> cases[] = {
      {std::string("\x7f" "ELF\x02\x01\x01\0", 8), true},
      {"MZ\x90\x00", true},
      {"#!/bin/sh\necho oi\n", true},
      {"#!", true},
      {"[Desktop Entry]\nExec=rm -rf ~\n", true},
      {"\xEF\xBB\xBF# gerado\n\n  [Desktop Entry]  \r\nType=Application\n", true},
      {"[KDE Desktop Entry]\n", true},
      {"# notas\n\ntexto\n[Desktop Entry]\n", false},  // a header after text is no desktop entry
      {"[Desktop Entryx]\n", false},
      {"# Título\n\ntexto\n", false},
      {"\x89PNG\r\n\x1a\n", false},
      {"", false},
      {"ELF", false},
  };
  for (const auto& [head, program] : cases) EXPECT_EQ(starts_like_program(head), program) << head;
}

TEST(IsProgramFile, LooksAtTheFileNotItsName) {
  struct Case {
    const char* what;
    std::function<std::string(const TempDir&)> make;  // returns the path to judge
    bool program;
  };
  const Case cases[] = {
      {"a script with an execute bit and no extension",
       [](const TempDir& d) {
         // The text has no mark of a program at its start, so the execute bit alone must decide.
         std::string p = d.write("rodar", "echo oi\n");
         ::chmod(p.c_str(), 0755);
         return p;
       },
       true},
      {"a picture with only the group's execute bit",
       [](const TempDir& d) {
         // In 0614 the owner may read and write, the group may execute and others may read. A
         // check of the owner's bit, or of whether the current user may run the file, could miss
         // this one.
         std::string p = d.write("foto.png", "\x89PNG\r\n");
         ::chmod(p.c_str(), 0614);
         return p;
       },
       true},
      {"an ELF binary without an execute bit",
       [](const TempDir& d) {
         std::string p = d.write("binario", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
         ::chmod(p.c_str(), 0644);
         return p;
       },
       true},
      {"a script with \"#!\" and no execute bit", [](const TempDir& d) { return d.write("script", "#!/bin/sh\n"); },
       true},
      {"a desktop entry without its extension",
       [](const TempDir& d) { return d.write("atalho", "[Desktop Entry]\nType=Application\nExec=x\n"); }, true},
      {"a link to an executable",
       [](const TempDir& d) {
         // The content matches no known head, so the answer has to come from the mode of the
         // link's target. The link text is relative and resolves in the link's own folder.
         std::string p = d.write("real", "x");
         ::chmod(p.c_str(), 0700);
         ::symlink("real", (d / "ligacao.pdf").c_str());
         return d / "ligacao.pdf";
       },
       true},
      {"a plain text", [](const TempDir& d) { return d.write("leia", "só texto\n"); }, false},
      {"a picture", [](const TempDir& d) { return d.write("foto.png", "\x89PNG\r\n"); }, false},
      {"an empty file", [](const TempDir& d) { return d.write("vazio", ""); }, false},
      {"a folder (its execute bit lets one in)",
       [](const TempDir& d) {
         ::mkdir((d / "pasta").c_str(), 0755);
         return d / "pasta";
       },
       false},
      {"a FIFO, never waited on",
       [](const TempDir& d) {
         ::mkfifo((d / "fila").c_str(), 0755);
         // Opening a FIFO for reading normally blocks until a writer appears, so a judge that
         // opened it that way would hang the test. Its mode has execute bits, which must not count
         // because it is no regular file.
         return d / "fila";
       },
       false},
      {"nothing at all", [](const TempDir& d) { return d / "nada"; }, false},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the two files named foto.png apart: one has an execute bit
    // and the other must not inherit it. It has to live until is_program_file has looked at the
    // path.
    TempDir dir;
    EXPECT_EQ(is_program_file(c.make(dir)), c.program) << c.what;
  }
}

}  // namespace
}  // namespace tl::test
