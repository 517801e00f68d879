#include "math/formula_cache.h"

#include <cstring>

namespace tl::math {

FormulaCache::FormulaCache() = default;
FormulaCache::~FormulaCache() = default;

const MathFont* FormulaCache::font() {
  if (!font_) {
    const std::optional<std::string> path = MathFont::find_default();
    font_ = path ? MathFont::open(*path) : nullptr;
  }
  return font_->get();
}

void FormulaCache::use_font(std::unique_ptr<MathFont> font) {
  font_ = std::move(font);
  entries_.clear();
}

std::shared_ptr<const TypesetFormula> FormulaCache::formula(std::string_view source, bool display, float size) {
  const MathFont* f = font();
  if (!f) return nullptr;
  key_.assign(source);
  key_ += '\0';
  key_ += display ? 'D' : 'T';
  char bits[sizeof size];
  std::memcpy(bits, &size, sizeof size);
  key_.append(bits, sizeof bits);
  if (auto it = entries_.find(key_); it != entries_.end()) return it->second;
  if (entries_.size() >= kMaxEntries) entries_.clear();
  ++typeset_count_;
  auto typeset = std::make_shared<const TypesetFormula>(typeset_formula(source, display, *f, size));
  entries_.emplace(key_, typeset);
  return typeset;
}

}  // namespace tl::math
