// Exporting an HTML page through the app, with fake dialogs and real files.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_harness.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  // Directory iteration has no fixed order, so the names are sorted to make comparisons
  // repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ExportHtml, WritesTheTextOnScreenAndLeavesTheDocumentAsItWas) {
  TempDir dir;
  const std::string path = dir.write("notas.md", "# Antes\n");
  AppHarness h(path);
  h.frame();
  h.press(Key::End, true);
  // Ctrl+End has put the cursor after the file's final line feed, so the leading one here makes a
  // blank line. The buffer becomes "# Antes\n\ntexto *novo* < 3", a heading followed by a separate
  // paragraph.
  h.type("\ntexto *novo* < 3");
  ASSERT_TRUE(h.app().is_dirty());
  const std::string target = dir / "saida.html";
  // The answer must be queued before the key press: the fake dialog replies within that frame, and
  // an empty queue counts as a cancel.
  h.dialogs.save_answers.push_back(target);
  h.press(Key::X, true, true);

  ASSERT_EQ(h.dialogs.save_requests.size(), 1u);
  const FileDialogRequest& asked = h.dialogs.save_requests[0];
  EXPECT_EQ(asked.suggested_name, "notas.html");
  EXPECT_EQ(asked.start_dir, dir.path());
  ASSERT_EQ(asked.filters.size(), 1u);
  EXPECT_EQ(asked.filters[0].extensions, (std::vector<std::string>{"html", "htm"}));

  const std::string page = read_file(target);
  // The title comes from the heading, not the file name. The paragraph exists only in the buffer,
  // which proves the export does not read the file on disk.
  EXPECT_NE(page.find("<title>Antes</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("<p>texto <em>novo</em> &lt; 3</p>"), std::string::npos) << page;
  EXPECT_EQ(h.app().status_text, "Exportado para " + target);
  // An export is not a save: the document keeps its path and unsaved mark, its file is unchanged,
  // and the target does not join the recent files.
  EXPECT_EQ(h.app().document.path, path);
  EXPECT_TRUE(h.app().is_dirty());
  EXPECT_EQ(read_file(path), "# Antes\n");
  EXPECT_EQ(h.app().settings.recent, std::vector<std::string>{path});
  EXPECT_EQ(h.window.titles.back(), "* notas.md — Tintaleaf");
}

// With neither a path nor a heading to draw on, the suggested file name and the page title both
// fall back to the same placeholder.
TEST(ExportHtml, AnUntitledDocumentSuggestsSemTitulo) {
  TempDir dir;
  AppHarness h;
  h.frame();
  h.type("só texto");
  h.dialogs.save_answers.push_back(dir / "x.html");
  h.press(Key::X, true, true);
  ASSERT_EQ(h.dialogs.save_requests.size(), 1u);
  EXPECT_EQ(h.dialogs.save_requests[0].suggested_name, "sem-titulo.html");
  EXPECT_NE(read_file(dir / "x.html").find("<title>sem-titulo</title>"), std::string::npos);
  EXPECT_FALSE(h.app().document.path);
}

TEST(ExportHtml, ThePageFollowsTheLook) {
  TempDir dir;
  AppHarness h;
  h.frame();
  // Answers are taken from the front, so the export before the switch goes to a.html and the one
  // after it to b.html.
  h.dialogs.save_answers = {dir / "a.html", dir / "b.html"};
  h.press(Key::X, true, true);
  h.press(Key::D, true);  // another look
  h.press(Key::X, true, true);
  const std::string a = read_file(dir / "a.html"), b = read_file(dir / "b.html");
  const bool a_dark = a.find("color-scheme:dark") != std::string::npos;
  const bool b_dark = b.find("color-scheme:dark") != std::string::npos;
  // The test does not assume which look comes first, only that exactly one page is dark and that
  // the second matches the look now in use.
  EXPECT_NE(a_dark, b_dark);
  EXPECT_EQ(b_dark, h.app().looks.palette().dark);
}

TEST(ExportHtml, AFailingWriteIsReportedLikeAFailedSave) {
  TempDir dir;
  // A folder with something inside it takes the target's name, so no file can be put in its place.
  std::filesystem::create_directories(dir / "bloqueado.html/x");
  AppHarness h;
  h.frame();
  h.type("abc");
  h.dialogs.save_answers.push_back(dir / "bloqueado.html");
  h.press(Key::X, true, true);
  ASSERT_TRUE(h.app().error_message);
  // rfind from position 0 tests for a prefix. Only the start of the message is compared, since the
  // reason after it can differ between systems.
  EXPECT_EQ(h.app().error_message->rfind("Não foi possível exportar para “" + (dir / "bloqueado.html") + "”.\n\n", 0),
            0u)
      << *h.app().error_message;
  h.frame();
  EXPECT_NE(h.log().find("Algo deu errado"), nullptr);
  EXPECT_NE(h.app().status_text, "Exportado para " + (dir / "bloqueado.html"));
  // The blocking folder must be the only entry left, so a failed export has to clean up whatever
  // it wrote beside the target.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"bloqueado.html"});  // no temporary file left
  EXPECT_TRUE(h.app().is_dirty());
}

// No answer is queued, so both requests come back empty. Only `failure` tells them apart: unset,
// the app stays silent; set, its text ends the error message.
TEST(ExportHtml, ACancelledDialogWritesNothingAndAFailedOneSaysWhy) {
  AppHarness h;
  h.frame();
  h.press(Key::X, true, true);
  EXPECT_FALSE(h.app().error_message);
  h.dialogs.failure = "sem módulo";
  h.press(Key::X, true, true);
  EXPECT_EQ(h.app().error_message, "Não foi possível abrir a janela de arquivos.\n\nsem módulo");
}

}  // namespace
}  // namespace tl::test
