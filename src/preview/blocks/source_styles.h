#pragma once
// The editor's colours for a Markdown text, read from the same md4c parse the
// preview's blocks come from: md4c's text pieces point into the source, so
// every byte is either a piece (text, shown by the preview in some style) or
// lies between pieces (markup: marks, destinations, fences, pipes). Pure.
#include <atomic>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "document/source_style.h"

namespace tl {

// The runs of `text`: headings in the accent and bold, emphasis and strong in
// the text colour with italic and bold faces, code on the code background,
// link text in the link colour, everything between pieces (marks,
// destinations and titles, HTML) weak, and a front matter block at the top
// weak. Blank stretches between pieces keep the style before them, so a
// plain paragraph is one run. When `stop` becomes true the parse ends early
// with no runs.
// A text longer than kCopiedUpTo must be followed by a NUL byte, as a
// std::string's is (md4c may read it); a shorter one is copied first.
// When `definitions` is given, the bytes of each link reference definition
// (from its "[" to the end of its last line) go there, in order.
inline constexpr std::size_t kCopiedUpTo = std::size_t{1} << 20;
std::vector<StyleRun> source_styles(std::string_view text, const std::atomic<bool>* stop = nullptr,
                                    std::vector<std::pair<std::size_t, std::size_t>>* definitions = nullptr);

// Where a line may open a link reference definition ("[label]:", or a "["
// whose label goes on to the next line, after the marks of the quotes and
// list items it sits in), or npos.
std::size_t definition_start(std::string_view line);

// Where a front matter block that opens the text ends (past its closing
// "---" or "..." line), or 0 when the text opens with none.
std::size_t front_matter_end(std::string_view text);

// The styles of a fenced listing's lines, by its language (empty when the
// fence names none); runs from the start of the first line. The place a
// listing highlighter plugs in: today every line is plain code.
std::vector<StyleRun> fence_line_styles(std::string_view language, std::span<const std::string_view> lines);

}  // namespace tl
