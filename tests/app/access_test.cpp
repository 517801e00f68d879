// The window as assistive technologies read it: the tree the frame
// publishes in each view mode and dialog, the editor's text interface in
// characters, the text events from the buffer's edits, and actions coming
// back as the frame's input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/access_keys.h"
#include "app/app_harness.h"
#include "document/utf8.h"
#include "support/fake_access.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

using access::Boundary;
using access::CharSpan;
using access::Node;
using access::Role;
using access::TextEvent;

// A harness whose app is heard by a fake assistive technology from its first frame. The adapter
// must be in `accessibility` before frame() runs, because start() copies that pointer into the
// app's services when it builds the app and does so once.
struct Listened : AppHarness {
  FakeAccessAdapter adapter;
  explicit Listened(std::optional<std::string> path = std::nullopt) : AppHarness(std::move(path)) {
    accessibility = &adapter;
    frame();
    frame();
  }
  const access::Tree& tree() const { return adapter.tree(); }
  // Gives the first node in tree order with both this role and this name, or null. The pointer
  // goes into the adapter's present tree, so the tests look a node up again after a frame instead
  // of keeping it.
  const Node* node(Role role, std::string_view name) const {
    for (const Node& n : tree().nodes)
      if (n.role == role && n.name == name) return &n;
    return nullptr;
  }
  const Node* parent_of(const Node& n) const { return tree().find(n.parent); }
  // Plays a click asked for by the assistive technology: the request waits in the adapter and the
  // frames that follow take it up. Only the id is read from `n`, before the first frame, so a node
  // of the present tree may be passed even if these frames replace it. Callers read the resulting
  // tree directly afterwards.
  void click_node(const Node& n) {
    adapter.actions.push_back(access::ActionRequest{n.id, access::kClick});
    frame();
    frame();
  }
};

