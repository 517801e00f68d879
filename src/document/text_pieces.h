#pragma once
// A text held as a row of pieces that never change once made. Copying the
// whole is copying the pieces' addresses, and an edit makes anew only the
// piece (or the few) it touches: so a thread that must keep the text (a
// termination signal, the recovery journal) can hold the text as it was
// after any edit, at the cost of a piece per edit, without a copy of the
// whole and without asking the thread that edits.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

class TextPieces {
 public:
  // The size pieces are cut to; an edit's piece grows to at most twice this
  // before it is cut again, and one that shrinks below a quarter joins a
  // neighbour, so that typing never fills the row with crumbs.
  static constexpr std::size_t kPieceBytes = 64 * 1024;

  TextPieces() = default;
  explicit TextPieces(std::string_view text);

  std::size_t size() const { return size_; }
  std::span<const std::shared_ptr<const std::string>> pieces() const { return pieces_; }

  // Bytes [pos, pos + removed) become `inserted` (both clamped to the text).
  void replace(std::size_t pos, std::size_t removed, std::string_view inserted);

  std::string joined() const;

 private:
  std::vector<std::shared_ptr<const std::string>> pieces_;
  std::size_t size_ = 0;
};

}  // namespace tl
