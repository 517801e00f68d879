/*
 * Gathers the non-ASCII code points that the strings of a run of blocks contain. characters_of
 * picks the strings of each block by its type and feeds them to one CharacterSet, which drops
 * repeats while decoding and sorts once at the end. A block type without a branch, such as a rule,
 * adds nothing.
 */
#include "preview/layout/block_characters.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <type_traits>
#include <variant>

#include "document/utf8.h"

namespace tl::preview {
namespace {

// One flag per code point: a document of megabytes holds a few hundred
// different ones, met millions of times.
class CharacterSet {
 public:
  void add(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      if (static_cast<unsigned char>(text[i]) < 0x80) {
        ++i;
        continue;
      }
      // The loop relies on decode to move `i` past the sequence it reads; this path has no step of
      // its own.
      const char32_t cp = utf8::decode(text, i);
      // The bound keeps the index inside the flags: a value of 0x110000 or more is passed over.
      if (cp < seen_.size() && !seen_[cp]) {
        seen_[cp] = true;
        found_.push_back(cp);
      }
    }
  }
  void add(const std::vector<TextRun>& runs) {
    for (const TextRun& run : runs) add(run.content);
  }
  // Moves the list out, so the set is spent afterwards; hence the call on an rvalue.
  std::vector<char32_t> list() && {
    std::sort(found_.begin(), found_.end());
    return std::move(found_);
  }

 private:
  // At one bit a flag this takes 136 KiB, a reason to share one set among all the blocks.
  std::vector<bool> seen_ = std::vector<bool>(0x110000, false);
  std::vector<char32_t> found_;
};

}  // namespace

std::vector<char32_t> characters_of(std::span<const Block> blocks) {
  CharacterSet set;
  for (const Block& block : blocks) {
    std::visit(
        [&](const auto& b) {
          using T = std::decay_t<decltype(b)>;
          if constexpr (std::is_same_v<T, HeadingBlock>) {
            set.add(b.runs);
          } else if constexpr (std::is_same_v<T, TextBlock>) {
            set.add(b.runs);
            if (b.marker) set.add(*b.marker);
          } else if constexpr (std::is_same_v<T, CodeListing>) {
            set.add(b.code);
          } else if constexpr (std::is_same_v<T, FrontMatterBlock>) {
            for (const MetadataRow& r : b.rows) {
              set.add(r.key);
              set.add(r.value);
            }
          } else if constexpr (std::is_same_v<T, FootnoteBlock>) {
            set.add(b.body.runs);
            if (b.body.marker) set.add(*b.body.marker);
          } else if constexpr (std::is_same_v<T, TableBlock>) {
            for (const Cell& cell : b.header) set.add(cell);
            for (const auto& row : b.rows)
              for (const Cell& cell : row) set.add(cell);
          }
        },
        block);
  }
  return std::move(set).list();
}

}  // namespace tl::preview