// Shared edges count as inside, so a bar that fills the window's full width passes.
bool inside(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// Runs one table of controls against all three view modes, then checks what differs between them:
// the checked mode button, the enabled formatting buttons, and the editor and preview nodes.
TEST(AccessTree, EveryControlOfEachViewModeIsANodeWithItsRoleNameStatesAndBounds) {
  struct Row {
    Role role;
    const char* name;
    const char* parent;       // the name of the group it is in
    const char* description;  // its tooltip; null: none is checked
    std::uint32_t states;     // that must be set
  };
  using namespace access;
  // What must be in the tree in each mode. The formatting buttons ask only for kFocusable, since
  // the Preview mode disables them; whether they are enabled is checked apart, against
  // `toolbar_enabled`.
  const Row common[] = {
      {Role::PushButton, "Novo", "Barra superior", "Novo documento (Ctrl+N)", kEnabled | kFocusable | kShowing},
      {Role::PushButton, "Abrir", "Barra superior", "Abrir arquivo Markdown (Ctrl+O)", kEnabled},
      {Role::PushButton, "Salvar", "Barra superior", "Salvar (Ctrl+S)", kEnabled},
      {Role::PushButton, "Salvar como…", "Barra superior", "Escolher outro local (Ctrl+Shift+S)", kEnabled},
      {Role::ToggleButton, "Editor", "Barra superior", "Modo Editor", kEnabled},
      {Role::ToggleButton, "Dividido", "Barra superior", "Modo Dividido", kEnabled},
      {Role::ToggleButton, "Prévia", "Barra superior", "Modo Prévia", kEnabled},
      {Role::PushButton, "?", "Barra superior", "Sobre e atalhos (F1)", kEnabled},
      {Role::PushButton, "⋯", "Barra superior", "Mais comandos (F10)", kEnabled},
      {Role::PushButton, "Tema: Sistema", "Barra superior", nullptr, kEnabled},
      {Role::PushButton, "B", "Barra de formatação", "Negrito (Ctrl+B)", kFocusable},
      {Role::PushButton, "I", "Barra de formatação", "Itálico (Ctrl+I)", kFocusable},
      {Role::PushButton, "S", "Barra de formatação", "Riscado", kFocusable},
      {Role::PushButton, "<>", "Barra de formatação", "Código inline (Ctrl+Shift+K)", kFocusable},
      {Role::PushButton, "Link", "Barra de formatação", "Link (Ctrl+K)", kFocusable},
      {Role::PushButton, "H1", "Barra de formatação", "Título nível 1 (Ctrl+1)", kFocusable},
      {Role::PushButton, "H2", "Barra de formatação", "Título nível 2 (Ctrl+2)", kFocusable},
      {Role::PushButton, "H3", "Barra de formatação", "Título nível 3 (Ctrl+3)", kFocusable},
      {Role::PushButton, "• Lista", "Barra de formatação", "Lista com marcadores (Ctrl+Shift+L)", kFocusable},
      {Role::PushButton, "1. Lista", "Barra de formatação", "Lista numerada", kFocusable},
      {Role::PushButton, "Citação", "Barra de formatação", "Citação", kFocusable},
      {Role::PushButton, "Código", "Barra de formatação", "Bloco de código", kFocusable},
      {Role::Label, "Sem título", "Barra de status", nullptr, kShowing},
      {Role::Label, "não salvo no disco", "Barra de status", nullptr, kShowing},
      {Role::Label, "Ln 1, Col 1", "Barra de status", nullptr, kShowing},
  };
  const struct {
    ViewMode view;
    const char* toggled;
    bool editor, preview, toolbar_enabled;
  } modes[] = {
      {ViewMode::Editor, "Editor", true, false, true},
      {ViewMode::Split, "Dividido", true, true, true},
      {ViewMode::Preview, "Prévia", false, true, false},
  };
  for (const auto& m : modes) {
    // A new app for each mode, so that nothing carries over from the one before. The view is
    // changed after the first frames, and the tree is read once two more have run.
    Listened h;
    h.app().settings.view = m.view;
    h.frame();
    h.frame();
    const Node* window = h.tree().nodes.empty() ? nullptr : &h.tree().nodes[0];
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role, Role::Window);
    EXPECT_EQ(window->name, "Sem título — Tintaleaf");
    // 1180 by 760 is the harness's default size. The origin 100, 50 is added again by hand in the
    // bounds checks of the controls below.
    EXPECT_EQ(window->bounds, (ScreenRect{100, 50, 1180, 760})) << "the window's origin on the screen is added";
    for (const Row& r : common) {
      const Node* n = h.node(r.role, r.name);
      ASSERT_NE(n, nullptr) << r.name << " in " << m.toggled;
      const Node* parent = h.parent_of(*n);
      ASSERT_NE(parent, nullptr) << r.name;
      EXPECT_EQ(parent->name, std::string(r.parent)) << r.name;
      if (r.description) EXPECT_EQ(n->description, r.description) << r.name;
      // A mask, not an equality: the listed states must be set, and a control may have others,
      // such as kChecked on the button of the current mode.
      EXPECT_EQ(n->states & r.states, r.states) << r.name << " in " << m.toggled;
      EXPECT_GT(n->bounds.width, 0) << r.name;
      EXPECT_TRUE(inside(n->bounds, window->bounds)) << r.name;
      // The bounds are where the control was drawn, in screen pixels.
      if (const WidgetRecord* drawn = h.log().find(r.name)) {
        // The log holds window coordinates as floats, so they are rounded before the origin is
        // added: a control drawn at x 12.6 is expected at 100 + 13 = 113. Controls the log does
        // not know by this name skip the comparison.
        EXPECT_EQ(n->bounds.x, 100 + static_cast<int>(std::lround(drawn->min.x))) << r.name;
        EXPECT_EQ(n->bounds.y, 50 + static_cast<int>(std::lround(drawn->min.y))) << r.name;
      }
      // Here equality is meant: a click is the one action a button offers.
      if (r.role == Role::PushButton || r.role == Role::ToggleButton) EXPECT_EQ(n->actions, kClick) << r.name;
    }
    // Going through all three buttons also proves that the two other modes are unchecked. The
    // nodes can be used without a null check because the table above has already asserted that
    // they exist.
    for (const char* mode : {"Editor", "Dividido", "Prévia"})
      EXPECT_EQ(h.node(Role::ToggleButton, mode)->has(kChecked), std::string(mode) == m.toggled) << mode;
    for (const char* label : {"B", "I", "Link", "Código"})
      EXPECT_EQ(h.node(Role::PushButton, label)->has(kEnabled), m.toolbar_enabled) << label << " in " << m.toggled;
    // The editor's node must be missing in the Preview mode, not merely hidden or disabled, so
    // presence itself is compared with the mode.
    const Node* text = h.node(Role::Text, "Texto Markdown");
    EXPECT_EQ(text != nullptr, m.editor) << m.toggled;
    if (text) {
      EXPECT_EQ(text->states & (kEditable | kMultiLine | kFocused), kEditable | kMultiLine | kFocused);
      EXPECT_EQ(h.tree().focus, text->id) << "the editor has the keyboard from the start";
      EXPECT_EQ(h.adapter.text_node, text->id) << "the text source answers for the editor's node";
    }
    // "Prévia" is also the name of a mode button that is in the tree in each mode; the role is
    // what tells the preview's document from it.
    const Node* preview = h.node(Role::Document, "Prévia");
    EXPECT_EQ(preview != nullptr, m.preview) << m.toggled;
    if (preview) EXPECT_TRUE(preview->has(kReadOnly));
    EXPECT_NE(h.node(Role::StatusBar, "Barra de status"), nullptr);
  }
}

