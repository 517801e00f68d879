/*
 * Draws the dialogs in ImGui frames and checks their texts, their layout, the answers they give
 * and how they stack. The fixture's flags say which dialogs are open; each frame draws the bar and
 * then the open dialogs, and one that reports an answer has its flag cleared and the result
 * recorded. The tests set flags, run frames or clicks through the WidgetFinder, then read the
 * widget log, the recorded answers and ImGui's own window state. A dialog needs two frames after
 * its flag is set before it can be checked as shown, because it stays hidden in the first while it
 * is measured.
 */
#include "ui/dialogs.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "imgui_internal.h"
#include "ui/top_bar.h"
#include "ui/widget_log.h"
#include "ui_fixture.h"

namespace tl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A window like the editor's: a bar behind, and the dialogs its fields ask
// for, drawn after it in the order unsaved changes, error, About, each one
// cleared when it is answered or dismissed.
class DialogsTest : public UiTest {
 protected:
  // The frame function reads the fixture's fields each time it runs, so a test may take the finder
  // first and change flags or messages between frames.
  WidgetFinder& window() {
    return drive([this] {
      in_panel("panel", 1180, [this] { draw_top_bar(TopBarState{}, context_.fonts(), queue_); });
      const Palette& palette = looks_.palette();
      if (unsaved_) {
        UnsavedAnswer a = draw_unsaved_dialog(name_, DialogInput{escape_}, context_.fonts(), palette);
        if (a != UnsavedAnswer::None) {
          answers_.push_back(a);
          unsaved_ = false;
        }
      }
      if (error_ && draw_error_dialog(error_message_, DialogInput{escape_}, context_.fonts(), palette)) {
        error_ = false;
        ++errors_dismissed_;
      }
      if (about_ && draw_about_dialog(DialogInput{escape_}, context_.fonts(), palette)) {
        about_ = false;
        ++abouts_dismissed_;
      }
      // Cleared only after all three dialogs have had it, so one press reaches every open dialog
      // in the same frame and is not seen again in the next.
      escape_ = false;
    });
  }

  // The root window a record was drawn in.
  static ImGuiWindow* window_of(const WidgetRecord* r) { return r ? ImGui::FindWindowByID(r->window) : nullptr; }
  // A window can be Active, submitted in this frame, and still Hidden while ImGui measures it, so
  // both are checked.
  static bool shown(ImGuiWindow* w) { return w && w->Active && !w->Hidden; }
  // ImGui keeps this list from back to front, so a larger index is nearer the viewer. The window
  // must be in the list, which is why the tests check shown() first.
  static int display_order(ImGuiWindow* w) { return GImGui->Windows.index_from_ptr(GImGui->Windows.find(w)); }

  bool unsaved_ = false;
  bool error_ = false;
  bool about_ = false;
  bool escape_ = false;
  std::string name_ = "Sem título";
  std::string error_message_ = "Não foi possível salvar “/tmp/x.md”.\n\nPermissão negada";
  // A list and not just the last answer, so that an answer given twice is noticed.
  std::vector<UnsavedAnswer> answers_;
  int errors_dismissed_ = 0;
  int abouts_dismissed_ = 0;
};

// The log covers the whole frame, bar and other dialogs included, so the records are narrowed to
// one root window. They stay in the order they were logged.
std::vector<std::string> texts(const WidgetLog& log, ImGuiID window) {
  std::vector<std::string> out;
  for (const WidgetRecord& r : log.records())
    if (r.window == window) out.push_back(r.label);
  return out;
}

TEST_F(DialogsTest, UnsavedChangesDialogTexts) {
  unsaved_ = true;
  WidgetFinder& ui = window();
  ui.frames(2);
  const WidgetRecord* heading = ui.find("Alterações não salvas");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->size, 22.0f);
  EXPECT_THAT(texts(ui.log(), heading->window),
              ElementsAre("Alterações não salvas",
                          "O documento “Sem título” tem alterações que serão perdidas se você continuar.",
                          "Salvar e continuar", "Descartar", "Cancelar"));
  EXPECT_TRUE(shown(window_of(heading)));
  // The content is 430 px wide, centred in the display.
  ImGuiWindow* w = window_of(heading);
  // ContentSize leaves out the window's padding, so this is the width of the content alone. The
  // middle expected below, 590, is half of the 1180 the bar is drawn with; the tolerance of a
  // pixel leaves room for rounding of the position.
  EXPECT_FLOAT_EQ(w->ContentSize.x, 430.0f);
  EXPECT_NEAR(w->Pos.x + w->Size.x / 2, 590.0f, 1.0f);
  EXPECT_NEAR(w->Pos.y + w->Size.y / 2, 380.0f, 1.0f);
}

