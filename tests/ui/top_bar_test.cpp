/*
 * Checks the top bar by drawing it frame by frame into a panel, then reading back the log of drawn
 * widgets and the queue of commands. The fixture's fields are the bar's input: a test changes
 * them, runs a frame so the bar is drawn from the new values, and finds widgets by their visible
 * label to hover or click. A click on a command button shows up in the queue, which is cleared
 * between cases. The last test needs no frame, as it checks the text made from a recent path
 * directly.
 */
#include "ui/top_bar.h"

#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/widget_log.h"
#include "ui_fixture.h"

namespace tl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class TopBarTest : public UiTest {
 protected:
  // Draws the bar in a panel `width` wide, from `state_` as it is at each frame.
  WidgetFinder& bar(float width = 1180) {
    // The width is captured by value because the callback runs again after this function returns;
    // the other input is read through the fixture.
    return drive([this, width] {
      in_panel("top", width, [this] { draw_top_bar(state(), context_.fonts(), queue_); });
    });
  }
  TopBarState state() const {
    return {.recent = recent_, .view = view_, .theme = theme_, .system_theme = system_};
  }

  std::vector<std::string> recent_;
  ViewMode view_ = ViewMode::Split;
  ThemeChoice theme_ = ThemeChoice::System;
  SystemTheme system_ = SystemTheme::None;
};

// Every record in drawing order, as label text; the separator shows as "|".
std::vector<std::string> drawn(const WidgetLog& log) {
  std::vector<std::string> out;
  for (const WidgetRecord& r : log.records())
    if (r.kind != WidgetKind::Text) out.push_back(r.label);
  return out;
}

TEST_F(TopBarTest, ControlsInOrderWithoutRecentFiles) {
  WidgetFinder& ui = bar();
  ui.frames(2);
  EXPECT_THAT(drawn(ui.log()), ElementsAre("Novo", "Abrir", "Salvar", "Salvar como…", "|", "Editor", "Dividido",
                                           "Prévia", "Tema: Sistema", "?", "⋯"));
  // Drawing alone must queue nothing; commands come from input.
  EXPECT_THAT(queue_, IsEmpty());
}

TEST_F(TopBarTest, RecentListStandsBetweenFileButtonsAndSeparator) {
  recent_ = {"/home/ana/notas.md"};
  WidgetFinder& ui = bar();
  ui.frames(2);
  EXPECT_THAT(drawn(ui.log()), ElementsAre("Novo", "Abrir", "Salvar", "Salvar como…", "Recentes", "|", "Editor",
                                           "Dividido", "Prévia", "Tema: Sistema", "?", "⋯"));
  const WidgetRecord* combo = ui.find("Recentes");
  ASSERT_NE(combo, nullptr);
  EXPECT_FLOAT_EQ(combo->max.x - combo->min.x, 150.0f);
}

TEST_F(TopBarTest, ControlsShareOneRowLeftToRight) {
  recent_ = {"/tmp/a.md"};
  WidgetFinder& ui = bar();
  ui.frames(2);
  const auto& records = ui.log().records();
  ASSERT_FALSE(records.empty());
  for (std::size_t i = 1; i < records.size(); ++i) {
    EXPECT_FLOAT_EQ(records[i].min.y, records[0].min.y) << records[i].label;
    // Each control must start no further left than the previous one ends, so none overlap on the
    // shared row.
    EXPECT_GE(records[i].min.x, records[i - 1].max.x) << records[i].label;
  }
  // Buttons are 26 px high with the button text style.
  EXPECT_FLOAT_EQ(records[0].max.y - records[0].min.y, 26.0f);
}

struct TooltipCase {
  const char* label;
  const char* tooltip;
};