TEST(AccessTree, IdsStayFromFrameToFrameAndAnIdleFramePublishesNothing) {
  Listened h;
  // An assistive technology refers to nodes by id, as click_node does, so an id has to mean the
  // same control after the tree has changed.
  const access::NodeId novo = h.node(Role::PushButton, "Novo")->id;
  const std::size_t published = h.adapter.publications.size();
  h.frame();
  h.frame();
  EXPECT_EQ(h.adapter.publications.size(), published) << "nothing changed, nothing is sent";
  h.type("x");
  ASSERT_GT(h.adapter.publications.size(), published);
  // A later publication carries only differences. Typing a letter adds no control, so a push
  // button among the added nodes would mean that its id was not recognised from the frame before.
  const auto& changes = h.adapter.publications.back().changes;
  for (const Node& n : changes.changed) EXPECT_NE(n.name, "Negrito (Ctrl+B)");
  for (const Node& n : changes.added) EXPECT_NE(n.role, Role::PushButton) << n.name << " was there already";
  EXPECT_EQ(h.node(Role::PushButton, "Novo")->id, novo);
}

TEST(AccessTree, NothingIsBuiltWhileNoAssistiveTechnologyListens) {
  FakeAccessAdapter adapter;
  adapter.listens = false;
  // The plain harness is used here because Listened runs its first frames with the adapter
  // listening; `listens` has to be false before the app draws at all.
  AppHarness h;
  h.accessibility = &adapter;
  h.frame();
  h.type("abc");
  EXPECT_TRUE(adapter.publications.empty());
  EXPECT_EQ(h.app().access.recorder, nullptr);
  adapter.listens = true;  // a screen reader starts
  h.frame();
  // One frame after listening starts there is exactly one publication, and it holds the tree as
  // additions, since this listener has no earlier tree to compare with.
  ASSERT_EQ(adapter.publications.size(), 1u);
  EXPECT_FALSE(adapter.publications[0].changes.added.empty()) << "the whole tree, to one who just came";
  EXPECT_TRUE(adapter.publications[0].events.empty()) << "text typed before is no event";
  adapter.listens = false;
  h.frame();
  // The recorder goes again within one frame of the listener leaving, so the cost of building the
  // tree ends with it.
  EXPECT_EQ(h.app().access.recorder, nullptr);
}

