// Search speed on a 10 MB Portuguese text: counting every match of a word
// (accents and case ignored, exact, as a regular expression), the longest
// stretch of scanning one frame does, replacing 100,000 matches, and the
// frames of typing a query in the find bar over the whole document.
//
//   search_speed [--mb N]
//
// Prints "key value" lines for the report on standard output, and a
// readable summary on standard error.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_harness.h"
#include "search/search.h"
#include "text/text_buffer.h"

namespace {

using Clock = std::chrono::steady_clock;
using tl::search::Searcher;
using tl::search::SearchOptions;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Words of ordinary prose; every 13th word is the one counted, written in
// four ways (as typed, capitals, without accents, decomposed).
std::string make_text(std::size_t bytes) {
  const char* words[] = {"a",      "casa",  "estava", "em",     "silêncio", "quando", "João",   "chegou", "com",
                         "uma",    "notícia", "sobre", "o",     "navio",    "que",    "partiu", "ontem",  "à",
                         "tarde",  "para",  "além",   "do",     "horizonte", "e",     "ninguém", "sabia",  "porquê"};
  const char* target[] = {"coração", "CORAÇÃO", "coracao", "corac\xCC\xA7" "a\xCC\x83" "o"};
  std::string text;
  text.reserve(bytes + 100);
  std::uint32_t seed = 12345;
  std::size_t n = 0, column = 0;
  while (text.size() < bytes) {
    seed = seed * 1103515245u + 12345u;
    const char* w = ++n % 13 == 0 ? target[(n / 13) % 4] : words[(seed >> 16) % std::size(words)];
    text += w;
    column += std::strlen(w) + 1;
    if (column > 72) {
      text += '\n';
      column = 0;
    } else {
      text += ' ';
    }
  }
  return text;
}

template <class F>
double median_ms(int runs, F&& f) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    f();
    t.push_back(ms_since(start));
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// The longest time one frame's worth of scanning (1 MB) takes.
double worst_frame_scan_ms(const std::string& text, const std::string& query, SearchOptions options) {
  Searcher searcher(query, options);
  double worst = 0;
  tl::ByteOffset at{0};
  for (;;) {
    const auto start = Clock::now();
    tl::search::Slice slice = searcher.find_slice(text, at, 1 << 20);
    worst = std::max(worst, ms_since(start));
    if (slice.done) break;
    at = slice.next;
  }
  return worst;
}

long status_kib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return 0;
}

void report(const char* key, double value, const char* unit) {
  std::printf("%s %.3f\n", key, value);
  std::fprintf(stderr, "  %-34s %10.3f %s\n", key, value, unit);
}

}  // namespace

// Starts the peak resident size (VmHWM) again from the current size.
void reset_peak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

