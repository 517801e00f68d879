// What goes to the platform between two frames' accessibility trees: the
// nodes that came, went and changed, and where the focus moved.
#include <gtest/gtest.h>

#include "ui/access/tree_changes.h"

namespace tl::access {
namespace {

// Fills only the fields the rows below vary. The states default to kEnabled, so passing 0 gives a
// node that differs from its twin in its states alone.
Node node(NodeId id, NodeId parent, std::string name, std::uint32_t states = kEnabled) {
  Node n;
  n.id = id;
  n.parent = parent;
  n.name = std::move(name);
  n.states = states;
  return n;
}

TEST(AccessTreeChanges, OnlyWhatDiffersIsSent) {
  // Node 1 is the parent of the other three, and the 2 after the list is the focused node. Each
  // row is compared against this tree, so its lists hold just the ids that differ.
  Tree before{{node(1, 0, "janela"), node(2, 1, "Novo"), node(3, 1, "Abrir"), node(4, 1, "status")}, 2};
  const struct {
    const char* name;
    Tree after;
    std::vector<NodeId> added, changed, removed;
    std::optional<NodeId> focus;
  } rows[] = {
      {"the same tree", before, {}, {}, {}, std::nullopt},
      {"a node renamed", Tree{{node(1, 0, "janela"), node(2, 1, "Novo"), node(3, 1, "Abrir"), node(4, 1, "salvo")}, 2},
       {}, {4}, {}, std::nullopt},
      {"a state changed", Tree{{node(1, 0, "janela"), node(2, 1, "Novo"), node(3, 1, "Abrir", 0), node(4, 1, "status")}, 2},
       {}, {3}, {}, std::nullopt},
      {"a node came and one went",
       Tree{{node(1, 0, "janela"), node(2, 1, "Novo"), node(4, 1, "status"), node(5, 1, "Cancelar")}, 5},
       {5}, {}, {3}, NodeId{5}},
      {"everything went", Tree{}, {}, {}, {1, 2, 3, 4}, NodeId{0}},
  };
  for (const auto& r : rows) {
    const TreeChanges c = changes_between(before, r.after);
    std::vector<NodeId> added, changed;
    for (const Node& n : c.added) added.push_back(n.id);
    for (const Node& n : c.changed) changed.push_back(n.id);
    EXPECT_EQ(added, r.added) << r.name;
    EXPECT_EQ(changed, r.changed) << r.name;
    EXPECT_EQ(c.removed, r.removed) << r.name;
    EXPECT_EQ(c.focus, r.focus) << r.name;
    // A moved focus counts as a change too, so empty() has to agree with all four parts. Of these
    // rows only the first, with the same tree, expects it to be true.
    EXPECT_EQ(c.empty(), r.added.empty() && r.changed.empty() && r.removed.empty() && !r.focus) << r.name;
  }
}

}  // namespace
}  // namespace tl::access
