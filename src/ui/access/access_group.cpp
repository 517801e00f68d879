/*
 * Opens a node in the attached recorder on construction and closes it on destruction, so nested
 * scopes become nested groups; without a recorder both do nothing.
 */
#include "ui/access/access_group.h"

#include <utility>

namespace tl::access {

Group::Group(Role role, std::string_view name, std::uint32_t states) : recorder_(attached_recorder()) {
  if (!recorder_) return;
  Node node;
  node.id = id_ = ImGui::GetID(name.data(), name.data() + name.size());
  node.role = role;
  node.name = std::string(name);
  node.states = states;
  recorder_->open(std::move(node));
}

Group::~Group() {
  if (recorder_) recorder_->close();
}

}  // namespace tl::access