int main(int argc, char** argv) {
  std::size_t mb = 10;
  if (argc == 3 && std::strcmp(argv[1], "--mb") == 0) mb = std::strtoul(argv[2], nullptr, 10);
  const std::string text = make_text(mb << 20);
  std::fprintf(stderr, "search_speed: %zu MB of text\n", mb);

  struct Case {
    const char* key;
    const char* query;
    SearchOptions options;
  } cases[] = {
      {"search.loose", "coracao", {}},
      {"search.exact_ascii", "coracao", {.match_case = true, .match_accents = true}},
      {"search.exact_accented", "coração", {.match_case = true, .match_accents = true}},
      {"search.regex", "cora[çc][ãa]o", {.regex = true}},
      {"search.regex_word", "\\b\\w+ção\\b", {.regex = true}},
  };
  for (const Case& c : cases) {
    std::size_t count = 0;
    const double ms = median_ms(5, [&] {
      Searcher searcher(c.query, c.options);
      count = searcher.find_all(text).size();
    });
    const std::string key = c.key;
    std::printf("%s.matches %zu\n", c.key, count);
    report((key + ".count_ms").c_str(), ms, "ms");
    report((key + ".frame_slice_max_ms").c_str(), worst_frame_scan_ms(text, c.query, c.options), "ms (1 MB)");
  }

  // Replace all: 100,000 matches or so (every 13th word, all four ways),
  // found and filled in in one pass and put in the buffer as one undo step;
  // literally and as expressions (the whole match, groups, and one that
  // matches nearly every character).
  struct ReplaceCase {
    const char* key;
    const char* query;
    SearchOptions options;
    const char* replacement;
  } replaces[] = {
      {"replace_all", "coracao", {}, "amor"},
      {"replace_all.regex", "cora[çc][ãa]o", {.regex = true}, "<$0>"},
      {"replace_all.regex_groups", "(cora)[çc]([ãa])o", {.regex = true}, "$2${1}ção"},
      {"replace_all.regex_dense", "\\w", {.regex = true}, "_"},
  };
  for (const ReplaceCase& c : replaces) {
    tl::editor::TextBuffer buffer;
    buffer.load(text);
    Searcher searcher(c.query, c.options);
    reset_peak();
    const long rss_before = status_kib("VmRSS:");
    const auto start = Clock::now();
    tl::search::ReplacedAll done = searcher.replace_all(buffer.text(), c.replacement, {});
    const std::size_t count = done.replaced.count;
    if (done.whole_text)
      buffer.replace_all(std::move(*done.whole_text), {}, std::nullopt, 0);
    else
      buffer.replace_each(std::move(done.replaced.batch), {}, std::nullopt, 0);
    const double replace_ms = ms_since(start);
    const long peak = status_kib("VmHWM:");
    const std::string key = c.key;
    std::printf("%s.matches %zu\n", c.key, count);
    report((key + ".replace_ms").c_str(), replace_ms, "ms (one pass, put in the buffer, one undo step)");
    report((key + ".peak_growth_x_doc").c_str(),
           static_cast<double>(peak - rss_before) * 1024.0 / static_cast<double>(text.size()),
           "× the document (peak resident growth)");
    buffer.undo();
    if (buffer.text() != text) std::fprintf(stderr, "search_speed: undo did not restore the text\n");
  }
  // What replacing did before the pass: every match found, then each one's
  // replacement filled in from an anchored match of its own, which costs a
  // scan of the rest of the text; on the first megabyte only.
  {
    std::size_t cut = 1 << 20;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    const std::string first_mb = text.substr(0, cut);
    Searcher searcher("cora[çc][ãa]o", {.regex = true});
    const auto start = Clock::now();
    const auto matches = searcher.find_all(first_mb);
    const tl::search::Replaced done = tl::search::replace_matches(first_mb, matches, searcher, "<$0>");
    std::printf("replace_all.regex_by_match_1mb.matches %zu\n", done.count);
    report("replace_all.regex_by_match_1mb.replace_ms", ms_since(start), "ms (the former way, 1 MB)");
  }

  // Typing a query in the find bar, one letter a frame, then the frames
  // that finish the search; in the Editor view, and in Split, where the
  // preview's worker parses the text meanwhile.
  for (tl::ViewMode view : {tl::ViewMode::Editor, tl::ViewMode::Split}) {
    const char* name = view == tl::ViewMode::Editor ? "editor" : "split";
    tl::test::AppHarness h;
    h.frame();
    h.app().settings.view = view;
    h.app().load_text(text);
    // The preview has parsed and measured the document first: its own first
    // frames are measured by frame_costs.
    for (int i = 0; i < 100000 && (tl::parse_pending(h.app().preview_cache) || !h.app().preview_cache.layout.all_measured) &&
                    view == tl::ViewMode::Split;
         ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      h.frame();
    }
    for (int i = 0; i < 3; ++i) h.frame();
    h.press(tl::Key::F, true);
    std::vector<double> frames;
    for (char c : std::string("coracao")) {
      const auto start = Clock::now();
      h.frame({tl::TextInput{std::string(1, c)}});
      frames.push_back(ms_since(start));
      for (int i = 0; i < 3; ++i) {
        const auto next = Clock::now();
        h.frame();
        frames.push_back(ms_since(next));
      }
    }
    for (int i = 0; i < 20 && !h.app().find.scan_done; ++i) {
      const auto next = Clock::now();
      h.frame();
      frames.push_back(ms_since(next));
    }
    if (std::getenv("SEARCH_SPEED_FRAMES"))
      for (double f : frames) std::fprintf(stderr, "    frame %.3f ms\n", f);
    std::sort(frames.begin(), frames.end());
    const double p99 = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    const std::string key = std::string("find_typing.") + name;
    std::printf("%s.frames %zu\n", key.c_str(), frames.size());
    report((key + ".median_ms").c_str(), frames[frames.size() / 2], "ms");
    report((key + ".p99_ms").c_str(), p99, "ms");
    report((key + ".max_ms").c_str(), frames.back(), "ms");
    std::fprintf(stderr, "  (count shown: %s)\n", h.app().find.count_text().c_str());
  }
  return 0;
}
