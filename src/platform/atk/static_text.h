#pragma once
// A node's own text (a heading's, a paragraph's, a label's) read through the
// same interface as the editor's, so that one AtkText serves both.
#include <string>

#include "contracts/access_tree.h"

namespace tl::atk {

class StaticText final : public access::TextSource {
 public:
  explicit StaticText(std::string text);
  std::size_t character_count() const override { return characters_; }
  std::string text(access::CharSpan span) const override;
  access::CharSpan around(std::size_t offset, access::Boundary boundary) const override;
  std::size_t caret() const override { return 0; }
  std::optional<access::CharSpan> selection() const override { return std::nullopt; }
  std::optional<ScreenRect> character_bounds(std::size_t) const override { return std::nullopt; }
  void set_selection(access::CharSpan) override {}
  void insert(std::size_t, std::string_view) override {}
  void remove(access::CharSpan) override {}
  // Where `part` first appears, in characters (a link inside its paragraph).
  std::optional<access::CharSpan> find(std::string_view part) const;

 private:
  std::size_t byte_of(std::size_t index) const;
  std::string text_;
  std::size_t characters_ = 0;
};

}  // namespace tl::atk
