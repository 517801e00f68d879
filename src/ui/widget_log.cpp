/*
 * Keeps a per-frame list of drawn controls, and passes the same facts to an accessibility recorder
 * when one is attached. The log registers itself as a hook of the ImGui context; the recording
 * functions look it up there, and the hook empties it before each new frame. Controls call a
 * recording function right after submitting their item, since position, ID and enabled state are
 * read from ImGui's last item. The calls that add a tooltip, a value, the focus or a toggle role
 * amend the latest record or node, so they must come before the next control is recorded.
 */
#include "ui/widget_log.h"

#include "imgui_internal.h"
#include "ui/access/access_recorder.h"

namespace tl {
namespace {

// The log is reached through a context hook: it needs no global of its own
// and is emptied by the same hook when a frame starts.
ImGuiID log_owner() {
  static const ImGuiID id = ImHashStr("tintaleaf.widget_log");
  return id;
}

void clear_log(ImGuiContext*, ImGuiContextHook* hook) { static_cast<WidgetLog*>(hook->UserData)->clear(); }

// The same kind can map to different roles by context: an Entry is a menu item inside a Menu group
// and a text field elsewhere, and a Button's role is asked of the recorder.
access::Role access_role(const access::Recorder& recorder, WidgetKind kind) {
  switch (kind) {
    case WidgetKind::Button: return access::button_role(recorder, false);
    case WidgetKind::Combo: return access::Role::ComboBox;
    case WidgetKind::Entry:
      return recorder.group_role() == access::Role::Menu ? access::Role::MenuItem : access::Role::Text;
    case WidgetKind::Text: return access::Role::Label;
    case WidgetKind::Separator: return access::Role::Separator;
  }
  // Reached only by a value outside the enumeration, as every listed kind returns above.
  return access::Role::Label;
}

// These names feed the derived IDs of nodes without an ImGui ID, together with the group's size at
// that moment, so two texts in one group get different inputs.
const char* kind_name(WidgetKind kind) {
  switch (kind) {
    case WidgetKind::Button: return "button";
    case WidgetKind::Combo: return "combo";
    case WidgetKind::Entry: return "entry";
    case WidgetKind::Text: return "text";
    case WidgetKind::Separator: return "separator";
  }
  return "other";
}

// The node of a control just drawn, for an attached accessibility recorder.
void record_access(access::Recorder& recorder, WidgetKind kind, std::string_view label, bool selected, ImVec2 min,
                   ImVec2 max, ImGuiID id, bool enabled) {
  access::Node node;
  node.role = access_role(recorder, kind);
  // Texts have no identity of their own: their place in the group stands in.
  node.id = id != 0 ? id : recorder.derived_id(kind_name(kind), recorder.group_size());
  node.name = std::string(label);
  node.bounds = recorder.to_screen(min, max);
  // The states are combined bits: a selected but disabled control is showing and checked without
  // being enabled.
  node.states = access::kShowing | (enabled ? access::kEnabled : 0u) | (selected ? access::kChecked : 0u);
  // Only these kinds can be focused and clicked; texts and separators keep no action.
  if (kind == WidgetKind::Button || kind == WidgetKind::Combo || kind == WidgetKind::Entry) {
    node.states |= access::kFocusable;
    node.actions = access::kClick;
  }
  // Goes by the role rather than the kind, so an Entry in a menu is not announced as editable.
  if (node.role == access::Role::Text) node.states |= access::kEditable;
  recorder.add(std::move(node));
}

}  // namespace

WidgetLog::WidgetLog() : context_(ImGui::GetCurrentContext()) {
  IM_ASSERT(context_ != nullptr);
  // ImGui copies the hook structure, so a local is enough, but UserData keeps the log's address:
  // the log must stay where it is until the hook is removed.
  ImGuiContextHook hook;
  hook.Type = ImGuiContextHookType_NewFramePre;
  hook.Owner = log_owner();
  hook.Callback = clear_log;
  hook.UserData = this;
  hook_ = ImGui::AddContextHook(context_, &hook);
}

// ImGui only marks the hook here and erases it at a later frame start. The context kept from the
// constructor is used, as another one may be current by now.
WidgetLog::~WidgetLog() { ImGui::RemoveContextHook(context_, hook_); }

// The counter drops only on a matching label: with nth = 1 the first match lowers it to 0 and the
// second is returned. The pointer holds until the log is next added to or cleared.
const WidgetRecord* WidgetLog::find(std::string_view label, std::size_t nth) const {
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

// The type is compared as well as the owner, because a removed hook stays in the list with another
// type until ImGui erases it, and its log may already be gone. With several logs attached, the
// first one found gets the records.
WidgetLog* attached_widget_log() {
  ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g || g->Hooks.empty()) return nullptr;
  for (const ImGuiContextHook& hook : g->Hooks)
    if (hook.Owner == log_owner() && hook.Type == ImGuiContextHookType_NewFramePre)
      return static_cast<WidgetLog*>(hook.UserData);
  return nullptr;
}

// The recorder and the log are independent: either may be attached without the other, so the
// accessibility node is made before the early return for a missing log.
void record_item(WidgetKind kind, std::string_view label, bool selected) {
  ImGuiContext& g = *GImGui;
  if (access::Recorder* recorder = access::attached_recorder())
    record_access(*recorder, kind, label, selected, g.LastItemData.Rect.Min, g.LastItemData.Rect.Max,
                  g.LastItemData.ID, (g.LastItemData.InFlags & ImGuiItemFlags_Disabled) == 0);
  WidgetLog* log = attached_widget_log();
  if (!log) return;
  WidgetRecord r;
  r.kind = kind;
  r.label = std::string(label);
  r.min = g.LastItemData.Rect.Min;
  r.max = g.LastItemData.Rect.Max;
  r.enabled = (g.LastItemData.InFlags & ImGuiItemFlags_Disabled) == 0;
  r.selected = selected;
  // The root window is stored, so controls drawn in nested child windows are all filed under the
  // window that holds them.
  r.window = g.CurrentWindow ? g.CurrentWindow->RootWindow->ID : 0;
  log->add(std::move(r));
}

// Text drawn straight to a rectangle is no ImGui item, so the caller gives the bounds, and the ID
// 0 makes the node take a derived one.
void record_text(std::string_view text, ImVec2 min, ImVec2 max, ImU32 color, float size) {
  if (access::Recorder* recorder = access::attached_recorder())
    record_access(*recorder, WidgetKind::Text, text, false, min, max, 0, true);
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

// With nothing recorded yet in this frame there is no record to amend, and the tooltip is dropped.
void record_tooltip(std::string_view text) {
  if (WidgetLog* log = attached_widget_log())
    if (WidgetRecord* r = log->last()) r->tooltip = std::string(text);
}

void record_description(std::string_view text) {
  if (access::Recorder* recorder = access::attached_recorder())
    if (access::Node* node = recorder->last()) node->description = std::string(text);
}

void record_value(std::string_view text) {
  if (access::Recorder* recorder = access::attached_recorder())
    if (access::Node* node = recorder->last()) node->value = std::string(text);
}

// The focus is noted twice, as a state of the node and as the recorder's focused ID. The log is
// left alone, unlike in record_focus.
void record_access_focus() {
  if (access::Recorder* recorder = access::attached_recorder())
    if (access::Node* node = recorder->last()) {
      node->states |= access::kFocused;
      recorder->set_focus(node->id);
    }
}

// Only a plain push button is turned into a toggle; a button that was given another role by its
// group keeps it.
void record_toggle() {
  if (access::Recorder* recorder = access::attached_recorder())
    if (access::Node* node = recorder->last(); node && node->role == access::Role::PushButton)
      node->role = access::Role::ToggleButton;
}

// An item without an ID cannot be matched to a click, so it returns before asking the recorder.
bool clicked_by_assistant() {
  access::Recorder* recorder = access::attached_recorder();
  if (!recorder || GImGui->LastItemData.ID == 0) return false;
  // Taken either way, so that a click on a control that cannot be used
  // (the toolbar in the Preview mode) is not kept for a later frame.
  const bool asked = recorder->take_click(GImGui->LastItemData.ID);
  return asked && (GImGui->LastItemData.InFlags & ImGuiItemFlags_Disabled) == 0;
}

void record_focus() {
  record_access_focus();
  if (WidgetLog* log = attached_widget_log())
    if (WidgetRecord* r = log->last()) r->focused = true;
}

}  // namespace tl
