#pragma once
// Formulas typeset once and kept, by source, style and size, so that drawing
// a document of many formulas again (scrolling, another frame) sets none of
// them again and an edit sets only the formula it touched. The mathematics
// font is looked for on first use. Boxes are in points: the screen's scale
// changes only how their glyphs are rasterised, not the boxes.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "math/math_layout.h"

namespace tl::math {

class FormulaCache {
 public:
  // Past this many formulas the cache starts again. The formulas it held are
  // let go a few at each call (destroying 20,000 boxes at once takes a
  // frame), and one asked for meanwhile is kept. Boxes in use stay alive.
  static constexpr std::size_t kMaxEntries = 20000;
  static constexpr std::size_t kReleasedPerCall = 64;

  FormulaCache();
  ~FormulaCache();
  FormulaCache(const FormulaCache&) = delete;
  FormulaCache& operator=(const FormulaCache&) = delete;

  // The font formulas are set in; null when no mathematics font is installed.
  const MathFont* font();
  // Uses `font` instead of looking for one (tests, or a font already open).
  void use_font(std::unique_ptr<MathFont> font);

  // `source` set in display or text style at `size` points; null without a font.
  std::shared_ptr<const TypesetFormula> formula(std::string_view source, bool display, float size);

  std::size_t size() const { return entries_.size() + retired_.size(); }  // formulas held
  std::size_t typeset_count() const { return typeset_count_; }  // misses so far

 private:
  std::optional<std::unique_ptr<MathFont>> font_;
  std::unordered_map<std::string, std::shared_ptr<const TypesetFormula>> entries_;
  std::unordered_map<std::string, std::shared_ptr<const TypesetFormula>> retired_;
  std::string key_;
  std::shared_ptr<const TypesetFormula> too_long_;  // every formula past the reader's limit
  std::size_t typeset_count_ = 0;
};

}  // namespace tl::math
