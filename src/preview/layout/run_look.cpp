/*
 * Turns a run's kind and flags, with the caller's bold and colour, into the values it is drawn
 * with. look_of takes face and size from the same two functions that measuring can call alone, so
 * a change in either moves measured and drawn text together.
 */
#include "preview/layout/run_look.h"

#include "preview/layout/preview_metrics.h"

namespace tl::preview {

// Formulas drawn as their source look like code spans.
bool code_like(RunKind kind) {
  return kind == RunKind::CodeSpan || kind == RunKind::Math || kind == RunKind::DisplayMath;
}

// Code stays Mono even when bold or italic; for other runs, an italic one under a bold caller
// gives BoldItalic.
Face face_of(const TextRun& run, bool bold) {
  if (code_like(run.kind)) return Face::Mono;
  bool b = bold || run.strong;
  if (run.italic) return b ? Face::BoldItalic : Face::Italic;
  return b ? Face::Bold : Face::Regular;
}

float size_of(const TextRun& run, float size) {
  if (run.kind == RunKind::FootnoteRef) return size * kFootnoteScale;
  return code_like(run.kind) ? size - kCodeSpanShrink : size;
}

RunLook look_of(const TextRun& run, bool bold, std::optional<ImU32> colour, float size, const Palette& palette) {
  RunLook look;
  look.face = face_of(run, bold);
  look.size = size_of(run, size);
  switch (run.kind) {
    case RunKind::PlainText:
      look.struck = run.struck;
      // The caller's colour wins even over the weak colour of struck text; code and links below
      // ignore it.
      look.colour = colour ? *colour : run.struck ? palette.weak_text : palette.text;
      break;
    case RunKind::CodeSpan:
    case RunKind::Math:
    case RunKind::DisplayMath:
      look.code = true;
      look.colour = palette.text;
      break;
    case RunKind::FootnoteRef:
      // Taken from the surrounding text's size, not the already reduced look.size.
      look.raise = size * kFootnoteRaise;
      [[fallthrough]];
    case RunKind::FootnoteBack:
    case RunKind::LinkText:
      look.struck = run.struck;
      look.link = true;
      look.colour = palette.link_color;
      break;
  }
  return look;
}

// Only the start is compared, so text after the box is allowed.
bool is_ballot_marker(std::string_view marker) {
  return marker.starts_with("\u2610") || marker.starts_with("\u2611");
}

}  // namespace tl::preview
