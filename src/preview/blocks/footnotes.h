#pragma once
// Footnotes as GitHub writes them: "[^label]" in the text refers to a
// paragraph that starts with "[^label]:". md4c knows neither, so they are
// found in the blocks it gave: each definition leaves its place for a
// FootnoteBlock after the document, numbered by the first reference, and
// each reference becomes a FootnoteRef run with that number. References to
// a label that is not defined stay text; definitions never referred to are
// not shown. Pure.
#include <cstddef>
#include <string_view>
#include <vector>

#include "preview/blocks/block.h"
#include "preview/blocks/source_span.h"

namespace tl {

// Labels are up to this many bytes, without white space or brackets.
inline constexpr std::size_t kMaxFootnoteLabel = 200;

// The label of a definition line "[^label]:" at the start of `text`, and the
// bytes the mark takes (0 when `text` does not start with one). `colon` is
// the byte after the label.
struct FootnoteMark {
  std::string_view label;
  std::size_t size = 0;
};
FootnoteMark definition_mark(std::string_view text, char colon = ':');

// md4c is given the colon of a definition line as this byte, so that it
// takes the line neither for a link reference definition nor for the
// continuation of a paragraph's text: the blocks then show where each
// definition starts, also in a paragraph of several of them.
inline constexpr char kDefinitionColon = '\x1F';

// Rewrites `blocks` (with `spans`, one per block; the footnotes take the
// text's end, `text_size`) as above.
void apply_footnotes(std::vector<Block>& blocks, std::vector<SourceSpan>& spans, std::size_t text_size);

}  // namespace tl