TEST_F(TopBarTest, EachControlShowsItsTooltipWhenThePointerRestsOnIt) {
  const TooltipCase cases[] = {
      {"Novo", "Novo documento (Ctrl+N)"},
      {"Abrir", "Abrir arquivo Markdown (Ctrl+O)"},
      {"Salvar", "Salvar (Ctrl+S)"},
      {"Salvar como…", "Escolher outro local (Ctrl+Shift+S)"},
      {"Editor", "Modo Editor"},
      {"Dividido", "Modo Dividido"},
      {"Prévia", "Modo Prévia"},
      {"Tema: Sistema", "Alternar tema: Sistema · Claro · Escuro (Ctrl+D). Tema em uso: Escuro"},
      {"?", "Sobre e atalhos (F1)"},
      {"⋯", "Mais comandos (F10)"},
  };
  WidgetFinder& ui = bar();
  ui.frame();
  for (const TooltipCase& c : cases) {
    ui.hover(c.label);
    const WidgetRecord* r = ui.find(c.label);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tooltip, c.tooltip) << c.label;
    // Only the control under the pointer shows one.
    for (const WidgetRecord& other : ui.log().records()) {
      if (other.label != c.label) {
        EXPECT_EQ(other.tooltip, "") << other.label;
      }
    }
  }
}

struct ClickCase {
  const char* label;
  const char* queued;
};

TEST_F(TopBarTest, EachButtonQueuesItsCommand) {
  // The "⋯" button has no row because it opens a menu, and its click is tested with that menu.
  const ClickCase cases[] = {
      {"Novo", "New"},
      {"Abrir", "Open"},
      {"Salvar", "Save"},
      {"Salvar como…", "SaveAs"},
      {"Editor", "SetView Editor"},
      {"Dividido", "SetView Dividido"},  // the mode already shown: queued all the same
      {"Prévia", "SetView Prévia"},
      {"Tema: Sistema", "CycleTheme"},
      {"?", "ShowAbout"},
  };
  WidgetFinder& ui = bar();
  ui.frame();
  for (const ClickCase& c : cases) {
    // Commands pile up in the queue, so it is emptied before each click; ElementsAre with one
    // value then proves the click queued exactly one.
    queue_.clear();
    ASSERT_TRUE(ui.click(c.label));
    EXPECT_THAT(describe(queue_), ElementsAre(c.queued)) << c.label;
  }
}

TEST_F(TopBarTest, SelectedViewButtonShowsSelectionFillWithAccentText) {
  for (ThemeChoice theme : {ThemeChoice::Dark, ThemeChoice::Light}) {
    theme_ = theme;
    // The theme goes to two places: theme_ is what the bar is told, and looks_ supplies the
    // palette the colours are compared with. The palette is fetched after update() so that it
    // belongs to this round's theme.
    looks_.apply_theme(theme);
    looks_.update(system_);
    const Palette& palette = looks_.palette();
    view_ = ViewMode::Preview;
    WidgetFinder& ui = bar();
    ui.frame();
    const WidgetRecord* selected = ui.find("Prévia");
    const WidgetRecord* other = ui.find("Editor");
    ASSERT_TRUE(selected && other);
    EXPECT_TRUE(selected->selected);
    EXPECT_FALSE(other->selected);
    const std::set<ImU32> selected_colors = ui.colors_in(*selected);
    // Just presence is checked here, so the selected button may hold other colours too; the
    // unselected one below must have exactly one.
    EXPECT_TRUE(selected_colors.count(palette.selection_fill));
    EXPECT_TRUE(selected_colors.count(palette.accent));
    // The others have no frame and ordinary text until the pointer is over them.
    EXPECT_EQ(ui.colors_in(*other), std::set<ImU32>{palette.text});
    ui.hover("Editor");
    EXPECT_TRUE(ui.colors_in(*ui.find("Editor")).count(palette.button_hovered_fill));
  }
}

struct ThemeCase {
  ThemeChoice choice;
  SystemTheme system;
  const char* label;
  const char* in_use;
};

// The label follows the choice while the tooltip follows the resolved look. With System chosen,
// the system's light or dark decides, and None falls back to dark; an explicit choice wins, so
// Light on a dark system still reports Claro.
TEST_F(TopBarTest, ThemeButtonNamesTheChoiceAndItsTooltipTheLookInUse) {
  const ThemeCase cases[] = {
      {ThemeChoice::System, SystemTheme::None, "Tema: Sistema", "Escuro"},
      {ThemeChoice::System, SystemTheme::Light, "Tema: Sistema", "Claro"},
      {ThemeChoice::System, SystemTheme::Dark, "Tema: Sistema", "Escuro"},
      {ThemeChoice::Light, SystemTheme::Dark, "Tema: Claro", "Claro"},
      {ThemeChoice::Dark, SystemTheme::Light, "Tema: Escuro", "Escuro"},
  };
  WidgetFinder& ui = bar();
  for (const ThemeCase& c : cases) {
    theme_ = c.choice;
    system_ = c.system;
    // Draws the button under its new label before the hover searches for it.
    ui.frame();
    ui.hover(c.label);
    const WidgetRecord* r = ui.find(c.label);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tooltip, std::string("Alternar tema: Sistema · Claro · Escuro (Ctrl+D). Tema em uso: ") + c.in_use);
  }
}

