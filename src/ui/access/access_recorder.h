#pragma once
// Records, while an assistive technology listens, what the frame drew as an
// accessibility tree (contracts/access_tree.h). Like the widget log, it is
// reached through the ImGui context: the controls that draw themselves add
// their nodes when a recorder is attached and do nothing otherwise, so that
// a window without assistive technology pays one lookup per control.
//
// Nodes go into the group opened last (a bar, a pane, a dialog), so the
// tree follows the order of drawing. Positions come in ImGui's points and
// leave in screen pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/access_tree.h"
#include "imgui.h"

namespace tl::access {

class Recorder {
 public:
  // Attaches to the current ImGui context, which must outlive the recorder.
  Recorder();
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Starts a frame's tree with the window as its root. `origin` is the
  // window's top left corner on the screen in pixels, `pixels_per_point` the
  // display's scale; `clicks` the nodes an assistive technology clicked,
  // which this frame's controls take as clicks.
  void begin_frame(std::string window_name, ScreenPoint origin, float pixels_per_point, ImVec2 size,
                   std::vector<NodeId> clicks);
  // The tree recorded since begin_frame; groups left open are closed.
  Tree end_frame();

  // A node inside the open group; its parent is set here.
  Node& add(Node node);
  // A node that the next nodes go into, until close().
  Node& open(Node node);
  void close();
  // The open group's role, or the window's.
  Role group_role() const;
  std::size_t group_size() const;
  Node* last();
  // The open group's node (the window's when none is open).
  Node* group();
  Node* find(NodeId id);
  void set_focus(NodeId id) { tree_.focus = id; }
  // True once for a node clicked by an assistive technology.
  bool take_click(NodeId id);

  // A subtree that comes out the same frame after frame (the preview's
  // blocks while neither the text nor the view moved) is recorded once:
  // replay() adds the nodes recorded under `key` since remember_from(),
  // when the last frame's key was the same, and says whether it did.
  bool replay(std::uint64_t key);
  std::size_t remember_from() const { return tree_.nodes.size(); }
  // The node recorded `index`-th in this frame (indexes from remember_from()).
  Node& at(std::size_t index) { return tree_.nodes[index]; }
  std::size_t size() const { return tree_.nodes.size(); }
  void remember(std::uint64_t key, std::size_t from);

  ScreenRect to_screen(ImVec2 min, ImVec2 max) const;
  // An id for a node without an ImGui identity: the `nth` child of its kind
  // under the open group.
  NodeId derived_id(std::string_view kind, std::size_t nth) const;

 private:
  ImGuiContext* context_ = nullptr;
  ImGuiID hook_ = 0;
  Tree tree_;
  std::vector<std::size_t> open_;  // indexes into tree_.nodes
  std::vector<NodeId> clicks_;
  struct Memo {
    std::uint64_t key = 0;
    bool held = false;
    std::vector<Node> nodes;  // children of the group they were recorded in, and theirs
  } memo_;
  ScreenPoint origin_;
  float scale_ = 1.0f;
};

// The recorder attached to the current context, if any.
Recorder* attached_recorder();

// The role of a button drawn inside the open group (a menu's entries are
// menu items).
Role button_role(const Recorder& recorder, bool toggle);

}  // namespace tl::access
