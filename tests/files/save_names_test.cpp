/*
 * Tables for the file names offered when saving or exporting and for the extension added to a name
 * the user chose. The suggestions keep just the last part of a path and make it valid UTF-8, while
 * the chosen path keeps its folders and its exact bytes.
 */
#include "files/save_names.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

TEST(SuggestedSaveName, FollowsTheDocumentsPath) {
  // No path at all and a path without a usable last part are different cases with different names:
  // the former gives sem-titulo, while "/", ".." and the empty string give documento.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "sem-titulo.md"},
      {"/home/ana/notas.md", "notas.md"},
      {"notas.md", "notas.md"},
      {"/home/ana/notas.md/", "notas.md"},
      {"/home/ana/n\xFF.md", "n\xEF\xBF\xBD.md"},
      {"/home/ana/..", "documento.md"},
      {"/", "documento.md"},
      {"", "documento.md"},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(suggested_save_name(path), expected) << "for " << path.value_or("(none)");
  }
}

TEST(SuggestedExportName, PutsHtmlInPlaceOfTheExtension) {
  // Only the last extension is replaced, so notas.tar.gz becomes notas.tar.html. A dot at the
  // start of the name begins no extension, and a dot in a folder name does not count.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "sem-titulo.html"},
      {"/home/ana/notas.md", "notas.html"},
      {"/home/ana/notas", "notas.html"},
      {"/home/ana/notas.tar.gz", "notas.tar.html"},
      {"/home/ana/notas.", "notas.html"},
      {"/home/ana/.notas", ".notas.html"},
      {"/home/ana/..notas", "..notas.html"},
      {"/home/a.b/notas", "notas.html"},
      {"/home/ana/n\xFF.md", "n\uFFFD.html"},
      {"/home/ana/..", "documento.html"},
      {"/", "documento.html"},
  };
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(suggested_export_name(path), expected) << "for " << path.value_or("(none)");
}

TEST(WithDefaultExtension, AppendsMdOnlyToANameWithoutExtension) {
  // A final dot already counts as an extension, so "notas." stays as it is. When .md is added, a
  // trailing slash or "/." is dropped first, or the extension would land after the separator.
  const std::pair<std::string, std::string> cases[] = {
      {"notas", "notas.md"},
      {"/home/ana/notas", "/home/ana/notas.md"},
      {"notas.txt", "notas.txt"},
      {"notas.MD", "notas.MD"},
      {"notas.", "notas."},
      {"notas.tar.gz", "notas.tar.gz"},
      {".notas", ".notas.md"},
      {"/home/ana/.notas", "/home/ana/.notas.md"},
      {"..notas", "..notas"},
      {"/home/a.b/notas", "/home/a.b/notas.md"},
      {"/home/ana/notas/", "/home/ana/notas.md"},
      {"/home/ana/notas/.", "/home/ana/notas.md"},
      {"n\xFF", "n\xFF.md"},
      {"/home/ana/..", "/home/ana/.."},
      {"/", "/"},
  };
  for (const auto& [chosen, expected] : cases) {
    EXPECT_EQ(with_default_extension(chosen), expected) << "for " << chosen;
  }
}

}  // namespace
}  // namespace tl::test