TEST_F(DialogsTest, UnsavedChangesAnswersByButton) {
  struct Case {
    const char* button;
    UnsavedAnswer answer;
  };
  const Case cases[] = {
      {"Salvar e continuar", UnsavedAnswer::SaveAndContinue},
      {"Descartar", UnsavedAnswer::Discard},
      {"Cancelar", UnsavedAnswer::Cancel},
  };
  WidgetFinder& ui = window();
  for (const Case& c : cases) {
    unsaved_ = true;
    // Emptied for each case, so that the single answer expected after the click can only come from
    // this button.
    answers_.clear();
    ui.frames(2);
    EXPECT_THAT(answers_, IsEmpty()) << "no answer without a click";
    ASSERT_TRUE(ui.click(c.button));
    EXPECT_THAT(answers_, ElementsAre(c.answer)) << c.button;
    // The flag is cleared after the dialog has been drawn, so it takes one more frame to get a log
    // without it.
    ui.frame();
    EXPECT_EQ(ui.log().find("Alterações não salvas"), nullptr);
  }
}

TEST_F(DialogsTest, EscapeCancelsTheQuestionAndDismissesTheErrorInOneFrame) {
  unsaved_ = error_ = true;
  WidgetFinder& ui = window();
  ui.frames(2);
  // Both are shown, the error above the question.
  ImGuiWindow* question = window_of(ui.find("Alterações não salvas"));
  ImGuiWindow* error = window_of(ui.find("Algo deu errado"));
  ASSERT_TRUE(shown(question) && shown(error));
  EXPECT_GT(display_order(error), display_order(question));
  // NavWindow is the window with the keyboard focus, which has to be the one on top.
  EXPECT_EQ(GImGui->NavWindow, error);

  escape_ = true;
  // A single frame must do for both: the question gets escape_ first and the error, drawn after
  // it, still finds it set.
  ui.frame();
  EXPECT_THAT(answers_, ElementsAre(UnsavedAnswer::Cancel));
  EXPECT_EQ(errors_dismissed_, 1);
  ui.frame();
  EXPECT_EQ(ui.log().find("Alterações não salvas"), nullptr);
  EXPECT_EQ(ui.log().find("Algo deu errado"), nullptr);
}

TEST_F(DialogsTest, ErrorDialogTextsAndLongMessagesWrap) {
  error_ = true;
  error_message_ = "Não foi possível abrir “/home/ana/documentos/um/caminho/bem/comprido/que/não/cabe/numa/linha/"
                   "notas.md”.\n\nArquivo ou diretório inexistente";
  WidgetFinder& ui = window();
  ui.frames(2);
  const WidgetRecord* heading = ui.find("Algo deu errado");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->color, looks_.palette().error_color);
  EXPECT_EQ(heading->size, 22.0f);
  EXPECT_THAT(texts(ui.log(), heading->window), ElementsAre("Algo deu errado", error_message_, "Fechar"));
  const WidgetRecord* message = ui.find(error_message_);
  ASSERT_NE(message, nullptr);
  // The path in the message has no spaces, so wrapping at spaces alone could leave it wider than
  // this.
  EXPECT_LE(message->max.x - message->min.x, 440.0f);
  EXPECT_GT(message->max.y - message->min.y, 4 * 15.0f);  // wrapped: more than its three lines

  ASSERT_TRUE(ui.click("Fechar"));
  EXPECT_EQ(errors_dismissed_, 1);
}

