#pragma once
// Checks on what a frame handed to the renderer, for the limits ImGui
// asserts on or silently breaks.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"

namespace tl::test {

// True when no draw command needs more vertices after its vertex offset than
// 16-bit indices reach: past 65,536 the indices wrap and the triangles take
// the wrong vertices (or ImGui asserts at the end of the frame).
inline bool indexable(const ImDrawData* data) {
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    std::vector<unsigned> offsets{0, static_cast<unsigned>(list->VtxBuffer.Size)};
    for (const ImDrawCmd& cmd : list->CmdBuffer) offsets.push_back(cmd.VtxOffset);
    std::sort(offsets.begin(), offsets.end());
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i)
      if (offsets[i + 1] - offsets[i] > 65536u) return false;
  }
  return true;
}

// `piece` `times` over: texts big enough to reach those limits.
inline std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace tl::test
