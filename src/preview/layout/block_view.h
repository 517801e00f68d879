#pragma once
// One block of the preview, with the gaps around it: its height at a width
// (measure_block) and its drawing (draw_block), kept side by side so that the
// two always agree on where the next block starts.
#include <cstdint>

#include "preview/blocks/block.h"
#include "preview/layout/code_listing_view.h"
#include "preview/layout/preview_cache.h"
#include "preview/layout/rich_text.h"

namespace tl::preview {

struct BlockEnv {
  const RichTextEnv& text;
  Clipboard* clipboard = nullptr;
  bool copy_requested = false;
  float item_spacing = 0;  // ImGui's vertical spacing, added after every block's content
  const highlight::ListingColours* listing_colours = nullptr;  // of the code listing drawn (code_listing_view.h)
};

// `code_width` is the widest line of a code listing (see code_width()),
// `ordinal` the listing or table ordinal.
float measure_block(const Block& block, float width, float code_width, FontSet& fonts, float item_spacing,
                    float zoom = 1.0f, PictureStore* pictures = nullptr);
float draw_block(ImVec2 pos, float width, const Block& block, float code_width, std::uint32_t ordinal,
                 CodeSelection& selection, const BlockEnv& env);

}  // namespace tl::preview