TEST(AccessTree, DialogsAreNodesWithTheirTextAndButtons) {
  // Each case brings its dialog up through `open`, either by keys or by setting the app's state
  // directly, and then states what the dialog's node must hold. The lambdas capture nothing, which
  // lets them be stored as plain function pointers.
  const struct {
    const char* name;
    void (*open)(Listened&);
    Role role;
    const char* title;
    const char* description;
    std::vector<const char*> buttons;
    const char* focused;  // where the keyboard starts: the answer that loses nothing
  } cases[] = {
      {"unsaved changes",
       [](Listened& h) {
         h.type("texto");
         h.press(Key::N, true);
       },
       Role::Dialog, "Alterações não salvas",
       "O documento “Sem título” tem alterações que serão perdidas se você continuar.",
       {"Salvar e continuar", "Descartar", "Cancelar"}, "Cancelar"},
      {"error", [](Listened& h) { h.app().error_message = "Não foi possível abrir."; }, Role::Alert, "Algo deu errado",
       "Não foi possível abrir.", {"Fechar"}, "Fechar"},
      {"about", [](Listened& h) { h.press(Key::F1); }, Role::Dialog, "Tintaleaf",
       "Um editor de Markdown leve para Windows e Linux.", {"Fechar"}, "Fechar"},
      {"open link", [](Listened& h) { h.app().link_question = LinkQuestion{"https://exemplo.org/a", "https://exemplo.org/a"}; },
       Role::Dialog, "Abrir link?",
       "Este link será aberto pelo programa que o sistema usa para ele: https://exemplo.org/a "
       "Abra apenas links em que você confia.",
       {"Abrir", "Cancelar"}, "Cancelar"},
  };
  for (const auto& c : cases) {
    Listened h;
    c.open(h);
    h.frame();
    h.frame();
    const Node* dialog = h.node(c.role, c.title);
    ASSERT_NE(dialog, nullptr) << c.name;
    EXPECT_EQ(dialog->description, c.description) << c.name;
    EXPECT_TRUE(dialog->has(access::kModal)) << c.name;
    std::vector<std::string> buttons;
    // Only direct children are looked at, in tree order. Comparing the whole list afterwards
    // checks the order of the buttons and that there is no extra one.
    for (access::NodeId id : dialog->children)
      if (const Node* n = h.tree().find(id); n->role == Role::PushButton) {
        buttons.push_back(n->name);
        EXPECT_EQ(n->actions, access::kClick) << c.name << ": " << n->name;
      }
    EXPECT_EQ(buttons, std::vector<std::string>(c.buttons.begin(), c.buttons.end())) << c.name;
    // The focus must lie on a button that belongs to this dialog; checking the parent rules out a
    // control of the same name elsewhere in the window.
    const Node* focused = h.tree().find(h.tree().focus);
    ASSERT_NE(focused, nullptr) << c.name;
    EXPECT_EQ(focused->name, c.focused) << c.name;
    EXPECT_EQ(focused->parent, dialog->id) << c.name;
    // The editor's node stays in the tree behind the dialog, but it must give up the focus, or two
    // nodes would claim the keyboard.
    EXPECT_EQ(h.node(Role::Text, "Texto Markdown")->has(access::kFocused), false) << c.name;
  }
}

