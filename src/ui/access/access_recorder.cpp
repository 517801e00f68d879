/*
 * Builds a frame's tree as a flat vector of nodes linked by ids. begin_frame lays down the root,
 * open and close keep a stack of indexes from which add takes the parent, and end_frame hands the
 * tree over and leaves the recorder empty. Controls find the recorder through an ImGui context
 * hook that carries its pointer. The memo outlives the frame, so that replay can copy a remembered
 * subtree into a later one.
 */
#include "ui/access/access_recorder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "imgui_internal.h"

namespace tl::access {
namespace {

ImGuiID recorder_owner() {
  static const ImGuiID id = ImHashStr("tintaleaf.access_recorder");
  return id;
}

// The hook serves to carry UserData; ImGui still calls it on every new frame, so it needs a
// function that does nothing.
void nothing(ImGuiContext*, ImGuiContextHook*) {}

// Pixels from points, kept within what an int holds (the preview's blocks of
// a very long document lie far below the window).
int pixels(float points, float scale) {
  return static_cast<int>(std::lround(std::clamp(points * scale, -1e9f, 1e9f)));
}

}  // namespace

Recorder::Recorder() : context_(ImGui::GetCurrentContext()) {
  IM_ASSERT(context_ != nullptr);
  ImGuiContextHook hook;
  hook.Type = ImGuiContextHookType_NewFramePost;
  hook.Owner = recorder_owner();
  hook.Callback = nothing;
  hook.UserData = this;
  hook_ = ImGui::AddContextHook(context_, &hook);
}

Recorder::~Recorder() { ImGui::RemoveContextHook(context_, hook_); }

Recorder* attached_recorder() {
  ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g || g->Hooks.empty()) return nullptr;
  for (const ImGuiContextHook& hook : g->Hooks)
    if (hook.Owner == recorder_owner() && hook.Type == ImGuiContextHookType_NewFramePost)
      return static_cast<Recorder*>(hook.UserData);
  return nullptr;
}

void Recorder::begin_frame(std::string window_name, ScreenPoint origin, float pixels_per_point, ImVec2 size,
                           std::vector<NodeId> clicks) {
  origin_ = origin;
  scale_ = pixels_per_point > 0 ? pixels_per_point : 1.0f;
  clicks_ = std::move(clicks);
  tree_ = Tree{};
  open_.clear();
  Node root;
  root.id = ImHashStr("tintaleaf.window");
  root.role = Role::Window;
  root.name = std::move(window_name);
  root.states = kEnabled | kShowing;
  root.bounds = to_screen(ImVec2(0, 0), size);
  tree_.nodes.push_back(std::move(root));
  open_.push_back(0);
}

Tree Recorder::end_frame() {
  open_.clear();
  clicks_.clear();
  return std::exchange(tree_, Tree{});
}

// The parent is updated before push_back, which may move the nodes and invalidate the reference to
// it. The returned reference likewise holds only until the next node is added.
Node& Recorder::add(Node node) {
  if (tree_.nodes.empty()) tree_.nodes.push_back(Node{});  // a frame not begun: a root stands in
  Node& parent = tree_.nodes[open_.empty() ? 0 : open_.back()];
  node.parent = parent.id;
  parent.children.push_back(node.id);
  tree_.nodes.push_back(std::move(node));
  return tree_.nodes.back();
}

Node& Recorder::open(Node node) {
  add(std::move(node));
  open_.push_back(tree_.nodes.size() - 1);
  return tree_.nodes.back();
}

