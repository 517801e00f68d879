#pragma once
// The document's headings, in order, with where each starts: what the
// outline lists and jumps to.
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

struct HeadingEntry {
  std::size_t line_start = 0;  // byte offset of the start of the heading's first line
  unsigned level = 1;          // 1..6
  std::string text;            // plain text: markup dropped, references decoded

  friend bool operator==(const HeadingEntry&, const HeadingEntry&) = default;
};

// Every ATX and setext heading md4c finds (so none inside code, and those
// inside lists and quotes too), read with the preview's extensions. A
// heading without text is left out, as the preview shows none for it: the
// n-th entry is the preview's n-th heading block. `stop`, when it becomes
// true, ends the work early with what was found so far. With
// `front_matter`, a front matter block at the start is no heading (the
// preview shows it as a table), as the preview reads it with that feature.
std::vector<HeadingEntry> list_headings(std::string_view markdown, const std::atomic<bool>* stop = nullptr,
                                        bool front_matter = false);

}  // namespace tl
