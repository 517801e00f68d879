// Popups open inside the window wherever they are asked for: the context
// menu near the bottom and right edges shows every item down to the last,
// flipped up or to the left; a tooltip wider than the room beside the
// pointer wraps and moves in; a long entry in the recent files stays inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_harness.h"
#include "imgui_internal.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

struct Box {
  ImVec2 min, max;
};

bool inside(const Box& box, ImVec2 window) {
  return box.min.x >= 0 && box.min.y >= 0 && box.max.x <= window.x && box.max.y <= window.y;
}

std::string describe(const Box& box) {
  return "(" + std::to_string(box.min.x) + ", " + std::to_string(box.min.y) + ") – (" + std::to_string(box.max.x) +
         ", " + std::to_string(box.max.y) + ")";
}

// The ImGui window `name` as shown in the last frame, if it was.
std::optional<Box> shown_window(const char* name) {
  ImGuiWindow* window = ImGui::FindWindowByName(name);
  if (!window || !window->WasActive || window->Hidden) return std::nullopt;
  return Box{window->Pos, {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y}};
}

// Right-clicks at `at` and lets the menu appear.
void right_click(AppHarness& h, ImVec2 at) {
  ImGui::GetIO().MousePos = at;
  h.frame({MouseMove{at.x, at.y}});
  h.frame({MouseButtonEvent{MouseButton::Right, true, at.x, at.y, 1, {}}});
  h.frame({MouseButtonEvent{MouseButton::Right, false, at.x, at.y, 1, {}}});
  for (int i = 0; i < 4; ++i) h.frame();
}

TEST(PopupEdges, TheContextMenuShowsEveryItemInsideTheWindowNearEachEdge) {
  const std::vector<std::string> items{"Recortar", "Copiar", "Colar", "Selecionar tudo", "Verificar ortografia"};
  struct Point {
    const char* where;
    float x, y;  // from the window's top left; negative: from its bottom right
                 // (the text ends some 60 points above the bottom, 30 left of the right edge)
  };
  struct Row {
    ImVec2 window;
    std::vector<Point> points;
  } rows[] = {
      {{1180, 760},
       {{"middle", 400, 300},
        {"near the bottom", 40, -64},
        {"near the right edge", -35, 120},
        {"near the bottom right corner", -35, -64}}},
      {{760, 480}, {{"bottom right", -35, -64}, {"bottom left", 40, -64}, {"right", -35, 90}}},
  };
  for (const Row& row : rows) {
    AppHarness h(std::nullopt, row.window);
    h.with_spelling = true;  // the longest menu: with the spelling switch
    h.storage.values["tintaleaf.settings"] = "(view:Editor)";
    h.frame();
    h.app().load_text("Uma frase\n");
    h.frame();
    for (const Point& point : row.points) {
      SCOPED_TRACE(std::string(point.where) + " of " + std::to_string(int(row.window.x)) + "×" +
                   std::to_string(int(row.window.y)));
      const ImVec2 at{point.x < 0 ? row.window.x + point.x : point.x, point.y < 0 ? row.window.y + point.y : point.y};
      right_click(h, at);
      ASSERT_TRUE(h.app().spelling.menu_open);
      for (const std::string& label : items) {
        const WidgetRecord* item = h.log().find(label);
        ASSERT_TRUE(item) << label << " is not in the menu";
        const Box box{item->min, item->max};
        EXPECT_TRUE(inside(box, row.window)) << label << " drawn at " << describe(box);
      }
      // The menu belongs to the point clicked: it opens beside it, not
      // somewhere else in the window.
      const WidgetRecord* first = h.log().find(items.front());
      const WidgetRecord* last = h.log().find(items.back());
      EXPECT_TRUE(first->min.y >= at.y - 2 || last->max.y <= at.y + 2) << "below or above the click";
      EXPECT_TRUE(first->min.x >= at.x - 2 || first->max.x <= at.x + 2) << "right or left of the click";
      h.press(Key::Escape);
      h.frame();
      ASSERT_FALSE(h.app().spelling.menu_open);
    }
  }
}

TEST(PopupEdges, TheMenuKeyOpensTheMenuAboveTheCaretOnTheLastLine) {
  AppHarness h(std::nullopt, {760, 480});
  h.with_spelling = true;
  h.frame();
  std::string text;
  for (int i = 0; i < 60; ++i) text += "linha\n";
  h.app().load_text(text + "fim");
  h.press(Key::End, true);  // the caret on the last line, at the window's bottom
  h.frame();
  const auto caret = h.app().editor.screen_position(CharIndex{text.size()});
  ASSERT_TRUE(caret);
  h.press(Key::Menu);
  for (int i = 0; i < 4; ++i) h.frame();
  const WidgetRecord* last = h.log().find("Verificar ortografia");
  ASSERT_TRUE(last);
  EXPECT_LE(last->max.y, 480);
  EXPECT_LE(last->max.y, caret->y + 1) << "the menu ends above the caret's line, which it does not cover";
}

TEST(PopupEdges, ALongRecentFileStaysInsideTheWindowAndItsTooltipWraps) {
  TempDir dir;
  const std::string name = std::string(200, 'n') + ".md";
  const std::string path = dir.write(name, "texto");
  AppHarness h;
  h.storage.values["tintaleaf.settings"] = "(recent:[\"" + path + "\"])";
  h.frame();
  ASSERT_TRUE(h.click("Recentes"));
  h.frame();
  const WidgetRecord* entry = h.log().find(name);
  ASSERT_TRUE(entry) << "the entry is in the list";
  // The list (ImGui's first drop-down window) holds the entry, cut at its
  // edge.
  const auto list = shown_window("##Combo_00");
  ASSERT_TRUE(list);
  EXPECT_TRUE(inside(*list, {1180, 760})) << "list at " << describe(*list);
  EXPECT_GE(entry->min.x, list->min.x);
  // Hover the entry's right end: the tooltip (the whole path) is wider than
  // the room right of the pointer.
  const ImVec2 over{list->max.x - 10, entry->center().y};
  ImGui::GetIO().MousePos = over;
  for (int i = 0; i < 4; ++i) h.frame({MouseMove{over.x, over.y}});
  const WidgetRecord* hovered = h.log().find(name);
  ASSERT_TRUE(hovered);
  EXPECT_FALSE(hovered->tooltip.empty()) << "the path shows in a tooltip";
  const auto tooltip = shown_window("##Tooltip_00");
  ASSERT_TRUE(tooltip);
  EXPECT_TRUE(inside(*tooltip, {1180, 760})) << "tooltip at " << describe(*tooltip);
}

}  // namespace
}  // namespace tl::test