// Follows one session through several clicks, each starting from the state the last one left:
// discarding the draft has to close the dialog before the mode button is tried.
TEST(AccessTree, AClickActionQueuesWhatAClickQueues) {
  Listened h;
  // Makes the document unsaved; without this there would be nothing for "Novo" to ask about.
  h.type("rascunho");
  h.click_node(*h.node(Role::PushButton, "Novo"));
  const Node* dialog = h.node(Role::Dialog, "Alterações não salvas");
  ASSERT_NE(dialog, nullptr) << "Novo with unsaved changes asks first";
  h.click_node(*h.node(Role::PushButton, "Descartar"));
  EXPECT_EQ(h.app().buffer.text(), "");
  EXPECT_EQ(h.node(Role::Dialog, "Alterações não salvas"), nullptr);
  h.click_node(*h.node(Role::ToggleButton, "Prévia"));
  EXPECT_EQ(h.app().settings.view, ViewMode::Preview);
  // The formatting bar is dimmed in the Preview mode: a click does nothing there.
  h.app().load_text("texto");
  h.frame();
  h.click_node(*h.node(Role::PushButton, "B"));
  EXPECT_EQ(h.app().buffer.text(), "texto");
  // A preference's switch in its dialog.
  h.press(Key::Comma, true);
  h.frame();
  const Node* focus_mode = h.node(Role::ToggleButton, "Modo foco");
  ASSERT_NE(focus_mode, nullptr);
  EXPECT_FALSE(focus_mode->has(access::kChecked));
  // The state is checked in both places afterwards: the preference itself, and the switch's node,
  // which is looked up again because the tree has been published anew.
  h.click_node(*focus_mode);
  EXPECT_TRUE(h.app().preferences.focus_mode);
  EXPECT_TRUE(h.node(Role::ToggleButton, "Modo foco")->has(access::kChecked));
}

TEST(AccessTree, ThePreviewsBlocksAreItsChildren) {
  Listened h;
  h.app().load_text(
      "# Título\n\nUm parágrafo com [um link](https://exemplo.org) e ![gato dormindo](gato.png).\n\n"
      "- primeiro\n- segundo\n\n## Seção\n\n```c\nint x;\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n");
  h.frame();
  h.frame();
  const Node* document = h.node(Role::Document, "Prévia");
  ASSERT_NE(document, nullptr);
  // Collects only the direct children of the document. The link, the picture and the table's cells
  // lie deeper and are looked up on their own below.
  std::vector<std::pair<Role, std::string>> blocks;
  for (access::NodeId id : document->children) {
    const Node* n = h.tree().find(id);
    blocks.emplace_back(n->role, n->name);
  }
  // A paragraph's name is its text without markup, with a picture's description standing where the
  // picture is. The list items come directly under the document with no list node around them, and
  // the table has an empty name.
  const std::vector<std::pair<Role, std::string>> expected = {
      {Role::Heading, "Título"},
      {Role::Paragraph, "Um parágrafo com um link e gato dormindo."},
      {Role::ListItem, "primeiro"},
      {Role::ListItem, "segundo"},
      {Role::Heading, "Seção"},
      {Role::Listing, "int x;"},
      {Role::Table, ""},
  };
  EXPECT_EQ(blocks, expected);
  EXPECT_EQ(h.node(Role::Heading, "Título")->level, 1);
  EXPECT_EQ(h.node(Role::Heading, "Seção")->level, 2);
  const Node* link = h.node(Role::Link, "um link");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->link, "https://exemplo.org");
  EXPECT_EQ(h.parent_of(*link)->role, Role::Paragraph);
  EXPECT_NE(h.node(Role::Picture, "gato dormindo"), nullptr);
  const Node* table = h.node(Role::Table, "");
  // The header counts as a row and the |---| line does not: "a b" and "1 2" make two.
  EXPECT_EQ(table->rows, 2);
  EXPECT_EQ(table->columns, 2);
  const Node* cell = h.node(Role::TableCell, "2");
  ASSERT_NE(cell, nullptr);
  // Rows and columns count from 0 with the header as row 0, so the cell "2" in the second line and
  // second column is at 1, 1.
  EXPECT_EQ(cell->row, 1);
  EXPECT_EQ(cell->column, 1);
  // A link's click action opens it as a click would (asking first).
  h.click_node(*link);
  // Either result will do: the question is shown, or the address has already gone to the fake
  // opener.
  EXPECT_TRUE(h.app().link_question.has_value() || !h.urls.opened.empty());
}

