// Spell checking in Portuguese, on generated text (a word list with a few
// misspellings, code spans, links and a fenced block now and then):
//   spelling.open_ms            opening the Brazilian dictionary
//   spelling.check_1mb_ms       checking every word of 1 MB on one thread
//   spelling.1mb.visible_ms     from loading 1 MB in the editor until its
//                               visible lines have their results (frames
//                               drawn every millisecond meanwhile; the
//                               dictionary opened beforehand)
//   spelling.1mb.total_ms       ... until every line has its result
//   spelling.SIZE.type.{on,off}.{median,p99}_ms
//                               a character typed into the middle of the
//                               document per frame, with checking on and off
//   spelling.list.N.bytes       a personal word list of N words (100,000 and
//                               840,000): its size,
//   spelling.list.N.read_ms     reading it (median of 5, on the worker),
//   spelling.list.N.first_frames_ms
//                               the editor's first two frames with it in place
//                               (the second hands the worker its first lines),
//   spelling.list.N.in_effect_ms
//                               from the first frame until a word of the list
//                               on screen counts as correct (the dictionary's
//                               opening included)
//
//   spelling_speed [--frames N]
//
// Prints "key value" lines on standard output, a summary on standard error.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/app_harness.h"
#include "app/spelling_session.h"
#include "spelling/dictionaries.h"
#include "spelling/personal_words.h"
#include "spelling/speller.h"
#include "spelling/word_split.h"

namespace {

using Clock = std::chrono::steady_clock;
const ImVec2 kWindow{1180, 760};
const ImVec2 kInEditor{590, 420};

// The count is a double, so parts of a millisecond survive: 250 microseconds come back as 0.25.
double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Stops the whole benchmark with status 1 when a precondition or a sanity check fails, so that
// figures from a meaningless run are not taken for results. std::exit does not unwind the stack,
// so the callers' local objects are not destroyed.
void expect(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "spelling_speed: expected: %s\n", what);
  std::exit(1);
}

const char* const kWords[] = {
    "a", "o", "de", "que", "e", "do", "da", "em", "um", "para", "com", "não", "uma", "os", "no", "se", "na", "por",
    "mais", "as", "dos", "como", "mas", "foi", "ao", "ele", "das", "tem", "à", "seu", "sua", "ou", "ser", "quando",
    "muito", "há", "nos", "já", "está", "eu", "também", "só", "pelo", "pela", "até", "isso", "ela", "entre", "era",
    "depois", "sem", "mesmo", "aos", "ter", "seus", "quem", "nas", "me", "esse", "eles", "estão", "você", "tinha",
    "foram", "essa", "num", "nem", "suas", "meu", "às", "minha", "têm", "numa", "pelos", "elas", "havia", "seja",
    "qual", "será", "nós", "tenho", "lhe", "deles", "essas", "esses", "pelas", "este", "fosse", "dele", "ação",
    "coração", "informação", "educação", "cidade", "trabalho", "história", "guarda-chuva", "fazê-lo", "disse-lhe",
    "d'água", "pé-de-moleque", "médico", "público", "política", "econômico", "rápido", "família", "país", "português",
    "escrever", "editor", "texto", "arquivo", "frase", "palavra", "sempre", "nunca", "hoje", "amanhã", "ontem",
};
const char* const kMisspelled[] = {"fraze", "caza", "pesoa", "excessão", "concerteza", "agente", "previlégio"};

