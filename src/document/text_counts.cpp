#include "document/text_counts.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/byte_lanes.h"
#include "document/utf8.h"
#include "document/white_space.h"

namespace tl::text_counts {

namespace {

// Length of the multi-byte White_Space character at `p`, or 0 when the bytes
// there are anything else. The counters ask only at the four bytes that lead
// one: C2 (U+0085, U+00A0), E1 (U+1680), E2 (U+2000–U+200A, U+2028, U+2029,
// U+202F, U+205F) and E3 (U+3000).
std::size_t space_sequence_length(const unsigned char* p, std::size_t avail) {
  const std::string_view rest(reinterpret_cast<const char*>(p), avail);
  std::size_t end = 0;
  return is_white_space(utf8::decode(rest, end)) ? end : 0;
}

// Classifies the text eight bytes at a time. A character counts at its
// leading byte; a word starts at a non-space leading byte whose previous
// character is white space (or which begins the text). Continuation bytes
// take the class of the character they belong to, so that they neither break
// nor start a run. Invalid UTF-8 never reads outside the text: a stray
// continuation byte is simply part of a word.
class WordCounter {
 public:
  struct Marks {
    std::uint64_t chars, starts, line_feeds;  // high bit of each lane that counts
  };

  explicit WordCounter(std::string_view text)
      : text_(reinterpret_cast<const unsigned char*>(text.data())), size_(text.size()) {}

  // The eight bytes at `at`, held in `w`; lanes outside `valid` are padding.
  Marks classify(std::size_t at, std::uint64_t w, std::uint64_t valid) {
    using namespace lanes;
    const std::uint64_t ascii = ~w & high;
    const std::uint64_t w7 = w & low7;  // no lane can carry into the next below
    const std::uint64_t x = w7 ^ (ones * '\n');
    const std::uint64_t y = w7 ^ (ones * ' ');
    const std::uint64_t line_feed = ~((x + low7) | x) & ascii;
    const std::uint64_t blank = ~((y + low7) | y);
    const std::uint64_t tab_to_cr = (w7 + ones * (0x80 - 0x09)) & ~(w7 + ones * (0x80 - 0x0E));
    std::uint64_t space = ((blank | tab_to_cr) & ascii) | spill_;
    spill_ = 0;
    if (w & high) space |= multibyte_spaces(at, w);
    const std::uint64_t leads = ~continuation_bytes(w) & high & valid;
    const std::uint64_t starts = leads & ~space & ((space << 8) | (after_space_ ? 0x80u : 0u));
    after_space_ = (space >> 63) != 0;
    return {leads, starts, line_feed & valid};
  }

 private:
  // Lanes holding a multi-byte White_Space character; the bytes of one that
  // run past this block are remembered for the next.
  std::uint64_t multibyte_spaces(std::size_t at, std::uint64_t w) {
    using namespace lanes;
    // Candidates: C2 and E0..E3 (E0 is never a space; it only keeps the test short).
    std::uint64_t candidates = bytes_equal(w, 0xC2) | zero_bytes((w ^ (ones * 0xE0)) & ~(ones * 0x03));
    std::uint64_t found = 0;
    while (candidates) {
      const unsigned lane = static_cast<unsigned>(std::countr_zero(candidates)) / 8;
      candidates &= candidates - 1;
      const std::size_t pos = at + lane;
      if (pos >= size_) break;
      if (std::size_t len = space_sequence_length(text_ + pos, size_ - pos)) {
        const unsigned last = lane + static_cast<unsigned>(len);
        found |= lanes::range(lane, last > 8 ? 8 : last);
        if (last > 8) spill_ = lanes::range(0, last - 8);
      }
    }
    return found;
  }

  const unsigned char* text_;
  std::size_t size_;
  bool after_space_ = true;  // the start of the text behaves like white space
  std::uint64_t spill_ = 0;  // lanes of the next block that end a multi-byte space
};

}  // namespace

TextStats eight_at_a_time(std::string_view text) {
  const std::size_t size = text.size();
  WordCounter counter(text);
  TextStats out;
  std::size_t line_feeds = 0, i = 0;
  while (i + lanes::width <= size) {
    // Per-lane tallies, at most 255 blocks before they are summed.
    std::uint64_t chars = 0, starts = 0, feeds = 0;
    const std::size_t blocks = std::min<std::size_t>((size - i) / lanes::width, 255);
    for (std::size_t k = 0; k < blocks; ++k, i += lanes::width) {
      const WordCounter::Marks m = counter.classify(i, lanes::load(text.data() + i), ~0ull);
      chars += m.chars >> 7;
      starts += m.starts >> 7;
      feeds += m.line_feeds >> 7;
    }
    out.chars += lanes::sum(chars);
    out.words += lanes::sum(starts);
    line_feeds += lanes::sum(feeds);
  }
  if (i < size) {
    char padded[lanes::width] = {};
    text.copy(padded, size - i, i);
    const auto rest = static_cast<unsigned>(size - i);
    const WordCounter::Marks m = counter.classify(i, lanes::load(padded), lanes::range(0, rest));
    out.chars += lanes::count(m.chars);
    out.words += lanes::count(m.starts);
    line_feeds += lanes::count(m.line_feeds);
  }
  out.lines = size == 0 ? 0 : line_feeds + (text.back() != '\n');
  return out;
}


#if defined(__SSE2__)
namespace {

// Sum of the sixteen byte lanes of a tally.
std::size_t sum16(__m128i tally) {
  const __m128i halves = _mm_sad_epu8(tally, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si32(halves)) +
         static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(halves, 8)));
}

