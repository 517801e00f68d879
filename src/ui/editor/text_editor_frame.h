#pragma once
// What one draw of a TextEditor works with; shared by the widget's sources.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/editor/text_editor.h"

struct ImFont;

namespace tl {

struct TextEditor::Frame {
  editor::TextBuffer* buffer = nullptr;  // the document's, or the listing's own
  // The buffer's revision when the draw began: what the caller's ranges
  // (underlines) were worked out at, before this draw's own edits.
  std::uint64_t start_revision = 0;
  bool listing = false;
  Clipboard* clipboard = nullptr;
  double time = 0;
  const TextEditorOptions* options = nullptr;
  ImFont* font = nullptr;
  GlyphTable* glyphs = nullptr;  // the characters beyond the font's range
  float font_size = kMonoSize;
  bool wrap = true;
  double dt = 0;         // seconds since the previous draw (bounded)
  bool hovered = false;  // ImGui sees the pointer over the widget (no popup above it)

  // The text as it is now (a view taken before an edit is stale after it).
  std::string_view view() const { return buffer->text(); }
  bool editable() const { return !listing && !options->read_only; }
};

// Space between the text and the widget's edges.
inline constexpr float kTextPadX = 2.0f;
inline constexpr float kTextPadY = 2.0f;

}  // namespace tl
