#pragma once
// A code listing in the preview: a full-width frame on the code background,
// the language in upper case above the code, and the code in monospace in a
// scroll area of its own that scrolls sideways and never wraps. The code can
// be selected with the mouse and copied with Ctrl+C.
#include <cstdint>

#include "contracts/clipboard.h"
#include "highlight/listing_colourer.h"
#include "look/code_palette.h"
#include "preview/blocks/block.h"
#include "preview/layout/preview_cache.h"
#include "preview/layout/rich_text.h"

namespace tl::preview {

struct ListingEnv {
  const RichTextEnv& text;
  Clipboard* clipboard = nullptr;
  bool copy_requested = false;  // Ctrl+C was pressed this frame
  float item_spacing = 0;
  // The listing's colours by language, as far as they are known; absent:
  // the code is drawn in the text colour.
  const highlight::ListingColours* colours = nullptr;
};

// Width of the widest line of the code.
float code_width(const CodeListing& listing, FontSet& fonts, float zoom = 1.0f);

// Height of the frame (gaps around it not included) at `width`.
// Where the listing's first line starts, from the top of its frame; its
// lines follow each line_height(kCodeListingSize × zoom).
float code_lines_top(const CodeListing& listing, float item_spacing, float zoom = 1.0f);
float code_listing_height(const CodeListing& listing, float width, float widest_line, float item_spacing,
                          float zoom = 1.0f);

// Draws the frame with its top left at `pos`; returns its height.
float draw_code_listing(ImVec2 pos, float width, const CodeListing& listing, std::uint32_t ordinal,
                        float widest_line, CodeSelection& selection, const ListingEnv& env);

}  // namespace tl::preview
