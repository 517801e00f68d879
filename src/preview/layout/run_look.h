#pragma once
// How one text run looks: its face, size and colour follow from its kind and
// flags and from what the caller overrides (bold, colour).
#include <optional>
#include <string_view>

#include "imgui.h"
#include "look/font_set.h"
#include "look/palette.h"
#include "preview/blocks/block.h"

namespace tl::preview {

struct RunLook {
  Face face = Face::Regular;
  float size = 0;
  ImU32 colour = 0;
  bool struck = false;
  bool code = false;  // drawn between spaces on the code background
  bool link = false;
  float raise = 0;  // drawn this far above the line's baseline (a footnote's number)
};

RunLook look_of(const TextRun& run, bool bold, std::optional<ImU32> colour, float size, const Palette& palette);

// The face only (what measuring needs).
Face face_of(const TextRun& run, bool bold);
float size_of(const TextRun& run, float size);

// List markers that begin with a ballot box are drawn as task boxes: plain
// face, accent colour.
bool is_ballot_marker(std::string_view marker);

}  // namespace tl::preview
