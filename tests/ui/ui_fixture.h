/*
 * Turns commands, and whole queues of them, into strings a test can compare, and gives tests a
 * base class that owns the ImGui context, the looks and a command queue. Building the fixture
 * applies the dark theme before a test body runs. A test then passes drive a drawing function,
 * which can put its widgets inside in_panel, and works through the finder it gets back. Until
 * drive is called finder_ is null.
 */
#pragma once
// A real ImGui context with the window's look, and a panel window to draw a
// bar into, for the ui tests.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/command.h"
#include "support/imgui_context.h"
#include "support/widget_finder.h"
#include "ui/looks.h"

namespace tl::test {

// A command as text, so that queues compare and print readably.
inline std::string describe(const Command& command) {
  // One overload for each command and no generic fallback, so a command added to the variant fails
  // to compile here until it has a text.
  struct {
    std::string operator()(const cmd::New&) const { return "New"; }
    std::string operator()(const cmd::Open&) const { return "Open"; }
    std::string operator()(const cmd::OpenPath& c) const { return "OpenPath " + c.path; }
    std::string operator()(const cmd::Save&) const { return "Save"; }
    std::string operator()(const cmd::SaveAs&) const { return "SaveAs"; }
    std::string operator()(const cmd::Quit&) const { return "Quit"; }
    std::string operator()(const cmd::Format& c) const {
      // Both parts are printed as numbers: kind 2 at level 3 reads "Format 2/3". Renumbering the
      // kinds therefore changes the text tests compare.
      return "Format " + std::to_string(c.kind.kind) + "/" + std::to_string(c.kind.level);
    }
    std::string operator()(const cmd::SetView& c) const { return std::string("SetView ") + view_mode_label(c.mode); }
    std::string operator()(const cmd::CycleTheme&) const { return "CycleTheme"; }
    std::string operator()(const cmd::ShowAbout&) const { return "ShowAbout"; }
    std::string operator()(const cmd::OpenLink& c) const { return "OpenLink " + c.destination; }
    std::string operator()(const cmd::Find& c) const { return c.replace ? "Replace" : "Find"; }
    std::string operator()(const cmd::FindNext& c) const { return c.backwards ? "FindPrevious" : "FindNext"; }
    std::string operator()(const cmd::GoToLine&) const { return "GoToLine"; }
    std::string operator()(const cmd::ExportHtml&) const { return "ExportHtml"; }
    std::string operator()(const cmd::ExportPdf&) const { return "ExportPdf"; }
    std::string operator()(const cmd::Print&) const { return "Print"; }
    std::string operator()(const cmd::ShowOutline&) const { return "ShowOutline"; }
    std::string operator()(const cmd::ToggleSpelling&) const { return "ToggleSpelling"; }
    std::string operator()(const cmd::ToggleFollow&) const { return "ToggleFollow"; }
    std::string operator()(const cmd::ToggleFullscreen&) const { return "ToggleFullscreen"; }
    std::string operator()(const cmd::ToggleFocusMode&) const { return "ToggleFocusMode"; }
    std::string operator()(const cmd::ToggleTypewriter&) const { return "ToggleTypewriter"; }
    std::string operator()(const cmd::Zoom& c) const {
      // Whatever is neither In nor Out reads as "ZoomReset".
      return c.step == cmd::ZoomStep::In ? "ZoomIn" : c.step == cmd::ZoomStep::Out ? "ZoomOut" : "ZoomReset";
    }
    std::string operator()(const cmd::ShowStatistics&) const { return "ShowStatistics"; }
    std::string operator()(const cmd::ShowPreferences&) const { return "ShowPreferences"; }
    std::string operator()(const cmd::OpenMenu&) const { return "OpenMenu"; }
    std::string operator()(const cmd::ToggleTask& c) const {
      return "ToggleTask " + std::to_string(c.pos) + (c.done ? " done" : " open");
    }
  } visitor;
  return std::visit(visitor, command);
}

// One string per command in queue order, repeats included, so a test checks order and count at
// once. The queue itself is left as it was.
inline std::vector<std::string> describe(const CommandQueue& queue) {
  std::vector<std::string> out;
  for (const Command& c : queue) out.push_back(describe(c));
  return out;
}

class UiTest : public ::testing::Test {
 protected:
  explicit UiTest(ImVec2 display = {1180, 760}) : context_(display) {
    looks_.apply_theme(ThemeChoice::Dark);
    looks_.update(SystemTheme::None);
  }

  // Starts driving `draw`; the finder runs the frames.
  WidgetFinder& drive(std::function<void()> draw) {
    // A second call replaces the finder, so a reference returned by the first must not be used
    // afterwards.
    finder_ = std::make_unique<WidgetFinder>(context_, std::move(draw));
    return *finder_;
  }

  // A borderless window across the top of the display holding `body`.
  static void in_panel(const char* name, float width, const std::function<void()>& body) {
    // ImGui applies these two settings to the next Begin, so they have to come before it.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(width, 200));
    ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                    ImGuiWindowFlags_NoMove);
    // Runs whatever Begin returned, and End follows in either case, as ImGui requires.
    body();
    ImGui::End();
  }

  // Declared first so that it is built before the looks and the finder and destroyed after them;
  // the finder is handed this context.
  ImGuiTestContext context_;
  Looks looks_;
  CommandQueue queue_;
  std::unique_ptr<WidgetFinder> finder_;
};

}  // namespace tl::test
