// Links clicked in the preview: what each kind of destination leads to, with
// a recording opener instead of real applications.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string_view>

#include "app/app_harness.h"
#include "app/dispatch.h"
#include "support/temp_dir.h"
#include "imgui_internal.h"

namespace tl::test {
namespace {

// A harness whose document was opened from `folder`/notas.md.
struct InFolder : AppHarness {
  // The path returned by write is handed to the harness as the file to open, and the first frame
  // runs here, so tests start with notas.md as the current document. Relative links are resolved
  // against its folder.
  explicit InFolder(const TempDir& folder) : AppHarness(folder.write("notas.md", "# notas\n")) { frame(); }
};

// Clicks the last control drawn with `label`: the dialog's, drawn over the
// top bar's button of the same name.
bool click_last(AppHarness& h, std::string_view label) {
  // Counts the matches by asking for index 0, 1, 2 and so on until find gives null. With two
  // controls named Abrir the loop ends at 2 and index 1 is clicked.
  std::size_t n = 0;
  while (h.log().find(label, n)) ++n;
  // With no match n is 0, and n - 1 would wrap round to a huge index, so the count is tested
  // first.
  return n > 0 && h.click(label, n - 1);
}

// Runs the command directly, without a click in the preview, so that any destination can be tried.
// The queue is emptied afterwards so that the frames below start without the command already run.
void click_link(AppHarness& h, const std::string& destination) {
  h.app().queue.push_back(cmd::OpenLink{destination});
  dispatch(h.app(), h.app().queue);
  h.app().queue.clear();
  h.frame();
  h.frame();  // a dialog that appears shows from its second frame
}

// Programs are refused on several grounds: rodar by its executable bit, binario, script and atalho
// by their first bytes, ligacao.pdf by what it links to, and instalar.sh or x.jar by name though
// no such file was written. A Markdown file opens in the editor even when executable, as it is
// loaded as text and not run. A web address ending in .jnlp goes to the opener, while the same
// name as a local file is refused.
TEST(Links, EachKindOfDestinationLeadsWhereItShould) {
  TempDir dir;
  dir.write("outra.md", "# outra\n");
  // Programs without a name that says so: the desktop's handler would run
  // each of them by what it holds.
  ::chmod(dir.write("rodar", "echo oi\n").c_str(), 0755);
  // The length of 10 is given because the bytes include NULs, at which a plain C string would end.
  // The literal is split after \x7f because the E that follows is a hex digit and would be read as
  // part of the escape.
  dir.write("binario", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
  dir.write("script", "#!/bin/sh\necho oi\n");
  dir.write("atalho", "[Desktop Entry]\nType=Application\nExec=sh -c x\n");
  ::symlink("rodar", (dir / "ligacao.pdf").c_str());
  ::chmod(dir.write("executavel.md", "# notas\n").c_str(), 0755);
  const std::string folder_url = "file://" + dir.path();  // TMPDIR paths need no escaping
  enum Outcome { Opened, InEditor, Asked, Refused };
  struct Case {
    std::string destination;
    Outcome outcome;
    std::string detail;  // what was opened, the path now in the editor, the destination asked about, the status
  } cases[] = {
      {"https://example.org/a?b=1", Opened, "https://example.org/a?b=1"},
      {"http://example.org", Opened, "http://example.org"},
      {"mailto:ana@example.org", Opened, "mailto:ana@example.org"},
      {"outra.md", InEditor, dir / "outra.md"},
      {"outra.md#parte", InEditor, dir / "outra.md"},
      {folder_url + "/outra.md", InEditor, dir / "outra.md"},
      {"foto%20nova.png", Asked, dir / "foto nova.png"},
      {folder_url + "/x.zip", Asked, dir / "x.zip"},
      {"smb://servidor/pasta/", Asked, "smb://servidor/pasta/"},
      {"inventado:abc", Asked, "inventado:abc"},
      {folder_url + "/x.jar", Refused, "Por segurança, links para programas não são abertos."},
      {folder_url + "/atalho.desktop", Refused, "Por segurança, links para programas não são abertos."},
      {"../instalar.sh", Refused, "Por segurança, links para programas não são abertos."},
      {"rodar", Refused, "Por segurança, links para programas não são abertos."},
      {"binario", Refused, "Por segurança, links para programas não são abertos."},
      {"script", Refused, "Por segurança, links para programas não são abertos."},
      {"atalho", Refused, "Por segurança, links para programas não são abertos."},
      {"ligacao.pdf", Refused, "Por segurança, links para programas não são abertos."},
      {folder_url + "/rodar", Refused, "Por segurança, links para programas não são abertos."},
      {"iniciar.jnlp", Refused, "Por segurança, links para programas não são abertos."},
      {"https://example.org/iniciar.jnlp", Opened, "https://example.org/iniciar.jnlp"},
      {"executavel.md", InEditor, dir / "executavel.md"},
      {"", Refused, "Este link não tem destino."},
      {"#titulo", Refused, "A prévia não segue links para partes do documento."},
      {"javascript:alert(1)", Refused, "Este link não pode ser aberto."},
  };
  for (const Case& c : cases) {
    // A new harness for each case, so no opened address, question or status message is left over
    // from the one before.
    InFolder h(dir);
    click_link(h, c.destination);
    EditorApp& app = h.app();
    // Each outcome is checked from all sides: a refused link must also open nothing, keep notas.md
    // in the editor and show no question.
    EXPECT_EQ(h.urls.opened, c.outcome == Opened ? std::vector<std::string>{c.detail} : std::vector<std::string>{})
        << c.destination;
    EXPECT_EQ(app.document.path, c.outcome == InEditor ? c.detail : dir / "notas.md") << c.destination;
    EXPECT_EQ(app.link_question.has_value(), c.outcome == Asked) << c.destination;
    EXPECT_EQ(h.log().find("Abrir link?") != nullptr, c.outcome == Asked) << c.destination;
    if (c.outcome == Asked) {
      // The question shows the resolved destination, not the text of the link: foto%20nova.png
      // appears as the full path with a real space.
      EXPECT_NE(h.log().find(c.detail), nullptr) << c.destination;
    }
    if (c.outcome == Refused) {
      EXPECT_EQ(app.status_text, c.detail) << c.destination;
    }
  }
}

// A document without a path has no folder to resolve against. The link must end in the message
// alone, with no action left waiting and no question.
TEST(Links, RelativeLinksOfAnUntitledDocumentAreRefused) {
  AppHarness h;
  h.frame();
  click_link(h, "outra.md");
  EXPECT_EQ(h.app().status_text, "Salve o documento para abrir links relativos a ele.");
  EXPECT_FALSE(h.app().pending_action);
  EXPECT_FALSE(h.app().link_question);
}

TEST(Links, AMarkdownLinkGoesThroughTheUnsavedChangesGuard) {
  TempDir dir;
  dir.write("outra.md", "# outra\n");
  InFolder h(dir);
  // Leaves the document with unsaved changes, so the link has to stop at the warning. Only after
  // Descartar is the other file loaded and its text in the buffer.
  h.type("mudança ");
  click_link(h, "outra.md");
  EXPECT_NE(h.log().find("Alterações não salvas"), nullptr);
  ASSERT_TRUE(h.click("Descartar"));
  EXPECT_EQ(h.app().document.path, dir / "outra.md");
  EXPECT_EQ(h.app().buffer.text(), "# outra\n");
}

TEST(Links, TheQuestionOpensOnlyOnAbrir) {
  TempDir dir;
  enum Answer { Abrir, Cancelar, Escape };
  // The same question is answered three ways, each with a fresh harness; all three must close it,
  // and only Abrir may reach the opener.
  for (Answer answer : {Abrir, Cancelar, Escape}) {
    InFolder h(dir);
    click_link(h, "foto.png");
    EXPECT_NE(h.log().find(dir / "foto.png"), nullptr) << "the whole destination is shown";
    // Shortcuts wait while the question is open.
    h.press(Key::N, true);
    // Ctrl+N would have replaced notas.md with a new document, so the unchanged path shows that
    // the shortcut was held back.
    EXPECT_EQ(h.app().document.path, dir / "notas.md");
    if (answer == Escape)
      h.press(Key::Escape);
    else
      ASSERT_TRUE(click_last(h, answer == Abrir ? "Abrir" : "Cancelar"));
    EXPECT_FALSE(h.app().link_question);
    EXPECT_EQ(h.urls.opened,
              answer == Abrir ? std::vector<std::string>{"file://" + dir / "foto.png"} : std::vector<std::string>{});
  }
}

// The file is judged twice: when the link is clicked, as plain text that may be asked about, and
// again on Abrir. The executable bit is set between the two, so the first judgement alone would
// let the program be opened.
TEST(Links, AFileThatBecameAProgramWhileAskedAboutIsRefusedOnAbrir) {
  TempDir dir;
  const std::string file = dir.write("documento", "texto\n");
  InFolder h(dir);
  click_link(h, "documento");
  // Without the question the rest would prove nothing, since a link refused at once also opens
  // nothing.
  ASSERT_TRUE(h.app().link_question);
  ::chmod(file.c_str(), 0755);
  ASSERT_TRUE(click_last(h, "Abrir"));
  EXPECT_FALSE(h.app().link_question);
  EXPECT_TRUE(h.urls.opened.empty());
  EXPECT_EQ(h.app().status_text, "Por segurança, links para programas não são abertos.");
}

TEST(Links, ALongDestinationWrapsInsideTheQuestion) {
  TempDir dir;
  InFolder h(dir);
  // A single word of 910 characters with no space in it, so wrapping has to break inside the word.
  const std::string destination = "inventado:" + std::string(900, 'a');
  click_link(h, destination);
  // Found by the full destination, so the record must hold all of it, not a shortened form. The
  // limits on its box then show that it stays within 440 points and runs over several lines.
  const WidgetRecord* shown = h.log().find(destination);
  ASSERT_NE(shown, nullptr);
  EXPECT_LE(shown->max.x - shown->min.x, 440.0f);
  EXPECT_GT(shown->max.y - shown->min.y, 100.0f);
}

// Where the preview's content starts, found by its scroll area's name.
std::optional<ImVec2> preview_origin() {
  // ImGui builds a child window's name from its parent's name, its own and an id, so the name is
  // searched for as a part and not compared whole. The result is empty when no such window exists.
  for (ImGuiWindow* window : GImGui->Windows)
    if (std::string_view(window->Name).find("##preview_scroll") != std::string_view::npos)
      return window->ContentRegionRect.Min;
  return std::nullopt;
}

// Covers the path that click_link skips: a real mouse click on the drawn link, through the preview
// to the command and on to the opener.
TEST(Links, AClickInThePreviewReachesTheApp) {
  AppHarness h;
  h.frame();
  h.type("[ligação](https://example.org/x) e mais texto\n");
  h.frame();
  auto origin = preview_origin();
  ASSERT_TRUE(origin);
  // The link is the first thing in the paragraph, so a point 12 across and 10 down from the
  // content's corner falls on its text and not on the plain words after it.
  h.click_at(ImVec2(origin->x + 12, origin->y + 10));
  EXPECT_EQ(h.urls.opened, std::vector<std::string>{"https://example.org/x"});
}

}  // namespace
}  // namespace tl::test
