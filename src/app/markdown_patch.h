#pragma once
// Reading the Markdown colours again only where an edit can change them.
//
// A blank line followed by a line that starts in its first column, with no
// fenced listing, HTML block or front matter around it, closes every block
// before it: a parse that starts there reads what follows exactly as a
// parse of the whole text does. So after an edit only the stretch from
// such a place before the edit to such a place after it is parsed again,
// and the runs around it are kept, moved by what the edit added or took.
// The stretch's own parse checks that it closed everything it opened (a
// fence typed but not closed runs on to the text's end); link reference
// definitions, which reach the whole text, are read with it: those of the
// labels it refers to, or all of them where a label's folding is in doubt.
// Pure.
#include <atomic>
#include <memory>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/source_style.h"
#include "document/style_run_pieces.h"

namespace tl {

// A line longer than this is parsed by the editor only around the part in
// view (until the runs of a parse cover it).
inline constexpr std::size_t kLongLine = 64 * 1024;

// The colours of a whole text, and what a stretch of it needs to be read
// alone: the text's link reference definitions.
struct ParsedColours {
  StyleRunPieces runs;
  std::size_t size = 0;  // bytes of the text they were parsed from
  std::vector<std::size_t> definition_at;  // where each definition begins, in order
  bool plain_definitions = true;  // each one line, read alone as in place
  // Each definition in `text`, by label: a stretch is read with the
  // definitions of the labels it refers to, not with all of a text's
  // thousands. A definition whose label a reference could match apart from
  // its ASCII folding is read with every stretch.
  struct Definition {
    std::string label;  // folded; empty for one read with every stretch
    std::size_t begin = 0, end = 0;  // in `text`
    bool plain = true;
  };
  struct Definitions {
    std::string text;  // the definition lines, each with its line feed
    std::vector<Definition> by_label;  // sorted by label
  };
  // Shared by the colours patched from these: an edit that may change a
  // definition reads the whole text again.
  std::shared_ptr<const Definitions> definitions = std::make_shared<const Definitions>();
};

// The runs of `text` and its definitions; nothing when `stop` became true.
std::optional<ParsedColours> parse_colours(std::string_view text, const std::atomic<bool>* stop = nullptr);

// Where to read again after edits: bytes [begin, new_end) of today's text
// stand where [begin, old_end) of the parsed text stood.
struct PatchPlace {
  std::size_t begin = 0;
  std::size_t old_end = 0;
  std::size_t new_end = 0;
};

// The stretch to read again when today's `text` differs from the parsed one
// only in [pos, pos + inserted), which stood where [pos, pos + removed) did
// (one edit covering all those since the parse). Looks at most `reach`
// bytes each way for a place to start and end; nothing when it finds none
// (then the whole text is read again).
std::optional<PatchPlace> patch_place(std::string_view text, const ParsedColours& old, std::size_t pos,
                                      std::size_t removed, std::size_t inserted, std::size_t reach = 256 * 1024);

// `old` with bytes [place.begin, place.old_end) read again from `stretch`
// (today's text in [place.begin, place.new_end)), for a text of `new_size`
// bytes; nothing when the stretch does not close what it opens or touches
// a link reference definition (then the whole text is read again).
std::optional<ParsedColours> patched_colours(const ParsedColours& old, const PatchPlace& place,
                                             std::string_view stretch, std::size_t new_size);

// Whether the editor already shows what `patched` says of the stretch, as
// it draws the lines before taking it: the lines the one edit (`pos`,
// `removed`, `inserted`) touched parsed alone, the others moved from `old`.
// Then the window need not draw again to show it.
bool shown_before_taking(const ParsedColours& old, const ParsedColours& patched, const PatchPlace& place,
                         std::string_view stretch, std::size_t pos, std::size_t removed, std::size_t inserted);

}  // namespace tl
