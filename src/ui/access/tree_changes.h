#pragma once
// What changed between two frames' accessibility trees: only that is sent
// to the platform, so that an idle window sends nothing.
#include "contracts/access_tree.h"

namespace tl::access {

TreeChanges changes_between(const Tree& before, const Tree& after);

}  // namespace tl::access