// About `bytes` of Markdown in Portuguese.
std::string portuguese_text(std::size_t bytes, unsigned seed) {
  // A fixed seed gives the same text on each run with the same standard library, which keeps the
  // timings comparable.
  std::mt19937 rng(seed);
  // Gives 0 to n - 1, both included. n must be above 0, since n - 1 would wrap round.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  std::string text;
  std::size_t paragraph = 0;
  while (text.size() < bytes) {
    // Paragraphs 25, 50, 75 and so on are a fenced block instead of prose. The test comes before
    // the heading's, so paragraph 175, a multiple of both 25 and 7, gets the fence and no heading.
    if (++paragraph % 25 == 0) {
      text += "```c\nint main(void) { return xptoz(); }\n```\n\n";
      continue;
    }
    if (paragraph % 7 == 0) text += "## Capítulo " + std::to_string(paragraph) + "\n\n";
    for (int line = 0; line < 4; ++line) {
      std::string row;
      bool capital = true;
      // The size is in bytes, so an accented letter counts as two. The word that passes 70 is kept
      // whole, and rows therefore vary a little in length.
      while (row.size() < 70) {
        // About one word in 40 is drawn from the misspelled list; main relies on this rate for its
        // check of the totals.
        std::string word = pick(40) == 0 ? kMisspelled[pick(std::size(kMisspelled))] : kWords[pick(std::size(kWords))];
        // Only words starting with an ASCII letter are raised, as "hoje" to "Hoje". An accented
        // first letter starts with a byte outside this range and stays as it is.
        if (capital && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
        capital = false;
        // Both wrappings can fall on one word: the code span is made first and then becomes the
        // link's label and the end of its address.
        if (pick(30) == 0) word = "`" + word + "_x`";
        if (pick(60) == 0) word = "[" + word + "](https://exemplo.com.br/" + word + ")";
        row += word;
        if (pick(9) == 0) {
          row += ".";
          capital = true;
        }
        row += " ";
      }
      // Each word is followed by a space, so the last character is a spare one and can turn into
      // the line's end.
      row.back() = '\n';
      text += row;
    }
    text += "\n";
  }
  return text;
}

struct Stats {
  double median = 0, p99 = 0;
};

// Takes its own copy, because sorting would lose the order of the frames for the caller. The list
// must not be empty. Each rank is rounded up and counted from 1: with 20 samples the median is the
// 10th smallest, and p99 is ceil(19.8) = 20, the largest.
Stats summarize(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto rank = [&](double q) {
    auto r = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size())));
    return ms[std::clamp<std::size_t>(r, 1, ms.size()) - 1];
  };
  return {rank(0.5), rank(0.99)};
}

// The lines the editor shows.
std::pair<std::size_t, std::size_t> shown_lines(tl::EditorApp& app) {
  // Turns the rows of the last frame into a half-open range of document lines. With first_row 10
  // and 5 rows drawn, the last row is 14, and the end is one past the line that holds it. Counting
  // at least one row keeps the subtraction from going below first_row when nothing was drawn.
  const auto& report = app.editor.last_frame();
  const auto& index = app.editor.layout().index();
  return {index.line_at(tl::RowNumber{report.first_row}),
          index.line_at(tl::RowNumber{report.first_row + std::max<std::size_t>(report.rows_drawn, 1) - 1}) + 1};
}

// Draws one frame with the given input and returns its time in milliseconds. The mouse is placed
// before the clock starts, so only the harness's frame is measured.
double frame(tl::test::AppHarness& h, std::vector<tl::InputEvent> events = {}) {
  ImGui::GetIO().MousePos = kInEditor;
  const auto start = Clock::now();
  h.frame(std::move(events));
  return ms_since(start);
}

// Waits until the worker has opened the dictionary (a first tiny text).
void open_dictionary(tl::test::AppHarness& h) {
  // This starts the app, so callers must set the harness's options, such as with_spelling, before
  // they call.
  tl::EditorApp& app = h.start();
  h.frame();
  app.load_text("Uma palavra.\n");
  h.frame();
  // Waiting for the worker alone is not enough: the marks are looked at again only after another
  // frame has run. The count bounds the wait, so a dictionary that does not open ends in the
  // failed check below and not in a hang.
  for (int i = 0; i < 10000 && !app.spelling.marks.all_checked(); ++i) {
    if (app.spelling.worker) app.spelling.worker->wait_idle();
    h.frame();
  }
  expect(app.spelling.marks.line_count() > 0 && app.spelling.marks.all_checked(), "the dictionary opened");
}

