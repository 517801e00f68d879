// A file whose name is not UTF-8 ("a\xE7\xE3o.md", Latin-1 bytes): shown in a
// readable form, written under its own bytes by every save.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/app_harness.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

// A file with two bytes that are not UTF-8 in its name is opened, edited and saved or exported,
// and the folder's entries are compared byte for byte. The dialog is given answers in advance, so
// an answer has to be queued before the key that opens it. When the answer is the readable form of
// the name, the editor must turn it back into the original bytes, and ask first if that file
// exists.
const std::string kName = "a\xE7\xE3o.md";
// One replacement character stands for each bad byte. On disk this is a different name, so a file
// written under it would show up as an extra entry.
const std::string kShown = "a\uFFFD\uFFFDo.md";  // what the save dialog shows, and gives back

// Starts with an unsaved change: the buffer holds "texto novo" while the file still holds "texto",
// so reading the file tells whether a save took place.
struct Latin1Document : AppHarness {
  explicit Latin1Document(const TempDir& dir) : AppHarness(dir.write(kName, "texto")) {
    frame();
    press(Key::End, true);
    type(" novo");
  }
};

TEST(NonUtf8Name, IsShownReadablyAndSavedUnderItsOwnBytes) {
  TempDir dir;
  Latin1Document h(dir);
  EXPECT_EQ(h.app().status_text, "Aberto: " + kShown);
  EXPECT_EQ(h.window.titles.back(), "* " + kShown + " — Tintaleaf");
  h.press(Key::S, true);
  EXPECT_EQ(dir.entries(), std::set<std::string>{kName});
  EXPECT_EQ(read_file(dir / kName), "texto novo");
  EXPECT_EQ(h.window.titles.back(), kShown + " — Tintaleaf");
}

TEST(NonUtf8Name, SaveAsWithTheSuggestionWritesTheSameFileAfterAsking) {
  TempDir dir;
  Latin1Document h(dir);
  h.dialogs.save_answers.push_back(dir / kShown);
  h.press(Key::S, true, true);
  ASSERT_EQ(h.dialogs.save_requests.size(), 1u);
  EXPECT_EQ(h.dialogs.save_requests[0].suggested_name, kShown);
  h.frame();
  // The dialog asked about a name that does not exist; the file that does
  // is replaced only on the user's word, as the dialog would have asked.
  ASSERT_TRUE(h.app().replace_question);
  // Nothing is written while the question is open.
  EXPECT_EQ(read_file(dir / kName), "texto");
  ASSERT_TRUE(h.click("Substituir"));
  EXPECT_EQ(dir.entries(), std::set<std::string>{kName});
  EXPECT_EQ(read_file(dir / kName), "texto novo");
  // The document takes the path with the original bytes, not the one the dialog returned.
  EXPECT_EQ(h.app().document.path, dir / kName);
  EXPECT_FALSE(h.app().is_dirty());
  EXPECT_EQ(h.window.titles.back(), kShown + " — Tintaleaf");
}

TEST(NonUtf8Name, SaveAsWithTheSuggestionInAnotherFolderKeepsTheBytes) {
  TempDir dir;
  Latin1Document h(dir);
  const std::string other = dir / "outra";
  ::mkdir(other.c_str(), 0700);
  h.dialogs.save_answers.push_back(other + "/" + kShown);
  h.press(Key::S, true, true);
  h.frame();
  EXPECT_FALSE(h.app().replace_question) << "nothing there to replace";
  EXPECT_EQ(dir.entries("outra"), std::set<std::string>{kName});
  EXPECT_EQ(read_file(other + "/" + kName), "texto novo");
  // The first file keeps its old text, since only the copy was saved.
  EXPECT_EQ(read_file(dir / kName), "texto");
  EXPECT_EQ(h.app().document.path, other + "/" + kName);
}

TEST(NonUtf8Name, AnotherNameIsWrittenAsChosen) {
  TempDir dir;
  Latin1Document h(dir);
  h.dialogs.save_answers.push_back(dir / "outro.md");
  h.press(Key::S, true, true);
  h.frame();
  // A name other than the suggestion is used unchanged, and the opened file stays beside it.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{kName, "outro.md"}));
  EXPECT_EQ(read_file(dir / "outro.md"), "texto novo");
}

TEST(NonUtf8Name, TheExportedPageKeepsTheBytesAndAsksBeforeReplacing) {
  const std::string page = "a\xE7\xE3o.html";
  for (const bool exists : {false, true}) {
    TempDir dir;
    if (exists) dir.write(page, "antiga");
    Latin1Document h(dir);
    h.dialogs.save_answers.push_back(dir / "a\uFFFD\uFFFDo.html");
    h.press(Key::X, true, true);
    ASSERT_EQ(h.dialogs.save_requests.size(), 1u);
    EXPECT_EQ(h.dialogs.save_requests[0].suggested_name, "a\uFFFD\uFFFDo.html");
    h.frame();
    // The question appears only in the round where the page was there beforehand.
    EXPECT_EQ(h.app().replace_question.has_value(), exists);
    if (exists) {
      EXPECT_EQ(read_file(dir / page), "antiga");
      ASSERT_TRUE(h.click("Substituir"));
    }
    EXPECT_EQ(dir.entries(), (std::set<std::string>{kName, page}));
    EXPECT_NE(read_file(dir / page).find("texto novo"), std::string::npos);
    EXPECT_EQ(h.app().status_text, "Exportado para " + dir.path() + "/a\uFFFD\uFFFDo.html");
    EXPECT_TRUE(h.app().is_dirty()) << "the export is no save";
  }
}

}  // namespace
}  // namespace tl::test
