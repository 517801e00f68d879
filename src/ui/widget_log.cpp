/*
 * Keeps a list of what the controls drew by hanging a WidgetLog on the ImGui context as a hook
 * that runs before each new frame. Drawing code calls record_item and record_text, which look the
 * log up through that hook and append a record. record_tooltip and record_focus then amend the
 * newest record, so they must directly follow the one they describe.
 */
#include "ui/widget_log.h"

#include "imgui_internal.h"

namespace tl {
namespace {

// The log is reached through a context hook: it needs no global of its own
// and is emptied by the same hook when a frame starts.
ImGuiID log_owner() {
  static const ImGuiID id = ImHashStr("tintaleaf.widget_log");
  return id;
}

void clear_log(ImGuiContext*, ImGuiContextHook* hook) { static_cast<WidgetLog*>(hook->UserData)->clear(); }

}  // namespace

WidgetLog::WidgetLog() : context_(ImGui::GetCurrentContext()) {
  IM_ASSERT(context_ != nullptr);
  ImGuiContextHook hook;
  hook.Type = ImGuiContextHookType_NewFramePre;
  hook.Owner = log_owner();
  hook.Callback = clear_log;
  // ImGui copies the hook, so the local may go out of scope, but the copy keeps this log's
  // address. The log must therefore stay where it is until the destructor removes the hook.
  hook.UserData = this;
  hook_ = ImGui::AddContextHook(context_, &hook);
}

WidgetLog::~WidgetLog() { ImGui::RemoveContextHook(context_, hook_); }

const WidgetRecord* WidgetLog::find(std::string_view label, std::size_t nth) const {
  // `nth` is lowered only on a matching label. With labels A, B, A and nth 1, the first A brings
  // it to 0, B leaves it alone and the second A is returned. The pointer is good until the next
  // add or clear.
  for (const WidgetRecord& r : records_)
    if (r.label == label && nth-- == 0) return &r;
  return nullptr;
}

std::vector<std::string> WidgetLog::labels(WidgetKind kind) const {
  std::vector<std::string> out;
  for (const WidgetRecord& r : records_)
    if (r.kind == kind) out.push_back(r.label);
  return out;
}

WidgetLog* attached_widget_log() {
  ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g || g->Hooks.empty()) return nullptr;
  // The first log in the list wins when several are attached. A removed hook keeps its owner until
  // the next frame but changes its type, so the type test keeps a destroyed log from being
  // returned.
  for (const ImGuiContextHook& hook : g->Hooks)
    if (hook.Owner == log_owner() && hook.Type == ImGuiContextHookType_NewFramePre)
      return static_cast<WidgetLog*>(hook.UserData);
  return nullptr;
}

void record_item(WidgetKind kind, std::string_view label, bool selected) {
  WidgetLog* log = attached_widget_log();
  if (!log) return;
  ImGuiContext& g = *GImGui;
  WidgetRecord r;
  r.kind = kind;
  r.label = std::string(label);
  // LastItemData describes the item submitted just before, so another item drawn in between would
  // be recorded under this label.
  r.min = g.LastItemData.Rect.Min;
  r.max = g.LastItemData.Rect.Max;
  r.enabled = (g.LastItemData.InFlags & ImGuiItemFlags_Disabled) == 0;
  r.selected = selected;
  r.window = g.CurrentWindow ? g.CurrentWindow->RootWindow->ID : 0;
  log->add(std::move(r));
}

void record_text(std::string_view text, ImVec2 min, ImVec2 max, ImU32 color, float size) {
  WidgetLog* log = attached_widget_log();
  if (!log) return;
  ImGuiContext& g = *GImGui;
  WidgetRecord r;
  r.kind = WidgetKind::Text;
  r.label = std::string(text);
  r.min = min;
  r.max = max;
  r.color = color;
  r.size = size;
  r.window = g.CurrentWindow ? g.CurrentWindow->RootWindow->ID : 0;
  log->add(std::move(r));
}

void record_tooltip(std::string_view text) {
  if (WidgetLog* log = attached_widget_log())
    if (WidgetRecord* r = log->last()) r->tooltip = std::string(text);
}

void record_focus() {
  if (WidgetLog* log = attached_widget_log())
    if (WidgetRecord* r = log->last()) r->focused = true;
}

}  // namespace tl
