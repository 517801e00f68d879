/*
 * Matches nodes by id through a hash map of the earlier tree: an unknown id is added, a node that
 * compares unequal is changed, and an id gone from the later tree is removed. Focus is set only
 * when it differs.
 */
#include "ui/access/tree_changes.h"

#include <unordered_map>

namespace tl::access {

TreeChanges changes_between(const Tree& before, const Tree& after) {
  TreeChanges out;
  std::unordered_map<NodeId, const Node*> old;
  old.reserve(before.nodes.size());
  for (const Node& n : before.nodes) old.emplace(n.id, &n);
  std::unordered_map<NodeId, bool> kept;
  kept.reserve(after.nodes.size());
  for (const Node& n : after.nodes) {
    kept.emplace(n.id, true);
    auto it = old.find(n.id);
    if (it == old.end())
      out.added.push_back(n);
    else if (!(*it->second == n))
      out.changed.push_back(n);
  }
  for (const Node& n : before.nodes)
    if (!kept.count(n.id)) out.removed.push_back(n.id);
  if (after.focus != before.focus) out.focus = after.focus;
  return out;
}

}  // namespace tl::access
