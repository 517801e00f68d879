#pragma once
// What the benches that type at places through a document share: where a
// letter typed lands in text, and milliseconds between two moments.
#include <chrono>
#include <cstddef>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The start of the line at or after `at` that holds a letter, so the
// character typed lands in text rather than in a marker.
inline std::size_t typing_place(const std::string& text, std::size_t at) {
  if (at == 0) return 0;
  std::size_t line = text.find('\n', at);
  while (line != std::string::npos && line + 1 < text.size()) {
    const char c = text[line + 1];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return line + 1;
    line = text.find('\n', line + 1);
  }
  return at;
}

}  // namespace bench
