#pragma once
// The preview pane's content: the document's Markdown drawn as blocks, inside
// the pane's vertical scroll area.
//
// The blocks are rebuilt only when the text changed: a small text on the
// frame itself, a large one on the block worker (block_worker.h), while the
// frame goes on showing the blocks it has; the frame never waits for it.
// Block heights are measured once per pane width and kept, so a frame lays
// out and draws only the blocks that show in the scroll area and stands in
// for the others with their height: measured, or estimated until a later
// frame measures it (block_heights.h). A local edit of a large text is shown
// on its own frame when the caller can say what changed: only the paragraphs
// around it are parsed again (chunked_blocks.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/clipboard.h"
#include "contracts/code_highlighter.h"
#include "contracts/frame_input.h"
#include "document/text_pieces.h"
#include "look/font_set.h"
#include "look/palette.h"
#include "preview/blocks/build_blocks.h"
#include "preview/blocks/chunked_blocks.h"
#include "preview/blocks/task_box.h"
#include "preview/layout/preview_cache.h"
#include "pictures/picture_store.h"
#include "preview/layout/preview_trace.h"

namespace tl {

struct PreviewOptions {
  Clipboard* clipboard = nullptr;  // for copying selected code
  // The frame's input events, where Ctrl+C is looked for; absent: ImGui's
  // key state is used instead.
  const std::vector<InputEvent>* events = nullptr;
  preview::PreviewTrace* trace = nullptr;  // filled when given (tests, tools)
  // A number the caller changes whenever the text changes. When given, the
  // text is not hashed to find out whether it changed (a 10 MB text takes
  // most of a millisecond to hash).
  std::optional<std::uint64_t> text_revision;
  // The same text as shared pieces, when its buffer keeps them: what goes to
  // the parse worker instead of a copy made on the frame.
  std::shared_ptr<const TextPieces> text_pieces;
  // One edit covering every change of the text since `revision` (an earlier
  // text_revision), or nothing when that is no longer known. Given with
  // text_revision, it lets a large text's local edits skip the worker.
  std::function<std::optional<SourceEdit>(std::uint64_t revision)> edits_since;
  // Receives the destination of a link clicked in this frame (absent: links
  // lead nowhere). The preview opens nothing itself.
  std::optional<std::string>* clicked_link = nullptr;
  // The text's sizes times their normal ones (the window's zoom).
  float zoom = 1.0f;
  // Colours listings with a language, on a worker (absent, or with
  // colour_listings off: every listing is drawn in the text colour).
  CodeHighlighter* highlighter = nullptr;
  bool colour_listings = true;
  // What the text is read with beyond CommonMark: front matter, footnotes.
  MarkdownFeatures features = MarkdownFeatures::all();
  // Receives the task box clicked in this frame, where it is in the text
  // (absent: task boxes are not clickable). The preview changes nothing.
  std::optional<TaskBox>* clicked_task = nullptr;
  // Where the pictures of local files come from; absent: every image stays
  // its placeholder and no file is read.
  PictureStore* pictures = nullptr;
  // Formulas shown as their TeX source in code spans instead of typeset.
  bool formulas_as_code = false;
};

inline constexpr std::string_view kEmptyPreviewMessage = "Nada para visualizar ainda — comece a digitar à esquerda.";

// Draws the preview of `text` (UTF-8) at ImGui's cursor in the current
// window, which should be a vertical scroll area.
void render_preview(PreviewCache& cache, std::string_view text, FontSet& fonts, const Palette& palette,
                    const PreviewOptions& options = {});

}  // namespace tl