TEST(AccessText, TheEditorsTextIsReadInCharactersByEachBoundary) {
  Listened h;
  // Characters and bytes differ here on purpose. The emoji is character 17 but starts at byte 20,
  // since á, ç and ã take two bytes each in UTF-8, so an offset counted in bytes would give wrong
  // results in the rows below.
  const std::string text = "Olá, mundo! Ação 😀 feita.\nSegunda linha é 🎉 aqui.";
  h.app().load_text(text);
  h.frame();
  access::TextSource& t = *h.adapter.text;
  EXPECT_EQ(t.character_count(), utf8::char_count(text));
  EXPECT_EQ(t.text({0, 3}), "Olá");
  EXPECT_EQ(t.text({17, 18}), "😀");
  // A Start boundary runs from one start to the next and so takes the space after a word: offset 1
  // gives "Olá, ". An End boundary runs from one end to the next and takes what lies before:
  // offset 6 gives ", mundo", from the end of "Olá" at 3 to the end of "mundo" at 10. The text has
  // 49 characters, so the rows with 51 also show that an offset past the end is answered as the
  // end is.
  const struct {
    std::size_t offset;
    Boundary boundary;
    const char* expected;
  } rows[] = {
      {2, Boundary::Character, "á"},
      {17, Boundary::Character, "😀"},
      {1, Boundary::WordStart, "Olá, "},
      {13, Boundary::WordStart, "Ação "},
      {17, Boundary::WordStart, "😀 "},
      {6, Boundary::WordEnd, ", mundo"},
      {3, Boundary::SentenceStart, "Olá, mundo! "},
      {14, Boundary::SentenceStart, "Ação 😀 feita.\n"},
      {30, Boundary::SentenceEnd, "\nSegunda linha é 🎉 aqui."},
      {5, Boundary::LineStart, "Olá, mundo! Ação 😀 feita.\n"},
      {40, Boundary::LineStart, "Segunda linha é 🎉 aqui."},
      {40, Boundary::LineEnd, "\nSegunda linha é 🎉 aqui."},
      // At the very end: the last line, the last word, nothing past the text.
      {51, Boundary::LineStart, "Segunda linha é 🎉 aqui."},
      {51, Boundary::Character, ""},
      {49, Boundary::WordStart, "aqui."},
  };
  for (const auto& r : rows) {
    const CharSpan span = t.around(r.offset, r.boundary);
    EXPECT_EQ(t.text(span), r.expected) << "offset " << r.offset << " boundary " << static_cast<int>(r.boundary);
  }
  // The caret and the selection in characters, set and read back.
  t.set_selection({18, 18});
  h.frame();
  h.frame();
  EXPECT_EQ(t.caret(), 18u);
  EXPECT_EQ(t.selection(), std::nullopt);
  // The end is exclusive: characters 12 to 15 are "Ação".
  t.set_selection({12, 16});
  h.frame();
  h.frame();
  EXPECT_EQ(t.selection(), (CharSpan{12, 16}));
  EXPECT_EQ(t.text(*t.selection()), "Ação");
  // Where a character is drawn, and the character at that place.
  const std::optional<ScreenRect> bounds = t.character_bounds(12);
  ASSERT_TRUE(bounds.has_value());
  // The point lies one pixel in from the left edge and halfway down, well within the character's
  // own box, so the way from offset to place and back must give 12 again.
  EXPECT_EQ(t.offset_at(ScreenPoint{bounds->x + 1, bounds->y + bounds->height / 2}), 12u);
}

TEST(AccessText, InsertAndRemoveGoThroughTheBufferAsOneUndoStepEach) {
  Listened h;
  h.app().load_text("Ação 😀 feita");
  h.frame();
  access::TextSource& t = *h.adapter.text;
  // Character 7 is the "f" of "feita", at byte 12. The removal below takes characters 5 and 6, the
  // emoji and the space after it. Each edit gets its own frame, and each Ctrl+Z must then take
  // back exactly one of them.
  t.insert(7, "bem ");
  h.frame();
  EXPECT_EQ(h.app().buffer.text(), "Ação 😀 bem feita");
  t.remove({5, 7});
  h.frame();
  EXPECT_EQ(h.app().buffer.text(), "Ação bem feita");
  h.press(Key::Z, true);
  EXPECT_EQ(h.app().buffer.text(), "Ação 😀 bem feita");
  h.press(Key::Z, true);
  EXPECT_EQ(h.app().buffer.text(), "Ação 😀 feita");
}

