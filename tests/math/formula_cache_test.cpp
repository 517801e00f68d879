/*
 * Tests the cache through two things: whether two answers are the same object, and how many times
 * a formula was really set. Each test makes its own cache, so the counts start from nothing, and
 * first requires the font, without which nothing could be set.
 */
#include "math/formula_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace tl::math {
namespace {

TEST(FormulaCache, SetsAFormulaOncePerStyleAndSize) {
  FormulaCache cache;
  ASSERT_NE(cache.font(), nullptr) << "the DejaVu Math TeX Gyre font (fonts-texgyre-math) is missing";
  const auto first = cache.formula("\\frac{a}{b}", true, 16);
  ASSERT_TRUE(first && first->ok);
  EXPECT_EQ(cache.formula("\\frac{a}{b}", true, 16), first);
  EXPECT_EQ(cache.typeset_count(), 1u);
  EXPECT_NE(cache.formula("\\frac{a}{b}", false, 16), first);
  EXPECT_NE(cache.formula("\\frac{a}{b}", true, 20), first);
  // One setting for the first request, one for the other style and one for the other size; the
  // repeated request added none.
  EXPECT_EQ(cache.typeset_count(), 3u);
  // A source that ends where another's style begins is another key.
  EXPECT_NE(cache.formula("\\frac{a}{b}D", true, 16), first);
  const auto error = cache.formula("\\frac{a}", true, 16);
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->ok);
  EXPECT_EQ(error->error.message, "\\frac precisa de dois argumentos");
}

TEST(FormulaCache, FormulasPastTheLimitShareOneError) {
  FormulaCache cache;
  ASSERT_NE(cache.font(), nullptr);
  const auto a = cache.formula(std::string(1 << 20, 'x'), true, 16);
  const auto b = cache.formula(std::string(1 << 20, 'y'), false, 12);
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->ok);
  EXPECT_EQ(a->error.message, "fórmula longa demais: o limite é de 65536 bytes");
  // The two sources differ in text, style and size, yet share one object, and the count shows that
  // the error was made once.
  EXPECT_EQ(a, b);
  EXPECT_EQ(cache.typeset_count(), 1u);
}

TEST(FormulaCache, AFullCacheStartsAgainButKeepsWhatIsStillAskedFor) {
  FormulaCache cache;
  ASSERT_NE(cache.font(), nullptr);
  const auto kept = cache.formula("x", false, 16);
  // With "x" already in, these keys take the cache past its limit.
  for (std::size_t k = 0; k < FormulaCache::kMaxEntries; ++k) cache.formula(std::to_string(k), false, 16);
  const std::size_t before = cache.typeset_count();
  EXPECT_EQ(cache.formula("x", false, 16), kept);  // let go a few at a time: still there
  EXPECT_EQ(cache.typeset_count(), before);
  // The rest is let go over the next calls.
  for (std::size_t k = 0; k < FormulaCache::kMaxEntries / FormulaCache::kReleasedPerCall + 1; ++k)
    cache.formula("y" + std::to_string(k), false, 16);
  // The loop makes enough calls to let go of a full cache at kReleasedPerCall entries a call, with
  // one to spare.
  EXPECT_LT(cache.size(), 1000u);
}

}  // namespace
}  // namespace tl::math
