// The clipboard in the whole editor: a paste from another program that takes
// a while shows its progress in the status bar, and one that cannot be done
// says why there.
#include <gtest/gtest.h>

#include "app/app_harness.h"

namespace tl::test {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(Clipboard, SlowPasteShowsHowFarItIsAndTheTextWhenItArrives) {
  AppHarness h;
  h.frame();
  h.clipboard.slow = true;
  h.clipboard.clip = "colado";
  h.clipboard.progress = {3 * kMiB, 10 * kMiB};
  h.press(Key::V, true);
  h.frame();
  EXPECT_NE(h.log().find("Colando… 3 de 10 MiB"), nullptr);
  EXPECT_EQ(h.app().buffer.text(), "");
  h.clipboard.arrive();
  h.frame();
  h.frame();
  EXPECT_EQ(h.app().buffer.text(), "colado");
  EXPECT_EQ(h.app().status_text, std::nullopt) << "the progress leaves with the paste";
}

TEST(Clipboard, CopyOrPasteThatCannotBeDoneSaysWhy) {
  struct Row {
    ClipboardNotice notice;
    const char* says;
  };
  const Row rows[] = {
      {{ClipboardProblem::CopyTooLarge, 8 * kMiB}, "Texto grande demais para copiar aqui (o limite é 8 MiB)"},
      {{ClipboardProblem::PasteTooLarge, 512 * kMiB},
       "Nada foi colado: o texto copiado é grande demais (o limite é 512 MiB)"},
      {{ClipboardProblem::NoAnswer}, "Nada foi colado: o programa que copiou o texto parou de responder"},
  };
  for (const Row& row : rows) {
    AppHarness h;
    h.frame();
    h.clipboard.notice = row.notice;
    h.frame();
    h.frame();
    EXPECT_NE(h.log().find(row.says), nullptr) << row.says;
  }
}

}  // namespace
}  // namespace tl::test