// Applies the text events to `mirror`, in characters.
void apply(std::u32string& mirror, const TextEvent& e) {
  // Offsets and lengths can be used as they are because the mirror holds one element for each
  // character. Caret and selection events match neither branch and leave the text alone.
  if (e.kind == TextEvent::Kind::Remove) mirror.erase(e.offset, e.length);
  if (e.kind == TextEvent::Kind::Insert) {
    std::u32string inserted;
    // decode() moves `at` past the character it reads, which is why the loop has no step of its
    // own.
    for (std::size_t at = 0; at < e.text.size();) inserted.push_back(utf8::decode(e.text, at));
    // On a mismatch this leaves only apply(), with the event not applied; the calling test goes on
    // and compares the mirror itself.
    ASSERT_EQ(inserted.size(), e.length);
    mirror.insert(e.offset, inserted);
  }
}

std::u32string characters(std::string_view text) {
  std::u32string out;
  for (std::size_t at = 0; at < text.size();) out.push_back(utf8::decode(text, at));
  return out;
}

// Keeps a second copy of the text that changes only through the published events, and compares it
// with the buffer after each step. An event that is missing, doubled, out of order or counted in
// bytes makes the two drift apart.
TEST(AccessText, TheEventsOfTypingUndoFormattingAndAReloadRebuildTheText) {
  TempDir dir;
  const std::string path = dir.write("notas.md", "Começo 🌱\n");
  Listened h(path);
  std::u32string mirror = characters(h.app().buffer.text());
  // The mirror starts from the text as loaded, so events published up to now must not be applied
  // to it again.
  std::size_t seen = h.adapter.text_events().size();
  std::vector<TextEvent::Kind> kinds;
  // Applies the events since the last call in the order they came and remembers their kinds for
  // the checks at the end. `seen` moves on each time, so it must be called after each step whose
  // events matter.
  auto check = [&](const char* step) {
    const std::vector<TextEvent> events = h.adapter.text_events();
    for (std::size_t i = seen; i < events.size(); ++i) {
      apply(mirror, events[i]);
      kinds.push_back(events[i].kind);
    }
    seen = events.size();
    EXPECT_EQ(mirror, characters(h.app().buffer.text())) << step;
  };
  // The file has not changed on disk, so coming back to the window must leave the text and the
  // mirror equal.
  h.focus_gained();
  check("the window comes back");
  h.type("a");
  check("a key");
  EXPECT_EQ(h.adapter.text_events().back().kind, TextEvent::Kind::CaretMoved);
  // The insertion comes before the caret's move, so a listener already has the new text when it
  // hears of the new position.
  EXPECT_EQ(h.adapter.text_events().end()[-2], (TextEvent{TextEvent::Kind::Insert, 0, 1, "a"})) << "one key, one insertion";
  h.press(Key::Backspace);
  check("its backspace");
  // Character 8 is the line feed after "Começo 🌱", so the typing goes at the end of the first
  // line. Its six characters then bring the caret to 8 + 6 = 14.
  h.app().pending_selection = CharSelection{CharIndex{8}, CharIndex{8}};
  h.frame();
  check("caret placed");
  h.type("ação é");
  check("typing");
  EXPECT_EQ(h.adapter.text->caret(), 14u);
  h.press(Key::Backspace);
  check("backspace");
  {
    const std::vector<TextEvent> events = h.adapter.text_events();
    // Searches from the newest event backwards, because the earlier backspace also left a removal
    // in the list.
    const auto removal = std::find_if(events.rbegin(), events.rend(),
                                      [](const TextEvent& e) { return e.kind == TextEvent::Kind::Remove; });
    ASSERT_NE(removal, events.rend());
    EXPECT_EQ(removal->text, "é") << "a removal says what it removed";
  }
  h.press(Key::Z, true);
  check("undo");
  h.app().pending_selection = CharSelection{CharIndex{0}, CharIndex{6}};
  h.frame();
  h.press(Key::B, true);
  check("bold");
  // substr() counts bytes: "**Começo**" has 10 characters but 11 bytes, as ç takes two.
  EXPECT_EQ(h.app().buffer.text().substr(0, 11), "**Começo**");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("Outro texto 🍂 do disco\n", f);
  std::fclose(f);
  // The whole text is replaced at once with no key pressed, and the file holds the same text. The
  // mirror has to follow from the events alone here too.
  h.app().load_text("Outro texto 🍂 do disco\n");
  h.frame();
  check("reload");
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), TextEvent::Kind::Remove), kinds.end());
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), TextEvent::Kind::CaretMoved), kinds.end());
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), TextEvent::Kind::SelectionChanged), kinds.end());
}

