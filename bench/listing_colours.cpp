// Colouring listings by language, as the preview does it: through the lazily
// loaded module on the colouring worker.
//
//   listing_colours [MODULE]   (default: tintaleaf-syntax.so in the build directory)
//
// Measures, in one process: the first 1,000-line Python listing, which loads
// the module (cold); further 1,000-line listings, each new to the cache
// (warm, median of 20); and a 100,000-line listing: its first slice and the
// whole. Prints "key value" lines on standard output and a summary on
// standard error.
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "highlight/listing_colourer.h"
#include "platform/lazy_code_highlighter.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string python_listing(int lines, int variant) {
  const char* body[] = {"def func_{}(a, b=3):", "    \"\"\"Docstring {}.\"\"\"", "    x = a * b + 0x1f  # comment {}",
                        "    if x > 10 and not b:", "        return [y for y in range(x)]",
                        "    s = 'text {}' + str(3.14)", "    while True:", "        break",
                        "    print(f\"{{x}} items\")", "    return None"};
  std::string out;
  for (int i = 0; i < lines; ++i) {
    std::string line = body[i % 10];
    if (auto at = line.find("{}"); at != std::string::npos)
      line.replace(at, 2, std::to_string(i) + "_" + std::to_string(variant));
    if (i) out += '\n';
    out += line;
  }
  return out;
}

// Asks as a frame would, once a millisecond, until the listing is complete;
// returns seconds, and the seconds to the first coloured slice.
std::pair<double, double> colour(tl::highlight::ListingColourer& colourer, std::uint64_t key, const std::string& code) {
  const auto start = Clock::now();
  double first = -1;
  while (true) {
    colourer.begin_frame();
    const tl::highlight::ListingColours& c = colourer.colours(key, "python", code);
    if (first < 0 && c.any()) first = std::chrono::duration<double>(Clock::now() - start).count();
    if (c.complete()) return {std::chrono::duration<double>(Clock::now() - start).count(), first};
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

std::string build_dir() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string path(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  path = path.substr(0, path.find_last_of('/'));  // bench/
  return path.substr(0, path.find_last_of('/'));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string module = argc > 1 ? argv[1] : build_dir() + "/tintaleaf-syntax.so";
  tl::LazyCodeHighlighter highlighter({module});
  tl::highlight::ListingColourer colourer(&highlighter, {});

  const auto [cold, cold_first] = colour(colourer, 1, python_listing(1000, 0));
  if (!highlighter.loaded()) {
    std::fprintf(stderr, "listing_colours: the module %s did not load\n", module.c_str());
    return 1;
  }
  std::vector<double> warm;
  for (int i = 1; i <= 20; ++i) warm.push_back(colour(colourer, 100 + i, python_listing(1000, i)).first);
  std::sort(warm.begin(), warm.end());
  const double warm_median = warm[warm.size() / 2];
  const auto [huge, huge_first] = colour(colourer, 7, python_listing(100000, 0));

  std::printf("listing_1000_cold_ms %.2f\n", cold * 1e3);
  std::printf("listing_1000_warm_ms %.2f\n", warm_median * 1e3);
  std::printf("listing_lines_per_s %.0f\n", 1000 / warm_median);
  std::printf("listing_100000_first_slice_ms %.2f\n", huge_first * 1e3);
  std::printf("listing_100000_ms %.1f\n", huge * 1e3);
  std::fprintf(stderr,
               "1,000-line Python listing: %.1f ms with the module's loading, %.2f ms after (%.0f lines/s);\n"
               "100,000 lines: first slice in %.1f ms, all in %.0f ms\n",
               cold * 1e3, warm_median * 1e3, 1000 / warm_median, huge_first * 1e3, huge * 1e3);
  return 0;
}
