/*
 * Checks the glob built from a file extension, first as text and then by letting a GTK file filter
 * judge sample names with it.
 */
#include "platform/filter_patterns.h"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

namespace tl::test {
namespace {

TEST(ExtensionPattern, MatchesTheExtensionInAnyCase) {
  // A letter becomes a bracket pair of both cases, while the 3 in "mp3" has no case and stays
  // bare. A lone "*" remains a wildcard, but the one inside "a*b" is bracketed so that it matches
  // only a literal star.
  const std::pair<std::string, std::string> cases[] = {
      {"md", "*.[mM][dD]"},
      {"markdown", "*.[mM][aA][rR][kK][dD][oO][wW][nN]"},
      {"TXT", "*.[tT][xX][tT]"},
      {"mp3", "*.[mM][pP]3"},
      {"*", "*"},
      {"a*b", "*.[aA][*][bB]"},
  };
  for (const auto& [extension, expected] : cases) EXPECT_EQ(extension_pattern(extension), expected);
}

// Checked with GTK's own filter, which the dialogs use (no display needed).
bool filter_accepts(const std::string& pattern, const char* name) {
  // A new filter has a floating reference; sinking it makes this function the owner, so the unref
  // below releases it.
  GtkFileFilter* filter = GTK_FILE_FILTER(g_object_ref_sink(gtk_file_filter_new()));
  gtk_file_filter_add_pattern(filter, pattern.c_str());
  GtkFileFilterInfo info{};
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = name;
  const bool accepted = gtk_file_filter_filter(filter, &info);
  g_object_unref(filter);
  return accepted;
}

TEST(ExtensionPattern, OffersTheFilesTheUserExpects) {
  const std::string pattern = extension_pattern("md");
  for (const char* name : {"notas.md", "NOTAS.MD", "notas.Md", ".oculto.md"})
    EXPECT_TRUE(filter_accepts(pattern, name)) << name;
  for (const char* name : {"notas.mdx", "notas.txt", "notasmd", "md"})
    EXPECT_FALSE(filter_accepts(pattern, name)) << name;
}

}  // namespace
}  // namespace tl::test