void check_from_scratch(const std::string& text) {
  tl::test::AppHarness h(std::nullopt, kWindow);
  h.with_spelling = true;
  open_dictionary(h);
  tl::EditorApp& app = h.app();
  expect(app.spelling.checking(), "a Brazilian dictionary (scripts/install-deps)");
  // The clock starts before the load, so the time to take in the text is part of both figures.
  const auto start = Clock::now();
  app.load_text(text, std::string());
  double visible = -1;
  do {
    frame(h);
    const auto [first, end] = shown_lines(app);
    // A negative value means not seen yet, so only the first frame with all visible lines checked
    // sets the time. The line count is tested first so that an empty set of marks cannot pass for
    // a finished one.
    if (visible < 0 && app.spelling.marks.line_count() > 0 && app.spelling.marks.checked(first, end)) {
      frame(h);  // the frame that draws them
      visible = ms_since(start);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (!app.spelling.marks.near_checked());
  const double total = ms_since(start);
  expect(visible >= 0, "the visible lines were checked");
  expect(!app.spelling.visible_wrong.empty(), "misspelled words in view were underlined");
  std::printf("spelling.1mb.visible_ms %.3f\nspelling.1mb.total_ms %.3f\n", visible, total);
  std::fprintf(stderr, "  1 MB from scratch: visible lines %.1f ms, all lines %.1f ms\n", visible, total);
}

// Measures single keystrokes on a harness of its own, so no state of one run, such as typed text
// or cached results, carries over through the app to the next.
void typing(const std::string& label, const std::string& text, bool on, int frames) {
  tl::test::AppHarness h(std::nullopt, kWindow);
  h.with_spelling = true;
  open_dictionary(h);
  tl::EditorApp& app = h.app();
  // Switched off only after the dictionary has opened, so both variants go through the same start
  // and differ just in the checking.
  if (!on) {
    tl::toggle_spelling(app);
    expect(!app.spelling.checking(), "checking off");
  }
  app.load_text(text, std::string());
  const std::size_t middle = app.buffer.lines().char_count() / 2;
  // Equal ends make a caret with nothing selected, so typing inserts and replaces nothing.
  app.pending_selection = tl::CharSelection{tl::CharIndex{middle}, tl::CharIndex{middle}};
  frame(h);
  frame(h);
  // The visible lines checked first, as a user would see them; a large
  // document's other lines go on being checked while the keys come.
  for (int i = 0; on && i < 100000; ++i) {
    const auto [first, end] = shown_lines(app);
    if (app.spelling.marks.checked(first, end)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frame(h);
  }
  // Five keystrokes go unmeasured, so that one-off costs of the first edits stay out of the
  // samples.
  for (int i = 0; i < 5; ++i) frame(h, {tl::TextInput{"x"}});
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) ms.push_back(frame(h, {tl::TextInput{"x"}}));
  const Stats s = summarize(ms);
  const char* state = on ? "on" : "off";
  std::printf("spelling.%s.type.%s.median_ms %.4f\nspelling.%s.type.%s.p99_ms %.4f\n", label.c_str(), state, s.median,
              label.c_str(), state, s.p99);
  std::fprintf(stderr, "  %-5s typing, checking %-3s median %.3f ms   p99 %.3f ms   (%d frames)\n", label.c_str(),
               state, s.median, s.p99, frames);
}

// A list of `count` made-up words, as a user's list grown over years (or
// imported from another program) might hold: names, terms, accents.
const char* const kStems[] = {"Tinta", "ação", "Souza", "kube", "Álvares", "micro", "xpto", "neuro"};

// The i-th word: a stem and a run of letters told apart by i.
std::string list_word(std::size_t i) {
  std::string word = kStems[i % std::size(kStems)];
  for (std::size_t n = i * 7919 % 1000003 + 1; n > 0; n /= 26) word += static_cast<char>('a' + n % 26);
  return word;
}

std::string word_list(std::size_t count) {
  std::string text;
  text.reserve(count * 14);
  for (std::size_t i = 0; i < count; ++i) text += list_word(i) + "\n";
  return text;
}

void personal_list(std::size_t count) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/spelling-speed-XXXXXX";
  expect(::mkdtemp(dir.data()) != nullptr, "a folder for the word list");
  const std::string path = dir + "/palavras.txt";
  const std::string list = word_list(count);
  {
    std::ofstream out(path, std::ios::binary);
    out << list;
    expect(out.good(), "the word list written");
  }
  const std::string label = std::to_string(count);
  std::vector<double> reads;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    auto read = tl::spelling::read_personal_words(path);
    reads.push_back(ms_since(start));
    const auto* words = std::get_if<tl::spelling::WordSet>(&read);
    expect(words && words->size() == count, "every word of the list read");
  }

  // A word of the list, at the end of the file, in the text on screen.
  const std::string last = list_word((count - 1) / std::size(kStems) * std::size(kStems));
  tl::test::AppHarness h(std::nullopt, kWindow);
  h.with_spelling = true;
  tl::EditorApp& app = h.start();
  app.spelling.personal_path = path;
  app.load_text("Uma fraze com " + last + ".\n");
  const auto start = Clock::now();
  frame(h);
  frame(h);
  const double first_frames = ms_since(start);
  for (int i = 0; i < 100000 && !(app.spelling.marks.line_count() > 0 && app.spelling.marks.all_checked()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frame(h);
  }
  const double in_effect = ms_since(start);
  frame(h);
  expect(app.spelling.visible_wrong.size() == 1, "only the misspelled word underlined, not the list's");

  std::printf("spelling.list.%s.bytes %zu\nspelling.list.%s.read_ms %.3f\nspelling.list.%s.first_frames_ms %.3f\n"
              "spelling.list.%s.in_effect_ms %.3f\n",
              label.c_str(), list.size(), label.c_str(), summarize(reads).median, label.c_str(),
              first_frames, label.c_str(), in_effect);
  std::fprintf(stderr, "  personal list of %zu words: read %.1f ms, first two frames %.1f ms, in effect after %.1f ms\n",
               count, summarize(reads).median, first_frames, in_effect);
  std::remove(path.c_str());
  ::rmdir(dir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(20, std::atoi(argv[++i]));

  const auto dictionary = tl::spelling::pick_dictionary(
      tl::spelling::find_dictionaries(tl::spelling::dictionary_folders(nullptr)), "pt_BR");
  expect(dictionary && dictionary->language == "pt_BR", "a Brazilian dictionary (scripts/install-deps)");
  auto start = Clock::now();
  auto speller = tl::spelling::Speller::open(*dictionary);
  const double open = ms_since(start);
  expect(speller != nullptr, "the dictionary opened");

  const std::string one = portuguese_text(1 << 20, 1);
  start = Clock::now();
  std::size_t words = 0, wrong = 0;
  tl::spelling::BlockState state;
  std::size_t from = 0;
  while (from < one.size()) {
    std::size_t end = one.find('\n', from);
    if (end == std::string::npos) end = one.size();
    const std::string_view line(one.data() + from, end - from);
    if (!tl::spelling::is_code_line(line, state))
      for (const auto& w : tl::spelling::words_to_check(line)) {
        ++words;
        wrong += !speller->correct(line.substr(w.begin, w.end - w.begin));
      }
    from = end + 1;
  }
  const double check = ms_since(start);
  expect(wrong > 0 && wrong < words / 10, "some misspelled words, not many");
  std::printf("spelling.open_ms %.3f\nspelling.check_1mb_ms %.3f\nspelling.check_1mb_words %zu\n", open, check, words);
  std::fprintf(stderr, "  dictionary open %.1f ms; 1 MB checked on one thread in %.1f ms (%zu words, %zu wrong)\n",
               open, check, words, wrong);
  speller.reset();

  for (std::size_t count : {100000, 840000}) personal_list(count);
  check_from_scratch(one);
  const std::string ten = portuguese_text(10 << 20, 2);
  for (bool on : {false, true}) typing("1mb", one, on, frames);
  for (bool on : {false, true}) typing("10mb", ten, on, frames);
  return 0;
}