TEST_F(DialogsTest, AboutShowsTheShortcutGrid) {
  about_ = true;
  WidgetFinder& ui = window();
  ui.frames(2);
  const WidgetRecord* heading = ui.find("Tintaleaf");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->size, 22.0f);
  // The grid is logged row by row, keys before description, and the match is exact: a shortcut
  // added, removed or moved must be changed here too.
  EXPECT_THAT(
      texts(ui.log(), heading->window),
      ElementsAre("Tintaleaf", "Um editor de Markdown leve para Windows e Linux.", "Atalhos de teclado", "Ctrl+N",
                  "Novo documento", "Ctrl+O", "Abrir arquivo", "Ctrl+S", "Salvar", "Ctrl+Shift+S", "Salvar como",
                  "Ctrl+B / Ctrl+I", "Negrito / itálico", "Ctrl+K", "Inserir link", "Ctrl+Shift+K", "Código inline",
                  "Ctrl+1/2/3", "Títulos", "Ctrl+Shift+L", "Lista com marcadores", "Ctrl+E", "Alternar visualização",
                  "Ctrl+D", "Tema: Sistema · Claro · Escuro", "Ctrl+F / Ctrl+H", "Localizar / substituir",
                  "F3 / Shift+F3", "Próximo / anterior resultado", "Ctrl+G", "Ir para a linha", "Ctrl+R", "Ir para um título",
                  "Ctrl+Shift+X", "Exportar HTML", "Ctrl+P / Ctrl+Shift+P", "Imprimir / exportar PDF", "F7", "Verificação ortográfica", "F8",
                  "Modo foco (só o parágrafo do cursor em destaque)", "F9",
                  "Máquina de escrever (a linha do cursor no meio)", "Ctrl+J",
                  "Rolagem sincronizada no modo dividido", "Ctrl++ / Ctrl+-",
                  "Aumentar / diminuir o texto (ou Ctrl+roda do mouse)", "Ctrl+0", "Texto no tamanho normal",
                  "Ctrl+Shift+T", "Estatísticas do texto", "Ctrl+,", "Preferências", "Ctrl+Q",
                  "Sair", "F1", "Sobre e atalhos", "F6", "Passar entre o texto, a barra superior e a de formatação",
                  "F10", "Menu com os demais comandos", "F11", "Tela cheia", "Fechar"));
  EXPECT_EQ(ui.find("Um editor de Markdown leve para Windows e Linux.")->color, looks_.palette().weak_text);

  // Two columns: keys left-aligned, descriptions 24 px right of the widest key.
  const WidgetRecord* widest = ui.find("Ctrl+P / Ctrl+Shift+P");
  const WidgetRecord* first_key = ui.find("Ctrl+N");
  const WidgetRecord* f1 = ui.find("F1");
  const WidgetRecord* first_description = ui.find("Novo documento");
  const WidgetRecord* last_description = ui.find("Passar entre o texto, a barra superior e a de formatação");
  ASSERT_TRUE(widest && first_key && f1 && first_description && last_description);
  // A short key far down the list starts where the first one does, which would not hold if the
  // keys were centred or right-aligned.
  EXPECT_FLOAT_EQ(f1->min.x, first_key->min.x);
  // The column is set by the widest key, so if a wider one is added, the record looked up as
  // widest has to change with it.
  EXPECT_FLOAT_EQ(first_description->min.x, widest->max.x + 24);
  EXPECT_FLOAT_EQ(last_description->min.x, first_description->min.x);
  // Rows stand 6 px apart.
  const WidgetRecord* second_key = ui.find("Ctrl+O");
  ASSERT_NE(second_key, nullptr);
  EXPECT_FLOAT_EQ(second_key->min.y - first_description->max.y, 6.0f);

  escape_ = true;
  ui.frame();
  EXPECT_EQ(abouts_dismissed_, 1);
}

