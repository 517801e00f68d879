#pragma once
// A document's front matter drawn as a compact table in a box: keys in the
// weak text colour, values in the text colour (lists and mappings in the
// monospace face), each value wrapping in its column.
#include "imgui.h"
#include "preview/blocks/block.h"
#include "preview/layout/rich_text.h"

namespace tl::preview {

float front_matter_height(const FrontMatterBlock& block, float width, FontSet& fonts, float zoom);
float draw_front_matter(ImVec2 pos, float width, const FrontMatterBlock& block, const RichTextEnv& env);

}  // namespace tl::preview
