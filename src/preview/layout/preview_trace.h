#pragma once
// What a preview frame drew, for tests and tools: every piece of text with
// its place on screen and its look, which blocks were laid out, and counts of
// the work drawing did, so tests can hold that work to what shows. The
// renderer fills it only when one is handed in.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imgui.h"
#include "look/font_set.h"
#include "preview/blocks/block.h"

namespace tl::preview {

struct TracedText {
  std::string text;
  ImVec2 min;       // the piece's box: its line's height, padding included
  ImVec2 max;
  ImVec2 text_pos;  // where the glyphs were drawn from
  Face face = Face::Regular;
  float size = 0;
  ImU32 colour = 0;
  RunKind kind = RunKind::PlainText;
  bool struck = false;
  std::optional<std::string> link_url;
  std::optional<ImVec4> background;  // code background rectangle (min x, min y, max x, max y)
  std::size_t block = 0;             // index of the block being drawn
};

// A picture's box (its texture, or 0 while it shows its description).
struct TracedPicture {
  std::string destination;
  ImVec2 min;
  ImVec2 max;
  std::uintptr_t texture = 0;
  std::size_t block = 0;
};

struct PreviewTrace {
  std::vector<TracedPicture> pictures;
  std::vector<TracedText> texts;
  std::vector<std::size_t> drawn_blocks;
  std::size_t current_block = 0;
  std::size_t fragments_visited = 0;   // pieces of flowed text looked at
  std::size_t flows_laid_out = 0;      // text blocks broken into lines
  std::size_t table_rows_visited = 0;  // table rows measured or drawn
};

}  // namespace tl::preview
