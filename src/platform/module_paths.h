#pragma once
// Where the editor's modules (libraries loaded on first use) are looked
// for: beside the running executable, then in ../lib/tintaleaf/. Never the
// working directory nor anything from the environment, so only the
// installed modules are ever loaded.
#include <string>
#include <vector>

namespace tl {

std::vector<std::string> module_paths(const std::string& module_name);

}  // namespace tl