TEST(AccessKeys, KeysAreToldAsX11KeySymbolsAndTextByWhatItTypes) {
  using access::KeyReport;
  // A report is the key symbol, the modifier state and the text: the state is 1 with Shift and 4
  // with Ctrl. Ctrl+N is told from its key press, as it types nothing. Characters in Latin-1 are
  // their own symbol, á being 0xe1; others are 0x01000000 plus the code point, so U+1F600 gives
  // 0x0101f600.
  const struct {
    InputEvent event;
    std::optional<KeyReport> report;
  } rows[] = {
      {KeyPress{Key::Down, {}, false}, KeyReport{0xff54, 0, "Down"}},
      {KeyPress{Key::Enter, {}, false}, KeyReport{0xff0d, 0, "Return"}},
      {KeyPress{Key::Backspace, {}, false}, KeyReport{0xff08, 0, "BackSpace"}},
      {KeyPress{Key::Tab, Modifiers{.shift = true}, false}, KeyReport{0xff09, 1, "Tab"}},
      {KeyPress{Key::F6, {}, false}, KeyReport{0xffc3, 0, "F6"}},
      {KeyPress{Key::N, Modifiers{.ctrl = true}, false}, KeyReport{'n', 4, "n"}},
      // A letter typed comes as its text: the key press is not told twice.
      {KeyPress{Key::A, {}, false}, std::nullopt},
      {TextInput{"a"}, KeyReport{'a', 0, "a"}},
      {TextInput{"á"}, KeyReport{0xe1, 0, "á"}},
      {TextInput{"😀"}, KeyReport{0x0101f600, 0, "😀"}},
      {MouseMove{1, 2}, std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(key_report(r.event), r.report);
}

TEST(AccessKeys, AKeyTheScreenReaderKeepsNeverReachesTheWindow) {
  Listened h;
  h.adapter.keep_keysym = 'x';
  // Both letters arrive in the same frame, so this also shows that keeping one does not drop the
  // next. The adapter is told of both, the kept one included.
  h.frame({TextInput{"x"}, TextInput{"y"}});
  EXPECT_EQ(h.app().buffer.text(), "y");
  ASSERT_EQ(h.adapter.keys.size(), 2u);
  EXPECT_EQ(h.adapter.keys[1].text, "y");
}

TEST(AccessTree, TheFindFieldIsNamedByWhatItAsksAndHoldsWhatWasTyped) {
  Listened h;
  h.app().load_text("um dois um");
  h.press(Key::F, true);
  h.type("dois");
  h.frame();
  const Node* field = nullptr;
  // Finds the field by its value, since its name is only required not to be empty. The editor is a
  // text node as well, but the document is "um dois um", not "dois" alone.
  for (const Node& n : h.tree().nodes)
    if (n.role == Role::Text && n.value == "dois") field = &n;
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(field->name.empty());
  EXPECT_EQ(h.tree().focus, field->id) << "the keyboard is in the field";
}

TEST(AccessTree, TheStatusBarsMessageIsItsName) {
  Listened h;
  h.app().set_status("Documento salvo");
  h.frame();
  // While there is a message it takes the place of "Barra de status", the name the bar has when
  // the app starts.
  EXPECT_NE(h.node(Role::StatusBar, "Documento salvo"), nullptr);
}

}  // namespace
}  // namespace tl::test
