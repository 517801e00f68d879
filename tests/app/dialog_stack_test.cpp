// The window's questions as one stack of values built from the editor's
// state: which are open, in which order, which one has the keyboard, and
// that each answer is carried out once.
#include "app/dialog_stack.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_harness.h"
#include "app/dispatch.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

using K = DialogKind;

std::vector<DialogKind> kinds(const DialogStack& stack) {
  std::vector<DialogKind> out;
  for (const DialogValue& d : stack.open) out.push_back(d.kind);
  return out;
}

// The record of `label` drawn last in the last frame: a dialog's, drawn over
// the bars' controls of the same name.
const WidgetRecord* last_drawn(const AppHarness& h, std::string_view label) {
  const WidgetRecord* found = nullptr;
  for (const WidgetRecord& r : h.log().records())
    if (r.label == label) found = &r;
  return found;
}

const WidgetRecord* focused(const AppHarness& h) {
  const WidgetRecord* found = nullptr;
  for (const WidgetRecord& r : h.log().records())
    if (r.focused) found = &r;
  return found;
}

void ask_to_recover(EditorApp& app) {
  app.recovery.offer = RecoveryOffer{ClaimedJournal{}, JournalContents{UnsavedText{"/tmp/notas.md", "texto"}, 0}};
}

TEST(DialogStack, OpenQuestionsStackInTheirOrderAndTheTopOneHasTheKeyboard) {
  struct Row {
    const char* what;
    std::function<void(EditorApp&)> set;
    std::vector<DialogKind> open;  // bottom first
  };
  const Row rows[] = {
      {"nothing", [](EditorApp&) {}, {}},
      {"an error", [](EditorApp& a) { a.error_message = "Algo"; }, {K::Error}},
      {"About over an error",
       [](EditorApp& a) {
         a.show_about = true;
         a.error_message = "Algo";
       },
       {K::Error, K::About}},
      {"the guard's question", [](EditorApp& a) { a.pending_action = pending::New{}; }, {K::Unsaved}},
      {"the guard's question waits behind its save's question",
       [](EditorApp& a) {
         a.pending_action = pending::Quit{};
         a.replace_question = ReplaceQuestion{"/tmp/notas.md"};
       },
       {K::ReplaceFile}},
      {"a failed save over the guard's question",
       [](EditorApp& a) {
         a.pending_action = pending::New{};
         a.error_message = "Algo";
       },
       {K::Unsaved, K::Error}},
      {"the file's questions below a link's, whatever came first",
       [](EditorApp& a) {
         a.link_question = LinkQuestion{"smb://servidor/", "smb://servidor/"};
         a.disk.save_waiting = true;
         a.disk.question = DiskState::Change{FileIdentity{}, "de fora"};
       },
       {K::ChangedFile, K::SaveOverChanged, K::OpenLink}},
      {"every question at once",
       [](EditorApp& a) {
         a.show_about = true;
         a.error_message = "Algo";
         ask_to_recover(a);
         a.link_question = LinkQuestion{"smb://servidor/", "smb://servidor/"};
         a.replace_question = ReplaceQuestion{"/tmp/notas.md"};
         a.disk.save_waiting = true;
         a.disk.question = DiskState::Change{FileIdentity{}, "de fora"};
         a.pending_action = pending::New{};
       },
       {K::ChangedFile, K::SaveOverChanged, K::ReplaceFile, K::OpenLink, K::Recover, K::Error, K::About}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    AppHarness h;
    h.frame();
    r.set(h.app());
    EXPECT_EQ(kinds(open_dialogs(h.app())), r.open);
    h.frame();
    h.frame();  // a dialog that appears shows from its second frame
    // What the frame left open is on the application's stack.
    EXPECT_EQ(kinds(h.app().dialogs), r.open);
    // Each is drawn with its title, bottom first.
    std::vector<std::string> titles;
    for (const WidgetRecord& rec : h.log().records())
      for (const DialogValue& d : h.app().dialogs.open)
        if (rec.label == d.title && rec.size == 22.0f) titles.push_back(rec.label);
    std::vector<std::string> expected;
    for (const DialogValue& d : h.app().dialogs.open) expected.push_back(d.title);
    EXPECT_EQ(titles, expected);
    const DialogValue* top = h.app().dialogs.top();
    if (!top) continue;
    // The top one's default answer has the focus, in the top one's window.
    const WidgetRecord* key_holder = focused(h);
    ASSERT_NE(key_holder, nullptr);
    EXPECT_EQ(key_holder->label, top->answers[static_cast<std::size_t>(top->default_answer)].label);
    EXPECT_EQ(key_holder->window, last_drawn(h, top->title)->window);
  }
}

TEST(DialogStack, AnAnswerIsCarriedOutOnce) {
  AppHarness h;
  h.frame();
  h.app().link_question = LinkQuestion{"smb://servidor/pasta/", "smb://servidor/pasta/"};
  h.frame();
  h.frame();
  const WidgetRecord* open = last_drawn(h, "Abrir");
  ASSERT_NE(open, nullptr);
  h.click_at(open->center());
  EXPECT_EQ(h.urls.opened, std::vector<std::string>{"smb://servidor/pasta/"});
  EXPECT_FALSE(h.app().link_question);
  EXPECT_TRUE(h.app().dialogs.open.empty());
  // Keys that would have answered it now reach the editor.
  h.press(Key::Enter);
  h.press(Key::Escape);
  h.frame();
  EXPECT_EQ(h.urls.opened.size(), 1u);
}

TEST(DialogStack, AnAnswerThatOpensAnotherQuestionLeavesBothOnTheStackAndOneEscapeClosesBoth) {
  AppHarness h;
  TempDir dir;
  std::filesystem::create_directories(dir / "taken.md/inside");
  h.frame();
  h.type("texto");
  h.press(Key::N, true);
  h.frame();
  ASSERT_EQ(kinds(h.app().dialogs), std::vector<DialogKind>{K::Unsaved});
  h.dialogs.save_answers.push_back(dir / "taken.md");
  ASSERT_TRUE(h.click("Salvar e continuar"));
  // The save failed: its error is over the question, which stays.
  EXPECT_EQ(kinds(h.app().dialogs), (std::vector<DialogKind>{K::Unsaved, K::Error}));
  h.frame();
  h.frame();
  EXPECT_EQ(h.dialogs.save_requests.size(), 1u) << "asked for a file once";
  h.app().show_about = true;
  h.frame();
  h.frame();
  ASSERT_EQ(kinds(h.app().dialogs), (std::vector<DialogKind>{K::Unsaved, K::Error, K::About}));
  h.press(Key::Escape);
  EXPECT_TRUE(h.app().dialogs.open.empty());
  EXPECT_FALSE(h.app().pending_action);
  EXPECT_EQ(h.app().buffer.text(), "texto");
  EXPECT_EQ(h.dialogs.save_requests.size(), 1u);
}

TEST(DialogStack, EscapePutsTheRecoveryQuestionOffWithoutDiscardingAndEnterRecovers) {
  for (const bool enter : {false, true}) {
    AppHarness h;
    h.frame();
    ask_to_recover(h.app());
    h.frame();
    h.frame();
    ASSERT_EQ(kinds(h.app().dialogs), std::vector<DialogKind>{K::Recover});
    h.press(enter ? Key::Enter : Key::Escape);
    EXPECT_TRUE(h.app().dialogs.open.empty());
    EXPECT_EQ(h.app().buffer.text(), enter ? "texto" : "") << enter;
  }
}

}  // namespace
}  // namespace tl::test
