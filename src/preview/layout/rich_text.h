#pragma once
// The preview's rich text: runs of styled text drawn on ImGui draw lists with
// our own inline flow, so that bold, italic, code and link runs share lines.
//
// Two arrangements exist. Stacked (show_runs): each run starts on a line of
// its own and wraps at the width, as in headings and table cells. Flowed
// (show_text_block): the runs of a paragraph or list item follow each other
// on shared lines after the block's decorations (quote bar, indentation,
// list marker).
//
// Measuring functions give exactly the heights the drawing functions use, so
// the preview can skip blocks it does not draw.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "imgui.h"
#include "look/font_set.h"
#include "look/palette.h"
#include "preview/blocks/block.h"
#include "preview/layout/imgui_canvas.h"
#include "preview/layout/preview_trace.h"
#include "preview/layout/view_cache.h"

namespace tl {
class PictureStore;
}

namespace tl::preview {

// A footnote clicked: its number, and whether to go to its text (from a
// reference) or back to the first reference (from its back link).
struct FootnoteJump {
  unsigned number = 0;
  bool to_note = true;
  friend bool operator==(const FootnoteJump&, const FootnoteJump&) = default;
};

struct RichTextEnv {
  FontSet& fonts;
  const Palette& palette;
  // Receives the destination of a link clicked in this frame; absent: links
  // are drawn but lead nowhere. What a click does is the caller's decision.
  std::optional<std::string>* clicked_link = nullptr;
  PreviewTrace* trace = nullptr;    // absent: nothing is recorded
  // Where text block flows and table grids are kept between frames; absent:
  // they are worked out on every frame.
  ViewCache* views = nullptr;
  // The text's sizes times their normal ones (the window's zoom).
  float zoom = 1.0f;
  // Receive a footnote clicked and whether a task box was; absent: nothing
  // is clickable there.
  std::optional<FootnoteJump>* footnote_jump = nullptr;
  bool* task_clicked = nullptr;
  unsigned footnote = 0;  // the footnote whose text is drawn, for its back link
  // Where pictures come from; absent: an image stays its placeholder and is
  // never read.
  PictureStore* pictures = nullptr;
  // Where the strokes go; absent: the current ImGui window (the screen).
  Canvas* target = nullptr;
  mutable ImGuiCanvas screen{fonts};
  Canvas& canvas() const { return target ? *target : screen; }
};

// The tooltips of a task box.
inline constexpr const char* kTickTaskTip = "Marcar como feita";
inline constexpr const char* kUntickTaskTip = "Desmarcar";

// Reports a link (or a footnote's mark) as clicked when the mouse button is
// released over what was pressed (`hovered`: over it in this frame); shows
// the destination after a while, below `note` when there is one.
void handle_link(ImGuiID id, bool hovered, const TextRun& run, const RichTextEnv& env, std::string_view note = {});

// Height of the runs stacked one below the other, each wrapped at `width`.
float runs_height(std::span<const TextRun> runs, bool bold, float size, float width, FontSet& fonts);
// Width of the widest run when none wraps (a table column's natural width).
float runs_natural_width(std::span<const TextRun> runs, bool bold, float size, FontSet& fonts);
// Height of a text block with its decorations, wrapped at `width`.
// With `pictures`, the pictures among its runs take their boxes.
float text_block_height(const TextBlock& block, float width, FontSet& fonts, float zoom = 1.0f,
                        PictureStore* pictures = nullptr);

// Draw at a screen position and return the height used. Links are identified
// by their run's index under the caller's ImGui ID scope.
float draw_runs(ImVec2 pos, float width, std::span<const TextRun> runs, bool bold, std::optional<ImU32> colour,
                float size, const RichTextEnv& env);
float draw_text_block(ImVec2 pos, float width, const TextBlock& block, const RichTextEnv& env);

// Asks for the textures of the block's pictures as they would be drawn now.
void prefetch_pictures(const TextBlock& block, float width, const RichTextEnv& env);

// The same at ImGui's cursor, in the available width (or `width` when given),
// taking the space from the current layout.
void show_runs(std::span<const TextRun> runs, bool bold, std::optional<ImU32> colour, float size,
               const RichTextEnv& env, float width = -1);
void show_text_block(const TextBlock& block, const RichTextEnv& env, float width = -1);

}  // namespace tl::preview
