/*
 * Checks the names offered when a document is saved or exported, and what becomes of the name the
 * user chooses. A suggestion is derived from the document's path and must be valid text, so bytes
 * that are not UTF-8 are shown as replacement characters. The with_suggested functions undo that
 * when the suggestion comes back unchanged, restoring the original bytes. with_default_extension
 * is a separate step that completes a chosen path having no extension.
 */
#include "files/save_names.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

// No path at all means an untitled document, which has its own name. A path that yields no usable
// file name, such as the root, an empty string or one ending in .., falls back to documento. A
// slash at the end is ignored.
TEST(SuggestedSaveName, FollowsTheDocumentsPath) {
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

// Just the last extension is replaced, so notas.tar.gz keeps its .tar, and a lone final dot is
// dropped. Leading dots belong to the name, and dots in a folder such as a.b are not looked at.
TEST(SuggestedExportName, PutsHtmlInPlaceOfTheExtension) {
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

TEST(WithSuggestedBytes, TheSuggestionAcceptedAsShownIsTheDocumentsOwnName) {
  // "a\xE7\xE3o.md" is Latin-1, no UTF-8: the dialog can only show it, and
  // give it back, as "a\uFFFD\uFFFDo.md".
  const std::optional<std::string> latin1 = "/home/ana/a\xE7\xE3o.md";
  // Each of the two invalid bytes becomes one U+FFFD, so the shown name no longer says which bytes
  // were there. They can be recovered only from the document's path.
  const std::string shown = "a\uFFFD\uFFFDo.md";
  struct Row {
    std::string chosen;
    std::optional<std::string> document;
    std::string expected;
  } rows[] = {
      {"/home/ana/" + shown, latin1, "/home/ana/a\xE7\xE3o.md"},
      {"/tmp/outra/" + shown, latin1, "/tmp/outra/a\xE7\xE3o.md"},  // in any folder chosen
      {shown, latin1, "a\xE7\xE3o.md"},
      {"/home/ana/" + shown + "/", latin1, "/home/ana/a\xE7\xE3o.md/"},
      // Any other name is taken as chosen.
      {"/home/ana/outro.md", latin1, "/home/ana/outro.md"},
      {"/home/ana/a\uFFFD\uFFFDo", latin1, "/home/ana/a\uFFFD\uFFFDo"},
      {"/home/ana/x" + shown, latin1, "/home/ana/x" + shown},
      {"/home/ana/", latin1, "/home/ana/"},
      // A name that is text is suggested as it is: nothing to put back.
      {"/home/ana/a\uFFFD.md", std::string("/home/ana/a\uFFFD.md"), "/home/ana/a\uFFFD.md"},
      {"/home/ana/notas.md", std::string("/home/ana/notas.md"), "/home/ana/notas.md"},
      {"/home/ana/sem-titulo.md", std::nullopt, "/home/ana/sem-titulo.md"},
      {"/home/ana/" + shown, std::nullopt, "/home/ana/" + shown},
  };
  // Only the last component is compared, and it must equal the whole suggestion. The chosen folder
  // and a slash at the end are kept.
  for (const Row& row : rows) {
    EXPECT_EQ(with_suggested_save_bytes(row.chosen, row.document), row.expected)
        << row.chosen << " for " << row.document.value_or("(none)");
  }
  // The export function compares with the suggested .html name, so the same stem ending in .md on
  // the next line is left as chosen.
  EXPECT_EQ(with_suggested_export_bytes("/tmp/a\uFFFD\uFFFDo.html", latin1), "/tmp/a\xE7\xE3o.html");
  EXPECT_EQ(with_suggested_export_bytes("/tmp/a\uFFFD\uFFFDo.md", latin1), "/tmp/a\uFFFD\uFFFDo.md");
  // Here the document's real name contains U+FFFD as valid text, so there are no other bytes to
  // put back.
  EXPECT_EQ(with_suggested_export_bytes("/tmp/" + shown, std::string("/d/" + shown)), "/tmp/" + shown);
}

TEST(WithDefaultExtension, AppendsMdOnlyToANameWithoutExtension) {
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
