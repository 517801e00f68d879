#pragma once
// Eight bytes at a time: the counters that run over the whole document every
// frame (characters, words, lines, caret position) read the text as 64-bit
// words and classify all eight bytes with a handful of integer operations.
// Every classification yields a mask with the high bit of each matching byte
// set; byte i of the text is lane i (bits 8i..8i+7) on every platform.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tl::lanes {

inline constexpr std::size_t width = 8;
inline constexpr std::uint64_t ones = 0x0101010101010101ull;
inline constexpr std::uint64_t high = 0x8080808080808080ull;
inline constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;

inline std::uint64_t load(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// Lanes whose byte is zero; exact for every byte value (no borrow between lanes).
constexpr std::uint64_t zero_bytes(std::uint64_t w) { return ~(((w & low7) + low7) | w) & high; }

constexpr std::uint64_t bytes_equal(std::uint64_t w, unsigned char byte) {
  return zero_bytes(w ^ (ones * byte));
}

// UTF-8 continuation bytes (10xxxxxx).
constexpr std::uint64_t continuation_bytes(std::uint64_t w) { return w & ~(w << 1) & high; }

// Number of lanes set in a mask; a multiply instead of a popcount so that the
// baseline x86-64 target stays fast.
constexpr std::size_t count(std::uint64_t mask) { return static_cast<std::size_t>(((mask >> 7) * ones) >> 56); }

// Sum of the eight byte lanes of a tally (each lane at most 255).
constexpr std::size_t sum(std::uint64_t tally) {
  const std::uint64_t pairs = (tally & 0x00FF00FF00FF00FFull) + ((tally >> 8) & 0x00FF00FF00FF00FFull);
  return static_cast<std::size_t>((pairs * 0x0001000100010001ull) >> 48);
}

// Lanes from `first` up to, not including, `last` (first < 8, last <= 8).
constexpr std::uint64_t range(unsigned first, unsigned last) {
  const std::uint64_t below_last = last >= 8 ? ~0ull : (1ull << (8 * last)) - 1;
  const std::uint64_t below_first = (1ull << (8 * first)) - 1;
  return below_last & ~below_first & high;
}

// Index of the last lane set in a non-zero mask.
constexpr unsigned last_lane(std::uint64_t mask) { return (63u - static_cast<unsigned>(std::countl_zero(mask))) / 8u; }

// The lanes after `lane` (all lanes above it).
constexpr std::uint64_t lanes_after(unsigned lane) { return lane >= 7 ? 0 : ~0ull << (8 * (lane + 1)); }

}  // namespace tl::lanes
