// Which typing edits of a document the editor's Markdown colours read again
// locally, and what each costs: the colours of a file are parsed whole, as
// the colours' worker parses them at load, and one character is typed (and
// taken back) at a number of places spread through the text, the first at
// its start (where the key latency bench types).
//
//   colour_edits FILE [PLACES] [--check]
//
// With --check, the runs after each local edit are compared with a parse of
// the whole text (slow: for texts of a few megabytes).
// Prints "key value" lines on standard output (the share of local edits,
// their median and largest time) and, on standard error, each place with
// its time and whether it needed a whole parse.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/markdown_patch.h"
#include "support/typing_place.h"

using bench::Clock;
using bench::ms;
using bench::typing_place;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: colour_edits FILE [PLACES] [--check]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int places = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  const bool check = argc > 3 && std::string(argv[3]) == "--check";

  const auto t0 = Clock::now();
  const std::optional<tl::ParsedColours> parsed = tl::parse_colours(text);
  const auto t1 = Clock::now();
  if (!parsed) return 1;
  std::printf("colour_edits.whole_parse_ms %.1f\n", ms(t0, t1));
  std::printf("colour_edits.definitions %zu\n", parsed->definition_at.size());

  std::vector<double> local;
  int whole = 0, wrong = 0;
  for (int i = 0; i < places; ++i) {
    const std::size_t pos = typing_place(text, text.size() / static_cast<std::size_t>(places) * i);
    std::string edited = text;
    edited.insert(pos, 1, 'x');
    const auto a = Clock::now();
    std::optional<tl::ParsedColours> patched;
    if (const auto place = tl::patch_place(edited, *parsed, pos, 0, 1)) {
      const std::string_view stretch = std::string_view(edited).substr(place->begin, place->new_end - place->begin);
      patched = tl::patched_colours(*parsed, *place, stretch, edited.size());
    }
    const auto b = Clock::now();
    if (!patched) {
      ++whole;
      std::fprintf(stderr, "  at %zu: whole parse (%.2f ms to find out)\n", pos, ms(a, b));
      continue;
    }
    local.push_back(ms(a, b));
    std::fprintf(stderr, "  at %zu: local, %.2f ms\n", pos, ms(a, b));
    if (check) {
      const auto again = tl::parse_colours(edited);
      const std::vector<tl::StyleRun> got = patched->runs.joined();
      const std::vector<tl::StyleRun> want = again ? again->runs.joined() : std::vector<tl::StyleRun>();
      if (!again || want != got) {
        ++wrong;
        std::size_t i = 0;
        while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
        const std::size_t at = i < want.size() ? want[i].begin : i < got.size() ? got[i].begin : edited.size();
        const std::size_t line = edited.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = line == std::string::npos ? 0 : line + 1;
        // Far from the edit, the local runs are the old parse's moved: where
        // they differ there, the whole parse itself changed far away.
        const bool far_change = at > pos + 1 && !(parsed->runs.style_at(at - 1) == again->runs.style_at(at));
        std::fprintf(stderr, "  at %zu: the local runs differ from a whole parse from byte %zu%s: %.80s\n", pos, at,
                     far_change ? " (where the whole parse changed too)" : "",
                     edited.substr(from, edited.find('\n', from) - from).c_str());
      }
    }
  }
  std::sort(local.begin(), local.end());
  std::printf("colour_edits.local_share %.2f\n", static_cast<double>(local.size()) / places);
  std::printf("colour_edits.local_median_ms %.2f\n", local.empty() ? 0.0 : local[local.size() / 2]);
  std::printf("colour_edits.local_max_ms %.2f\n", local.empty() ? 0.0 : local.back());
  std::printf("colour_edits.whole %d\n", whole);
  if (check) std::printf("colour_edits.wrong %d\n", wrong);
  return wrong == 0 ? 0 : 1;
}
