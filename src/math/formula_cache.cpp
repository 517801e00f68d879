/*
 * Looks a formula up in two generations of entries before typesetting it. A hit in entries_
 * returns at once, one in retired_ moves back to entries_, and a miss is typeset and stored. Once
 * entries_ is full and retired_ is drained the maps swap, so old formulas leave in small batches.
 */
#include "math/formula_cache.h"

#include <cstring>

#include "math/math_parser.h"

namespace tl::math {

FormulaCache::FormulaCache() = default;
FormulaCache::~FormulaCache() = default;

const MathFont* FormulaCache::font() {
  // An empty optional means no search has run; a null pointer inside it means one ran and found
  // nothing, so it is not repeated.
  if (!font_) {
    const std::optional<std::string> path = MathFont::find_default();
    font_ = path ? MathFont::open(*path) : nullptr;
  }
  return font_->get();
}

void FormulaCache::use_font(std::unique_ptr<MathFont> font) {
  font_ = std::move(font);
  entries_.clear();
  retired_.clear();
}

std::shared_ptr<const TypesetFormula> FormulaCache::formula(std::string_view source, bool display, float size) {
  const MathFont* f = font();
  if (!f) return nullptr;
  // A formula past the reader's limit gives one error whatever it holds, and
  // is not copied into a key on every frame.
  if (source.size() > kMaxSource) {
    if (!too_long_) {
      ++typeset_count_;
      too_long_ = std::make_shared<const TypesetFormula>(typeset_formula(source, display, *f, size));
    }
    return too_long_;
  }
  // The tail after the source has a fixed length, so a NUL inside a source cannot make two keys
  // equal.
  key_.assign(source);
  key_ += '\0';
  key_ += display ? 'D' : 'T';
  char bits[sizeof size];
  std::memcpy(bits, &size, sizeof size);
  key_.append(bits, sizeof bits);
  if (auto it = entries_.find(key_); it != entries_.end()) return it->second;
  if (auto old = retired_.find(key_); old != retired_.end()) {
    std::shared_ptr<const TypesetFormula> kept = std::move(old->second);
    retired_.erase(old);
    entries_.emplace(key_, kept);
    return kept;
  }
  for (std::size_t k = 0; k < kReleasedPerCall && !retired_.empty(); ++k) retired_.erase(retired_.begin());
  if (entries_.size() >= kMaxEntries && retired_.empty()) retired_.swap(entries_);
  ++typeset_count_;
  auto typeset = std::make_shared<const TypesetFormula>(typeset_formula(source, display, *f, size));
  entries_.emplace(key_, typeset);
  return typeset;
}

}  // namespace tl::math
