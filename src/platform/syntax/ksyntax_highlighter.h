#pragma once
// The code highlighter over KDE's syntax-highlighting library (its 300-odd
// language definitions and line states). It needs Qt, which is why it lives
// in a module of its own (platform/lazy_code_highlighter.h).
#include <memory>

#include "contracts/code_highlighter.h"

namespace tl {

std::unique_ptr<CodeHighlighter> make_ksyntax_highlighter();

}  // namespace tl
