#include "ui/modal_window.h"

#include "imgui_internal.h"
#include "ui/access/access_recorder.h"

#include <string>
#include <string_view>
#include <vector>

namespace tl {
namespace {

constexpr const char* kBackdropName = "##tintaleaf.dialog_backdrop";

ImGuiID focus_hook_owner() {
  static const ImGuiID id = ImHashStr("tintaleaf.dialog_focus");
  return id;
}

// Run when the frame's UI is complete, so that the dialog drawn last, the one
// on top, is the one that ends up with the keyboard focus.
void focus_top_dialog(ImGuiContext* ctx, ImGuiContextHook* hook) {
  auto* top = static_cast<ImGuiWindow*>(hook->UserData);
  hook->UserData = nullptr;
  if (top && ctx->NavWindow != top) ImGui::FocusWindow(top);
}

ImGuiContextHook& focus_hook() {
  ImGuiContext& g = *GImGui;
  for (ImGuiContextHook& hook : g.Hooks)
    if (hook.Owner == focus_hook_owner() && hook.Type == ImGuiContextHookType_EndFramePre) return hook;
  ImGuiContextHook hook;
  hook.Type = ImGuiContextHookType_EndFramePre;
  hook.Owner = focus_hook_owner();
  hook.Callback = focus_top_dialog;
  ImGui::AddContextHook(&g, &hook);
  return g.Hooks.back();
}

// One backdrop for all dialogs, moved up under each dialog as it is drawn, so
// that it ends up between the top dialog and everything else.
void draw_backdrop() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetColorU32(ImGuiCol_ModalWindowDimBg));
  ImGui::Begin(kBackdropName, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImGui::BringWindowToDisplayFront(window);
  if (window->BeginCount == 1) {
    // An item under the whole backdrop takes the pointer, so that a click on
    // the backdrop neither reaches the panels nor takes the focus from the
    // dialog: it does nothing.
    const ImRect area(window->Pos, ImVec2(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y));
    const ImGuiID id = window->GetID("##backdrop");
    ImGui::ItemAdd(area, id);
    ImGui::ItemHoverable(area, id);
  }
  ImGui::End();
}

}  // namespace

void begin_dialog(const char* id, float content_width) {
  draw_backdrop();

  ImGuiContext& g = *GImGui;
  // Like ImGui's pop-ups, a dialog that appears is hidden for its first frame,
  // in which it measures its content, so it is never shown at a stale size.
  // (Begin counts the frame down before it decides, hence 2 for one frame.)
  if (ImGuiWindow* window = ImGui::FindWindowByName(id); window && window->LastFrameActive < g.FrameCount - 1)
    window->HiddenFramesCannotSkipItems = 2;

  const ImGuiStyle& style = ImGui::GetStyle();
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowContentSize(ImVec2(content_width, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, style.PopupRounding);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, style.PopupBorderSize);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, style.Colors[ImGuiCol_PopupBg]);
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoScrollbar);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImGui::BringWindowToDisplayFront(window);
  focus_hook().UserData = window;
  if (access::Recorder* recorder = access::attached_recorder()) {
    access::Node node;
    node.id = window->ID;
    node.role = access::Role::Dialog;  // a question's value may make it an alert (access/dialog_node.h)
    node.states = access::kEnabled | access::kShowing | access::kModal;
    node.bounds = recorder->to_screen(window->Pos, ImVec2(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y));
    recorder->open(std::move(node));
  }
}

void end_dialog() {
  if (access::Recorder* recorder = access::attached_recorder()) {
    // A panel drawn as a dialog (the statistics, the preferences) is named
    // by its first text, its title, and described by the text under it; a
    // question has both from its value already.
    if (access::Node* dialog = recorder->find(ImGui::GetCurrentWindow()->ID); dialog && dialog->name.empty()) {
      std::vector<std::string> texts;
      for (access::NodeId child : dialog->children)
        if (const access::Node* node = recorder->find(child); node && node->role == access::Role::Label)
          texts.push_back(node->name);
      if (!texts.empty()) dialog->name = texts[0];
      if (texts.size() > 1) dialog->description = texts[1];
    }
    recorder->close();
  }
  ImGui::End();
}

}  // namespace tl