TEST_F(TopBarTest, RecentEntryShowsFileNameWithPathTooltipAndQueuesOpenPath) {
  // Two paths share a file name, so the index and the tooltip tell their entries apart; the root
  // has no file name and is shown whole.
  recent_ = {"/home/ana/notas.md", "/srv/outra/notas.md", "/"};
  WidgetFinder& ui = bar();
  ui.frame();
  EXPECT_EQ(ui.log().find("notas.md"), nullptr);  // the list is closed
  ASSERT_TRUE(ui.click("Recentes"));
  EXPECT_THAT(ui.log().labels(WidgetKind::Entry), ElementsAre("notas.md", "notas.md", "/"));
  ui.frame();  // like every ImGui pop-up, the list is measured unseen on its first frame

  // Index 1 is the second match, counted from 0, so this is the entry from /srv/outra.
  ui.hover("notas.md", 1);
  const WidgetRecord* second = ui.find("notas.md", 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->tooltip, "/srv/outra/notas.md");

  ASSERT_TRUE(ui.click("notas.md", 1));
  EXPECT_THAT(describe(queue_), ElementsAre("OpenPath /srv/outra/notas.md"));
  // The choice closes the list.
  ui.frame();
  EXPECT_THAT(ui.log().labels(WidgetKind::Entry), IsEmpty());
}

TEST_F(TopBarTest, NarrowWindowWrapsOntoMoreRowsInTheSameOrder) {
  recent_ = {"/tmp/a.md"};
  WidgetFinder& ui = bar(360);
  ui.frames(2);
  const auto& records = ui.log().records();
  ASSERT_EQ(records.size(), 12u);
  EXPECT_THAT(drawn(ui.log()), ElementsAre("Novo", "Abrir", "Salvar", "Salvar como…", "Recentes", "|", "Editor",
                                           "Dividido", "Prévia", "Tema: Sistema", "?", "⋯"));
  int rows = 1;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const WidgetRecord& prev = records[i - 1];
    const WidgetRecord& r = records[i];
    // The limit of 360 is the panel's width, so a control has to wrap before it would cross it.
    // Each record then either stands to the right of the previous one on the same row or starts a
    // new row.
    EXPECT_LE(r.max.x, 360.0f) << r.label;
    if (r.min.y == prev.min.y) {
      EXPECT_GT(r.min.x, prev.max.x) << r.label;
    } else {
      EXPECT_GT(r.min.y, prev.max.y) << r.label;  // a new row below, starting at the left
      EXPECT_FLOAT_EQ(r.min.x, records[0].min.x) << r.label;
      ++rows;
    }
  }
  EXPECT_GE(rows, 2);
}

struct LabelCase {
  const char* path;
  const char* label;
};

// A trailing slash is dropped to reach the folder's name, while a path whose last part is no real
// name, such as / or .., is kept whole. The byte FF is not valid UTF-8, so it comes back as
// U+FFFD, the three bytes EF BF BD.
TEST(RecentEntryLabel, FileNameOrWholePath) {
  const LabelCase cases[] = {
      {"/home/ana/notas.md", "notas.md"},
      {"relativo/leia-me.md", "leia-me.md"},
      {"/home/ana/pasta/", "pasta"},
      {"/", "/"},
      {"/home/ana/..", "/home/ana/.."},
      {"/tmp/\xff.md", "\xEF\xBF\xBD.md"},
  };
  for (const LabelCase& c : cases) EXPECT_EQ(recent_entry_label(c.path), c.label) << c.path;
}

}  // namespace
}  // namespace tl::test