// The same classification as WordCounter, sixteen bytes at a time; lane masks
// are bytes of all ones, and tallies subtract them to count.
class VectorWordCounter {
 public:
  explicit VectorWordCounter(std::string_view text)
      : text_(reinterpret_cast<const unsigned char*>(text.data())), size_(text.size()) {}

  void classify(std::size_t at, __m128i v, __m128i valid) {
    const __m128i tab_to_cr = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x08)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x0E)));
    __m128i space = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), tab_to_cr);
    const __m128i cont =
        _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xC0))), _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i line_feed = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
    if (_mm_movemask_epi8(v) != 0 || spill_ != 0) space = _mm_or_si128(space, multibyte_spaces(at, v));
    const __m128i previous = _mm_or_si128(_mm_slli_si128(space, 1), _mm_srli_si128(previous_space_, 15));
    const __m128i leads = _mm_andnot_si128(cont, valid);
    chars_ = _mm_sub_epi8(chars_, leads);
    starts_ = _mm_sub_epi8(starts_, _mm_and_si128(_mm_andnot_si128(space, leads), previous));
    line_feeds_ = _mm_sub_epi8(line_feeds_, _mm_and_si128(line_feed, valid));
    previous_space_ = space;
  }

  // Adds the tallies (at most 255 blocks since the last call) to `out`.
  void flush(TextStats& out, std::size_t& line_feeds) {
    out.chars += sum16(chars_);
    out.words += sum16(starts_);
    line_feeds += sum16(line_feeds_);
    chars_ = starts_ = line_feeds_ = _mm_setzero_si128();
  }

 private:
  __m128i multibyte_spaces(std::size_t at, __m128i v) {
    // Candidates: C2 and E1..E3.
    const __m128i from_e0 = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0xE0)));
    const __m128i candidates =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2))),
                     _mm_and_si128(_mm_cmpgt_epi8(from_e0, _mm_setzero_si128()), _mm_cmplt_epi8(from_e0, _mm_set1_epi8(4))));
    std::uint32_t found = spill_;
    for (auto m = static_cast<std::uint32_t>(_mm_movemask_epi8(candidates)); m != 0; m &= m - 1) {
      const auto lane = static_cast<unsigned>(std::countr_zero(m));
      const std::size_t pos = at + lane;
      if (pos >= size_) break;
      if (std::size_t len = space_sequence_length(text_ + pos, size_ - pos)) found |= ((1u << len) - 1) << lane;
    }
    spill_ = found >> 16;
    if ((found & 0xFFFF) == 0) return _mm_setzero_si128();
    // Bit k of `found` to lane k: each lane tests its own bit.
    const auto low = static_cast<long long>(0x0101010101010101ull * (found & 0xFF));
    const auto high = static_cast<long long>(0x0101010101010101ull * ((found >> 8) & 0xFF));
    const __m128i bit = _mm_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    return _mm_cmpeq_epi8(_mm_and_si128(_mm_set_epi64x(high, low), bit), bit);
  }

  const unsigned char* text_;
  std::size_t size_;
  __m128i previous_space_ = _mm_slli_si128(_mm_set1_epi8(-1), 15);  // before the text: white space
  __m128i chars_ = _mm_setzero_si128(), starts_ = _mm_setzero_si128(), line_feeds_ = _mm_setzero_si128();
  std::uint32_t spill_ = 0;  // lanes of the next block that end a multi-byte space
};

}  // namespace

TextStats sixteen_at_a_time(std::string_view text) {
  const std::size_t size = text.size();
  VectorWordCounter counter(text);
  TextStats out;
  std::size_t line_feeds = 0, i = 0;
  const __m128i all = _mm_set1_epi8(-1);
  while (i + 16 <= size) {
    const std::size_t blocks = std::min<std::size_t>((size - i) / 16, 255);
    for (std::size_t k = 0; k < blocks; ++k, i += 16)
      counter.classify(i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i)), all);
    counter.flush(out, line_feeds);
  }
  if (i < size) {
    alignas(16) char padded[16] = {};
    text.copy(padded, size - i, i);
    const __m128i lane_index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i valid = _mm_cmplt_epi8(lane_index, _mm_set1_epi8(static_cast<char>(size - i)));
    counter.classify(i, _mm_load_si128(reinterpret_cast<const __m128i*>(padded)), valid);
    counter.flush(out, line_feeds);
  }
  out.lines = size == 0 ? 0 : line_feeds + (text.back() != '\n');
  return out;
}
#endif

}  // namespace tl::text_counts