void Recorder::close() {
  // Index 0 is the root, which stays open until end_frame, so a surplus close() changes nothing.
  if (open_.size() <= 1) return;
  const std::size_t at = open_.back();
  open_.pop_back();
  Node& group = tree_.nodes[at];
  if (group.bounds.width > 0 || group.bounds.height > 0) return;
  // A group drawn as a row of controls covers them.
  bool first = true;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Children are recorded after their group, so the scan starts past it. Deeper nodes are skipped,
  // since a nested group worked out its own bounds when it closed. Children spanning x 10 to 30
  // and 40 to 60 give the group x 10 and width 50.
  for (std::size_t i = at + 1; i < tree_.nodes.size(); ++i) {
    if (tree_.nodes[i].parent != group.id) continue;
    const ScreenRect& b = tree_.nodes[i].bounds;
    x0 = first ? b.x : std::min(x0, b.x);
    y0 = first ? b.y : std::min(y0, b.y);
    x1 = first ? b.x + b.width : std::max(x1, b.x + b.width);
    y1 = first ? b.y + b.height : std::max(y1, b.y + b.height);
    first = false;
  }
  if (!first) group.bounds = ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

Role Recorder::group_role() const {
  return tree_.nodes.empty() ? Role::Window : tree_.nodes[open_.empty() ? 0 : open_.back()].role;
}

std::size_t Recorder::group_size() const {
  return tree_.nodes.empty() ? 0 : tree_.nodes[open_.empty() ? 0 : open_.back()].children.size();
}

Node* Recorder::group() { return tree_.nodes.empty() ? nullptr : &tree_.nodes[open_.empty() ? 0 : open_.back()]; }

Node* Recorder::last() { return tree_.nodes.size() > 1 ? &tree_.nodes.back() : nullptr; }

Node* Recorder::find(NodeId id) {
  // The nodes asked for are mostly the latest.
  for (auto it = tree_.nodes.rbegin(); it != tree_.nodes.rend(); ++it)
    if (it->id == id) return &*it;
  return nullptr;
}

// The copies keep the parent ids they were remembered with, so the same group must be open again
// for the topmost ones to be linked to it; deeper nodes already stand in their parents' child
// lists. The links are made before the insert, which may move the group.
bool Recorder::replay(std::uint64_t key) {
  if (!memo_.held || memo_.key != key || tree_.nodes.empty()) return false;
  Node& group = tree_.nodes[open_.empty() ? 0 : open_.back()];
  for (const Node& n : memo_.nodes)
    if (n.parent == group.id) group.children.push_back(n.id);
  tree_.nodes.insert(tree_.nodes.end(), memo_.nodes.begin(), memo_.nodes.end());
  return true;
}

// Copies the nodes from index `from` to the end, replacing the one memo there is. A `from` past
// the end leaves it empty and not held, so the next replay() returns false.
void Recorder::remember(std::uint64_t key, std::size_t from) {
  memo_.key = key;
  memo_.held = from <= tree_.nodes.size();
  memo_.nodes.assign(tree_.nodes.begin() + static_cast<std::ptrdiff_t>(std::min(from, tree_.nodes.size())),
                     tree_.nodes.end());
}

bool Recorder::take_click(NodeId id) {
  auto it = std::find(clicks_.begin(), clicks_.end(), id);
  if (it == clicks_.end()) return false;
  clicks_.erase(it);
  return true;
}

// Each corner is rounded before the subtraction, so rectangles that share an edge in points share
// it in pixels. At scale 1.5, x from 1 to 3 becomes 2 to 5, a width of 3; corners the wrong way
// round give 0.
ScreenRect Recorder::to_screen(ImVec2 min, ImVec2 max) const {
  const int x0 = pixels(min.x, scale_), y0 = pixels(min.y, scale_);
  const int x1 = pixels(max.x, scale_), y1 = pixels(max.y, scale_);
  return ScreenRect{origin_.x + x0, origin_.y + y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The upper 32 bits hold the hash of `kind` seeded with the parent's id, the lower ones nth + 1,
// so the first child of a kind ends in 1 and the second in 2.
NodeId Recorder::derived_id(std::string_view kind, std::size_t nth) const {
  const NodeId parent = tree_.nodes.empty() ? 0 : tree_.nodes[open_.empty() ? 0 : open_.back()].id;
  const ImGuiID seed = ImHashStr(kind.data(), kind.size(), static_cast<ImGuiID>(parent));
  return (static_cast<NodeId>(seed) << 32) | static_cast<NodeId>(nth + 1);
}

Role button_role(const Recorder& recorder, bool toggle) {
  if (recorder.group_role() == Role::Menu) return Role::MenuItem;
  return toggle ? Role::ToggleButton : Role::PushButton;
}

}  // namespace tl::access
