/*
 * Checks the steps that turn a picture's path into a Markdown image: knowing the file by its
 * extension, writing its path relative to the document's folder, and building a link that still
 * parses when the name holds spaces or marks. The paths are plain strings and need not exist on
 * disk.
 */
#include "document/image_link.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tl::test {
namespace {

// Only the last extension of the last path component counts, so "/a.png/b" is no picture, and
// neither is "/a/.png", a name with nothing before the dot.
TEST(ImageLink, PicturesAreKnownByTheirExtensionInAnyCase) {
  struct Row {
    const char* path;
    bool picture;
  } rows[] = {
      {"/a/b.png", true},   {"/a/b.PNG", true},  {"/a/b.jpg", true},     {"/a/b.Jpeg", true},
      {"/a/b.gif", true},   {"/a/b.webp", true}, {"/a/b.svg", true},     {"/a/b.md", false},
      {"/a/b.png.md", false}, {"/a/png", false}, {"/a/.png", false},     {"/a/b.pngx", false},
      {"/a.png/b", false},  {"", false},
  };
  for (const Row& r : rows) EXPECT_EQ(is_picture_file(r.path), r.picture) << r.path;
}

// Each folder left behind costs one "../": from /home/ana/notas/2024 to /tmp that is four. Doubled
// slashes and "." are ignored, but a folder with ".." in it gives the target back whole.
TEST(ImageLink, RelativeToTheDocumentsFolder) {
  struct Row {
    const char* folder;
    const char* target;
    const char* expected;
  } rows[] = {
      {"/home/ana/notas", "/home/ana/notas/b.png", "b.png"},
      {"/home/ana/notas/", "/home/ana/notas/fotos/b.png", "fotos/b.png"},
      {"/home/ana/notas", "/home/ana/fotos/b.png", "../fotos/b.png"},
      {"/home/ana/notas/2024", "/tmp/b.png", "../../../../tmp/b.png"},
      {"/home/ana/notas", "/home/ana/notas2/b.png", "../notas2/b.png"},  // a name that only begins alike
      {"/home/ana//./notas", "/home/ana/notas/b.png", "b.png"},
      {"/", "/b.png", "b.png"},
      {"/home/ana/notas", "relativo/b.png", "relativo/b.png"},            // kept as it is
      {"/home/ana/../bia", "/home/bia/b.png", "/home/bia/b.png"},
  };
  for (const Row& r : rows) EXPECT_EQ(relative_path(r.folder, r.target), r.expected) << r.folder << " " << r.target;
}

// The two halves are escaped differently. The description takes backslashes before brackets,
// underscores and stars, while the address takes percent codes for spaces, parentheses, '%', '#'
// and '?'.
TEST(ImageLink, TheLinkParsesWhateverTheName) {
  struct Row {
    const char* path;
    std::optional<std::string> folder;
    std::optional<std::string> expected;
  } rows[] = {
      {"/home/ana/notas/gato.png", "/home/ana/notas", "![gato](gato.png)"},
      {"/home/ana/fotos/gato.png", "/home/ana/notas", "![gato](../fotos/gato.png)"},
      {"/home/ana/notas/meu gato.png", "/home/ana/notas", "![meu gato](meu%20gato.png)"},
      {"/home/ana/notas/gato (1).jpg", "/home/ana/notas", "![gato (1)](gato%20%281%29.jpg)"},
      {"/home/ana/notas/100% gato#2?.png", "/home/ana/notas", "![100% gato#2?](100%25%20gato%232%3F.png)"},
      {"/home/ana/notas/[a]_*b*.gif", "/home/ana/notas", "![\\[a\\]\\_\\*b\\*]([a]_*b*.gif)"},
      {"/home/ana/notas/ação.svg", "/home/ana/notas", "![ação](ação.svg)"},
      {"/home/ana/notas/arquivo.tar.png", "/home/ana/notas", "![arquivo.tar](arquivo.tar.png)"},
      {"/tmp/sem pasta.webp", std::nullopt, "![sem pasta](/tmp/sem%20pasta.webp)"},  // a document not saved
      {"/home/ana/a\xe7\xe3o.png", "/home/ana", std::nullopt},  // not UTF-8: refused
  };
  for (const Row& r : rows) {
    const auto folder = r.folder ? std::optional<std::string_view>(*r.folder) : std::nullopt;
    EXPECT_EQ(picture_link(r.path, folder), r.expected) << r.path;
  }
}

}  // namespace
}  // namespace tl::test
