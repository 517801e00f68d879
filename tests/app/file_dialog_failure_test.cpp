// File dialogs that cannot be shown at all are reported, not taken for a
// cancellation.
#include <gtest/gtest.h>

#include "app/app_harness.h"

namespace tl::test {
namespace {

// Each case gets a fresh harness, so an error from one cannot satisfy the next. The typed text has
// no path yet, which makes plain Ctrl+S ask for a file too.
TEST(FileDialogFailure, OpenSaveAndSaveAsShowTheErrorWindow) {
  struct Case {
    const char* name;
    Key key;
    bool shift;
  } cases[] = {
      {"Abrir", Key::O, false},
      {"Salvar (sem título)", Key::S, false},
      {"Salvar como", Key::S, true},
  };
  for (const Case& c : cases) {
    AppHarness h;
    h.frame();
    h.type("texto");
    h.dialogs.failure = "O módulo tintaleaf-gtk.so não foi encontrado.";
    h.press(c.key, true, c.shift);
    EXPECT_EQ(h.app().error_message,
              "Não foi possível abrir a janela de arquivos.\n\nO módulo tintaleaf-gtk.so não foi encontrado.")
        << c.name;
    h.frame();
    EXPECT_NE(h.log().find("Algo deu errado"), nullptr) << c.name;
    EXPECT_EQ(h.app().buffer.text(), "texto") << c.name;
    // A failed dialog must not leave an action waiting to be carried out later.
    EXPECT_FALSE(h.app().pending_action) << c.name;
  }
}

TEST(FileDialogFailure, ACancelledDialogShowsNothing) {
  AppHarness h;
  h.frame();
  h.press(Key::O, true);
  h.press(Key::S, true, true);
  // The counts show that both dialogs were really requested; without them the test would also pass
  // if the shortcuts did nothing.
  EXPECT_EQ(h.dialogs.open_requests.size(), 1u);
  EXPECT_EQ(h.dialogs.save_requests.size(), 1u);
  EXPECT_FALSE(h.app().error_message);
}

}  // namespace
}  // namespace tl::test
