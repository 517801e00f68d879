// Exporting a PDF from the window: the save dialog, then the editor's own
// binary writing the pages in a process of its own while frames go on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/app_harness.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

// Frames until the export has ended (news come on the frames, as in the window).
void frames_until_done(AppHarness& h) {
  // The deadline keeps a hung export from spinning here without end. Reaching it reports nothing
  // by itself; the caller's own expectations have to notice the missing result.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (h.app().pdf_export.running() && std::chrono::steady_clock::now() < until) {
    h.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One more frame after the export has stopped, so that its outcome is in status_text or
  // error_message before the caller reads them.
  h.frame();
}

TEST(ExportPdf, WritesTheTextOnScreenBesideTheDocument) {
  TempDir dir;
  const std::string path = dir.write("notas.md", "# Antes\n");
  AppHarness h(path);
  // Set before the shortcut is pressed, since the process running here is the test binary and not
  // the editor that writes the pages.
  h.app().pdf_export.set_program(TINTALEAF_EXE);
  h.frame();
  h.press(Key::End, true);
  h.type("\nTexto não salvo com ação.");
  const std::string target = dir / "saida.pdf";
  h.dialogs.save_answers.push_back(target);
  h.press(Key::P, true, true);

  ASSERT_EQ(h.dialogs.save_requests.size(), 1u);
  const FileDialogRequest& asked = h.dialogs.save_requests[0];
  EXPECT_EQ(asked.suggested_name, "notas.pdf");
  EXPECT_EQ(asked.start_dir, dir.path());
  ASSERT_EQ(asked.filters.size(), 1u);
  EXPECT_EQ(asked.filters[0].extensions, std::vector<std::string>{"pdf"});
  // Read before any waiting, while the export is under way. Searching backwards from position 0
  // can match only at the start, so this is a prefix test and leaves open what follows the
  // ellipsis.
  EXPECT_EQ(h.app().status_text->rfind("Exportando PDF… ", 0), 0u);

  frames_until_done(h);
  EXPECT_FALSE(h.app().error_message) << *h.app().error_message;
  EXPECT_EQ(h.app().status_text, "Exportado para " + target);
  const std::string pdf = read_file(target);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  // An export is no save: the document stays dirty and its own file is untouched.
  EXPECT_TRUE(h.app().is_dirty());
  EXPECT_EQ(read_file(path), "# Antes\n");
}

TEST(ExportPdf, AFailingWriteIsReportedLikeAFailedSave) {
  TempDir dir;
  // A directory with something in it at the target path cannot be replaced by a file.
  std::filesystem::create_directories(dir / "pasta.pdf/x");
  AppHarness h;
  h.app().pdf_export.set_program(TINTALEAF_EXE);
  h.frame();
  h.type("abc");
  h.dialogs.save_answers.push_back(dir / "pasta.pdf");
  h.press(Key::P, true, true);
  frames_until_done(h);
  ASSERT_TRUE(h.app().error_message);
  EXPECT_EQ(h.app().error_message->rfind("Não foi possível exportar para “" + (dir / "pasta.pdf") + "”.\n\n", 0), 0u)
      << *h.app().error_message;
  // Longer than the lead alone, so a reason follows it, whatever its wording.
  EXPECT_GT(h.app().error_message->size(), ("Não foi possível exportar para “" + (dir / "pasta.pdf") + "”.\n\n").size());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "pasta.pdf/x"));
}

TEST(ExportPdf, AProgramThatCannotRunIsReported) {
  TempDir dir;
  AppHarness h;
  h.app().pdf_export.set_program(dir / "nao-existe");
  h.frame();
  h.dialogs.save_answers.push_back(dir / "a.pdf");
  h.press(Key::P, true, true);
  frames_until_done(h);
  ASSERT_TRUE(h.app().error_message);
  EXPECT_NE(h.app().error_message->find("não pôde ser iniciado"), std::string::npos) << *h.app().error_message;
  EXPECT_FALSE(std::filesystem::exists(dir / "a.pdf"));
}

}  // namespace
}  // namespace tl::test
