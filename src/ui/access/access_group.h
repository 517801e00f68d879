#pragma once
// A group of the accessibility tree (a bar, a menu, a pane, a dialog) for
// the scope it lives in, when a recorder is attached; nothing otherwise.
#include <string>
#include <string_view>

#include "ui/access/access_recorder.h"

namespace tl::access {

class Group {
 public:
  // The group's identity derives from `name` under ImGui's current id.
  Group(Role role, std::string_view name, std::uint32_t states = kEnabled | kShowing);
  ~Group();
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  // The recorder, while one is attached.
  Recorder* recorder() const { return recorder_; }
  // The group's node while it is being recorded.
  Node* node() const { return recorder_ ? recorder_->find(id_) : nullptr; }
  NodeId id() const { return id_; }

 private:
  Recorder* recorder_;
  NodeId id_ = 0;
};

}  // namespace tl::access
