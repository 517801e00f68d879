/*
 * Turns each block into a number by writing its fields as bytes into a string and hashing that
 * string with XXH3. One Serializer serves the whole list in order, so hash `i` belongs to block
 * `i`. A block's type index goes first, then the fields of that type, with rows written as runs
 * and runs as texts and numbers. A field not written here can change without changing the hash.
 */
#include "preview/layout/block_hash.h"

#include <xxhash.h>

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

namespace tl::preview {
namespace {

// Writes every field of a block into one string, each with its size or in a
// fixed size, so that different blocks never write the same bytes.
class Serializer {
 public:
  // Takes the bytes in the machine's own order, so the hashes compare only between machines of the
  // same byte order.
  void number(std::uint64_t n) {
    char bytes[sizeof n];
    std::memcpy(bytes, &n, sizeof n);
    out_.append(bytes, sizeof n);
  }
  // The size keeps neighbouring strings apart: "ab", "c" and "a", "bc" would otherwise both write
  // "abc".
  void text(std::string_view s) {
    number(s.size());
    out_ += s;
  }
  // The leading 0 or 1 tells an absent text from an empty one, which writes 1 and then size 0.
  void maybe_text(const OptionalText& s) {
    number(s ? 1 : 0);
    if (s) text(*s);
  }
  void maybe_text(std::optional<std::string_view> s) {
    number(s ? 1 : 0);
    if (s) text(*s);
  }
  void maybe_text(const OptionalRunText& s) {
    number(s ? 1 : 0);
    if (s) text(*s);
  }
  void runs(const std::vector<TextRun>& runs) {
    number(runs.size());
    for (const TextRun& run : runs) {
      text(run.content);
      maybe_text(run.link_url);
      maybe_text(run.picture());
      // The three flags take bits 0 to 2 and the kind starts at bit 3: a strong, struck run whose
      // kind has the value 2 gives 1 + 4 + 16 = 21.
      number((run.strong ? 1u : 0u) | (run.italic ? 2u : 0u) | (run.struck ? 4u : 0u) |
             static_cast<std::uint64_t>(run.kind) << 3);
    }
  }
  void row(const std::vector<Cell>& cells) {
    number(cells.size());
    for (const Cell& cell : cells) runs(cell);
  }

  std::uint64_t hash(const Block& block) {
    // Without this the hash would also depend on the blocks serialized before.
    out_.clear();
    // Keeps types apart whose fields write the same bytes; a type without a branch below is hashed
    // by its index alone.
    number(block.index());
    std::visit(
        [&](const auto& b) {
          using T = std::decay_t<decltype(b)>;
          if constexpr (std::is_same_v<T, HeadingBlock>) {
            runs(b.runs);
            number(b.level);
          } else if constexpr (std::is_same_v<T, TextBlock>) {
            runs(b.runs);
            maybe_text(b.marker);
            number(b.indent_level);
            number(b.quoted ? 1 : 0);
          } else if constexpr (std::is_same_v<T, CodeListing>) {
            text(b.code);
            maybe_text(b.language);
          } else if constexpr (std::is_same_v<T, FrontMatterBlock>) {
            number(b.rows.size());
            for (const MetadataRow& r : b.rows) {
              text(r.key);
              text(r.value);
              number(r.compound ? 1 : 0);
            }
          } else if constexpr (std::is_same_v<T, FootnoteBlock>) {
            number(b.number);
            number(b.first ? 1 : 0);
            runs(b.body.runs);
            maybe_text(b.body.marker);
          } else if constexpr (std::is_same_v<T, TableBlock>) {
            row(b.header);
            number(b.rows.size());
            for (const auto& r : b.rows) row(r);
          }
        },
        block);
    return XXH3_64bits(out_.data(), out_.size());
  }

 private:
  std::string out_;  // kept from block to block: it only grows to the largest block
};

}  // namespace

std::vector<std::uint64_t> block_hashes(const std::vector<Block>& blocks) {
  Serializer serializer;
  std::vector<std::uint64_t> out;
  out.reserve(blocks.size());
  for (const Block& block : blocks) out.push_back(serializer.hash(block));
  return out;
}

}  // namespace tl::preview