TEST_F(DialogsTest, AboutAndErrorAreShownTogetherAndCloseOneAtATime) {
  error_ = about_ = true;
  WidgetFinder& ui = window();
  ui.frames(2);
  ImGuiWindow* error = window_of(ui.find("Algo deu errado"));
  ImGuiWindow* about = window_of(ui.find("Tintaleaf"));
  ASSERT_TRUE(shown(error) && shown(about));
  EXPECT_GT(display_order(about), display_order(error));
  EXPECT_EQ(GImGui->NavWindow, about);

  // "Fechar" of the About window (drawn second) leaves the error open.
  const WidgetRecord* about_close = ui.find("Fechar", 1);
  // Matches are counted from 0 in drawing order: the error's button is 0 and About's is 1. The
  // window is checked too, so the click below cannot land on the wrong dialog unnoticed.
  ASSERT_TRUE(about_close && window_of(about_close) == about);
  ui.click_at(about_close->center());
  EXPECT_EQ(abouts_dismissed_, 1);
  EXPECT_EQ(errors_dismissed_, 0);
  ui.frames(2);
  EXPECT_TRUE(shown(window_of(ui.find("Algo deu errado"))));
  // With About gone the focus has to return to the error, and its button is the only "Fechar"
  // left, so it can be clicked by label.
  EXPECT_EQ(GImGui->NavWindow, error);
  ASSERT_TRUE(ui.click("Fechar"));
  EXPECT_EQ(errors_dismissed_, 1);
}

TEST_F(DialogsTest, OnlyTheTopDialogTakesThePointer) {
  error_ = about_ = true;
  WidgetFinder& ui = window();
  ui.frames(2);
  // The error's button lies under the About window's backdrop.
  const WidgetRecord* error_close = ui.find("Fechar", 0);
  ASSERT_NE(error_close, nullptr);
  ui.click_at(error_close->center());
  // Neither count moves: the click does not get through to the error, and it does not close About
  // either.
  EXPECT_EQ(errors_dismissed_, 0);
  EXPECT_EQ(abouts_dismissed_, 0);
}

TEST_F(DialogsTest, BackdropKeepsThePointerFromThePanelsAndIgnoresClicks) {
  WidgetFinder& ui = window();
  ui.frame();
  // Shows first that the button queues a command when no dialog is open; without this, an empty
  // queue further down would prove nothing.
  ASSERT_TRUE(ui.click("Novo"));
  ASSERT_EQ(queue_.size(), 1u);  // reachable without a dialog
  queue_.clear();

  unsaved_ = true;
  ui.frames(2);
  ImGuiWindow* question = window_of(ui.find("Alterações não salvas"));
  // Success here means only that the button was found, as the bar is still drawn behind the
  // dialog. Whether it reacted is read from the queue and from the missing tooltip.
  ASSERT_TRUE(ui.click("Novo"));
  ui.hover("Abrir");
  EXPECT_THAT(queue_, IsEmpty());
  EXPECT_EQ(ui.find("Abrir")->tooltip, "");
  // A click on the bare backdrop answers nothing and leaves the focus on the dialog.
  ui.click_at(ImVec2(20, 700));
  // The point clicked is far left of the dialog, whose 430 px of content is centred at 590.
  EXPECT_THAT(answers_, IsEmpty());
  EXPECT_TRUE(shown(question));
  EXPECT_EQ(GImGui->NavWindow, question);
}

TEST_F(DialogsTest, ReopenedDialogIsMeasuredBeforeItIsShown) {
  error_ = true;
  WidgetFinder& ui = window();
  ui.frames(2);
  ImGuiWindow* error = window_of(ui.find("Algo deu errado"));
  // Copied now, because the same ImGuiWindow is used when the dialog opens again and its Size will
  // change.
  const float short_height = error->Size.y;
  escape_ = true;
  // The first frame delivers Escape and the second is drawn without the dialog, so ImGui sees the
  // window go away and treats the next opening as a new appearance.
  ui.frames(2);
  ASSERT_FALSE(error_);

  error_ = true;
  // Five lines, one of them blank, against three in the first message, so the window has to come
  // out taller.
  error_message_ = "Primeira linha\n\nTerceira\nQuarta\nQuinta";
  ui.frame();
  EXPECT_TRUE(error->Hidden);  // never at the old size
  ui.frame();
  EXPECT_TRUE(shown(error));
  EXPECT_GT(error->Size.y, short_height);
}

}  // namespace
}  // namespace tl::test
