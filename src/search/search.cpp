#include "search/search.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <functional>

#include "search/replacement_sink.h"
#include "search/replacement_template.h"

namespace tl::search {
namespace {

// A literal match can stretch over at most this many bytes per folded byte
// of the query (a character of up to 4 bytes folds to at least one), plus
// room for the combining marks a folded search passes over.
constexpr std::size_t kBytesPerFolded = 4;
constexpr std::size_t kMarkRoom = 256;
// Anchors shorter than this are too common to spare any folding.
constexpr std::size_t kShortestAnchor = 3;
constexpr std::size_t kShortWindow = 4096;
// An expression's slice ends at a line end, but never further than this
// past the slice, so that one call never scans a whole long line.
constexpr std::size_t kRegexLineReach = 64 * 1024;
// Bounds for a pattern that backtracks without end, e.g. (a+)+b.
constexpr std::uint32_t kMatchLimit = 5'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;

bool is_continuation(std::string_view text, std::size_t pos) {
  return pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80;
}

std::size_t to_char_start(std::string_view text, std::size_t pos) {
  pos = std::min(pos, text.size());
  while (is_continuation(text, pos)) ++pos;
  return pos;
}

std::size_t next_char(std::string_view text, std::size_t pos) {
  return pos < text.size() ? pos + decode_at(text, pos).length : pos + 1;
}

bool ascii_only(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::size_t chars_in(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string compile_message(int code, std::size_t offset, std::string_view pattern) {
  const char* why = nullptr;
  switch (code) {
    case PCRE2_ERROR_END_BACKSLASH: why = "barra invertida no fim"; break;
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET: why = "falta fechar um colchete"; break;
    case PCRE2_ERROR_QUANTIFIER_INVALID: why = "repetição sem nada para repetir"; break;
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER: why = "repetição com limites trocados"; break;
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG: why = "repetição grande demais"; break;
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS: why = "falta fechar um parêntese"; break;
    case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS: why = "parêntese fechado sem ter sido aberto"; break;
    default: why = "erro de sintaxe"; break;
  }
  // PCRE2 points after the last character for what is missing at the end.
  const std::size_t at = std::min(chars_in(pattern.substr(0, std::min(offset, pattern.size()))) + 1, chars_in(pattern));
  return std::string("Expressão regular inválida: ") + why + " (caractere " + std::to_string(at) + ")";
}

}  // namespace

struct Searcher::Regex {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  pcre2_match_context* context = nullptr;
  ~Regex() {
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
  // The match's result: >= 0 found, PCRE2_ERROR_NOMATCH, or a limit hit.
  int match(std::string_view text, std::size_t length, std::size_t start, std::uint32_t flags) const {
    return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), length, start, flags, data, context);
  }
  const PCRE2_SIZE* groups() const { return pcre2_get_ovector_pointer(data); }
  std::uint32_t group_count() const { return pcre2_get_ovector_count(data); }
};

Searcher::Searcher(std::string_view query, SearchOptions options) : options_(options) {
  if (query.empty()) return;
  if (options.regex) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF;
    if (!options.match_case) flags |= PCRE2_CASELESS;
    pcre2_code* compiled =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(query.data()), query.size(), flags, &code, &offset, nullptr);
    if (!compiled) {
      error_ = compile_message(code, offset, query);
      return;
    }
    regex_ = std::make_unique<Regex>();
    regex_->code = compiled;
    pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);  // without JIT the interpreter runs: slower, same answers
    regex_->data = pcre2_match_data_create_from_pattern(compiled, nullptr);
    regex_->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(regex_->context, kMatchLimit);
    pcre2_set_depth_limit(regex_->context, kDepthLimit);
    pcre2_set_heap_limit(regex_->context, kHeapLimitKiB);
    return;
  }
  const CaseRule case_rule = options.match_case ? CaseRule::Keep : CaseRule::Fold;
  const AccentRule accent_rule = options.match_accents ? AccentRule::Keep : AccentRule::Drop;
  if (options.match_case && options.match_accents && ascii_only(query)) {
    exact_bytes_ = true;
    query_ = std::string(query);
    return;
  }
  fold_.emplace(case_rule, accent_rule);
  query_ = fold_->of_text(query);
  if (options.match_case && options.match_accents) choose_anchor();
  for (int c = 0; c < 128; ++c) ascii_fold_[c] = fold_->of(static_cast<char32_t>(c))[0];
}

void Searcher::choose_anchor() {
  // Exact, the text folds to its canonical decomposition: a letter with
  // marks becomes its base letter and the marks, and only three characters
  // other than ASCII itself fold to ASCII alone (U+212A to K, U+037E to ;,
  // U+1FEF to `). So in a run of ASCII in the folded query every byte but
  // the last is in the text as it stands; the last may be the base of a
  // letter with marks when marks follow it in the query.
  std::size_t best = 0, best_at = 0;
  for (std::size_t i = 0; i < query_.size();) {
    const auto plain = [&](std::size_t k) {
      const char c = query_[k];
      return static_cast<unsigned char>(c) < 0x80 && c != 'K' && c != ';' && c != '`';
    };
    if (!plain(i)) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < query_.size() && plain(j)) ++j;
    const std::size_t length = j < query_.size() ? j - i - 1 : j - i;
    if (length > best) {
      best = length;
      best_at = i;
    }
    i = j;
  }
  if (best < kShortestAnchor) return;
  anchor_ = query_.substr(best_at, best);
  anchor_at_ = best_at;
}

Searcher::~Searcher() = default;
Searcher::Searcher(Searcher&&) noexcept = default;
Searcher& Searcher::operator=(Searcher&&) noexcept = default;

bool Searcher::finds_nothing() const { return regex_ ? false : query_.empty(); }

std::size_t Searcher::reach() const {
  if (regex_) return kRegexLineReach;
  return query_.size() * kBytesPerFolded + kMarkRoom;
}

bool Searcher::whole_word_at(std::string_view text, std::size_t begin, std::size_t end) const {
  if (!options_.whole_word) return true;
  if (begin > 0 && is_word_char(decode_at(text, char_start_before(text, begin)).c)) return false;
  if (end < text.size() && is_word_char(decode_at(text, end).c)) return false;
  return true;
}

Slice Searcher::find_slice(std::string_view text, ByteOffset from, std::size_t length) {
  const std::size_t start = to_char_start(text, from.value);
  const std::size_t to = to_char_start(text, start + std::max<std::size_t>(length, 1));
  if (finds_nothing() || start >= text.size()) return Slice{{}, ByteOffset{text.size()}, true, std::nullopt};
  return regex_ ? find_regex(text, start, to) : find_literal(text, start, to);
}

std::vector<Match> Searcher::find_all(std::string_view text) {
  constexpr std::size_t kSlice = 1 << 20;
  std::vector<Match> all;
  ByteOffset at{0};
  for (;;) {
    Slice slice = find_slice(text, at, kSlice);
    all.insert(all.end(), slice.matches.begin(), slice.matches.end());
    if (slice.done || slice.error) break;
    at = slice.next;
  }
  return all;
}

Slice Searcher::find_literal(std::string_view text, std::size_t from, std::size_t to) {
  if (!anchor_.empty()) return find_anchored(text, from, to);
  Slice slice;
  std::size_t last_end = from;
  if (exact_bytes_) {
    // Only matches that start before `to` are wanted: the view ends where
    // such a match would end.
    const std::string_view window = text.substr(0, std::min(text.size(), to + query_.size() - 1));
    for (std::size_t pos = from;;) {
      const std::size_t found = window.find(query_, pos);
      if (found == std::string_view::npos) break;
      const std::size_t end = found + query_.size();
      const bool before_mark = end < text.size() && is_mark(decode_at(text, end).c);
      if (!before_mark && whole_word_at(text, found, end)) {
        slice.matches.push_back({ByteOffset{found}, ByteOffset{end}});
        last_end = end;
        pos = end;
      } else {
        pos = next_char(text, found);
      }
    }
    slice.done = to >= text.size();
    slice.next = ByteOffset{std::max(to, last_end)};
    return slice;
  }

  // Fold [from, window_end) into folded_, remembering for each folded byte
  // the original character it came from. The window ends on a character
  // that is no combining mark, so no mark is cut off its letter.
  std::size_t window_end = std::min(text.size(), to + reach());
  window_end = to_char_start(text, window_end);
  while (window_end < text.size() && is_mark(decode_at(text, window_end).c)) window_end = next_char(text, window_end);
  const bool last_window = window_end >= text.size();
  const std::size_t accept_before = last_window ? text.size() : to;

  last_end = scan_window(text, from, window_end, accept_before, slice, last_end);
  slice.done = last_window;
  slice.next = ByteOffset{last_window ? text.size() : std::max(to, last_end)};
  return slice;
}

Slice Searcher::find_anchored(std::string_view text, std::size_t from, std::size_t to) {
  Slice slice;
  std::size_t last_end = from;
  // A match holds the anchor at most this many bytes after its start (each
  // folded byte comes from at most one whole character), and ends at most
  // this many after the anchor.
  const std::size_t before = anchor_at_ * kBytesPerFolded;
  const std::size_t after = (query_.size() - anchor_at_) * kBytesPerFolded;
  const bool last = to >= text.size();
  const std::size_t accept_before = last ? text.size() : to;
  const std::string_view look_in = text.substr(0, std::min(text.size(), to + before + anchor_.size()));
  if (anchor_at_ == 0) {
    // The anchor opens the query: a match starts where it is found.
    for (std::size_t at = look_in.find(anchor_, from); at != std::string_view::npos && at < accept_before;
         at = look_in.find(anchor_, at)) {
      const std::optional<std::size_t> end = match_at(text, at);
      if (end && whole_word_at(text, at, *end)) {
        slice.matches.push_back({ByteOffset{at}, ByteOffset{*end}});
        last_end = *end;
        at = *end;
      } else {
        ++at;
      }
    }
    slice.done = last;
    slice.next = ByteOffset{last ? text.size() : std::max(to, last_end)};
    return slice;
  }
  // Windows around the anchors, joined where they meet, are folded and
  // searched as a whole search would: every match lies inside the window of
  // its own anchor.
  std::size_t window_from = 0, window_to = 0;
  bool open = false;
  const auto close = [&] {
    if (open) last_end = scan_window(text, window_from, window_to, accept_before, slice, last_end);
    open = false;
  };
  for (std::size_t at = look_in.find(anchor_, from); at != std::string_view::npos; at = look_in.find(anchor_, at + 1)) {
    std::size_t begin = to_char_start(text, at > from + before ? at - before : from);
    // A window starts on a letter, not on the marks that belong to it.
    while (begin > from && is_mark(decode_at(text, begin).c)) begin = char_start_before(text, begin);
    std::size_t end = to_char_start(text, std::min(text.size(), at + after + kBytesPerFolded));
    while (end < text.size() && is_mark(decode_at(text, end).c)) end = next_char(text, end);
    if (open && begin <= window_to) {
      window_to = std::max(window_to, end);
      continue;
    }
    close();
    window_from = std::max(begin, last_end);
    window_to = end;
    open = true;
  }
  close();
  slice.done = last;
  slice.next = ByteOffset{last ? text.size() : std::max(to, last_end)};
  return slice;
}

std::optional<std::size_t> Searcher::match_at(std::string_view text, std::size_t begin) {
  std::size_t q = 0, i = begin;
  while (q < query_.size()) {
    if (i >= text.size()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (query_[q] != ascii_fold_[byte]) return std::nullopt;
      ++q;
      ++i;
      continue;
    }
    // A character whose folding runs past the query's end is not matched whole.
    const Decoded d = decode_at(text, i);
    const std::string_view piece = fold_->of(d.c);
    if (std::string_view(query_).substr(q, piece.size()) != piece || q + piece.size() > query_.size())
      return std::nullopt;
    q += piece.size();
    i += d.length;
  }
  if (i < text.size() && is_mark(decode_at(text, i).c)) return std::nullopt;  // its marks would be cut off
  return i;
}

std::size_t Searcher::scan_window(std::string_view text, std::size_t from, std::size_t window_end,
                                  std::size_t accept_before, Slice& slice, std::size_t last_end) {
  fold_window(text, from, window_end);
  const std::size_t n = folded_.size();
  // The skip table pays off on long windows; a short one (around an
  // anchor) is quicker to look through directly.
  const bool long_window = n > kShortWindow;
  const std::boyer_moore_horspool_searcher finder(query_.begin(), long_window ? query_.end() : query_.begin());
  const auto find_from = [&](std::size_t pos) {
    if (!long_window) return folded_.find(query_, pos);
    const auto hit = std::search(folded_.begin() + static_cast<std::ptrdiff_t>(pos), folded_.end(), finder);
    return hit == folded_.end() ? std::string::npos : static_cast<std::size_t>(hit - folded_.begin());
  };
  const auto origin_at = [&](std::size_t f) { return f < n ? from + origin_[f] : window_end; };
  for (std::size_t pos = 0;;) {
    const std::size_t fs = find_from(pos);
    if (fs == std::string::npos) break;
    const std::size_t fe = fs + query_.size();
    const std::size_t begin = from + origin_[fs];
    if (begin >= accept_before) break;
    // Whole characters only: ß is "ss", but "s" does not find half of it.
    const bool starts_char = fs == 0 || origin_[fs - 1] != origin_[fs];
    const bool ends_char = fe == n || origin_[fe] != origin_[fe - 1];
    const bool before_mark = options_.match_accents && fe < n && is_mark(decode_at(folded_, fe).c);
    const std::size_t end = origin_at(fe);
    if (starts_char && ends_char && !before_mark && whole_word_at(text, begin, end)) {
      slice.matches.push_back({ByteOffset{begin}, ByteOffset{end}});
      last_end = end;
      pos = fe;
    } else {
      pos = fs + 1;
    }
  }
  return last_end;
}

void Searcher::fold_window(std::string_view text, std::size_t from, std::size_t to) {
  // Written through pointers into buffers sized ahead: this loop is most of
  // what a search ignoring case or accents costs. ASCII folds byte for byte;
  // only a longer folded character (ß → ss, é → e + U+0301) makes room.
  const auto room_for = [&](std::size_t k, std::size_t more) {
    if (k + more <= folded_.size()) return;
    const std::size_t size = (k + more) + (k + more) / 4 + 64;
    folded_.resize(size);
    origin_.resize(size);
  };
  folded_.resize(to - from + 64);
  origin_.resize(to - from + 64);
  std::size_t k = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = from; i < to;) {
    char* out = folded_.data();
    std::uint32_t* origin = origin_.data();
    while (i < to && bytes[i] < 0x80) {
      out[k] = ascii_fold_[bytes[i]];
      origin[k++] = static_cast<std::uint32_t>(i - from);
      ++i;
    }
    if (i >= to) break;
    const Decoded d = decode_at(text, i);
    const std::string_view piece = fold_->of(d.c);
    room_for(k, piece.size() + (to - i));
    std::copy(piece.begin(), piece.end(), folded_.begin() + static_cast<std::ptrdiff_t>(k));
    std::fill_n(origin_.begin() + static_cast<std::ptrdiff_t>(k), piece.size(), static_cast<std::uint32_t>(i - from));
    k += piece.size();
    i += d.length;
  }
  folded_.resize(k);
  origin_.resize(k);
}

Slice Searcher::find_regex(std::string_view text, std::size_t from, std::size_t to) {
  Slice slice;
  std::size_t cut = text.size();
  if (to < text.size()) {
    const std::size_t line_end = text.find('\n', to);
    cut = line_end != std::string_view::npos && line_end - to < kRegexLineReach
              ? line_end + 1
              : to_char_start(text, std::min(text.size(), to + kRegexLineReach));
  }
  const bool last = cut >= text.size();
  const std::size_t accept_before = last ? text.size() : to;
  std::size_t last_end = from;
  for (std::size_t pos = from; pos <= cut;) {
    const int rc = regex_->match(text, cut, pos, 0);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) {
      slice.error = "A expressão regular é custosa demais para este texto";
      slice.done = true;
      slice.next = ByteOffset{text.size()};
      return slice;
    }
    const PCRE2_SIZE* groups = regex_->groups();
    const std::size_t begin = groups[0], end = groups[1];
    if (begin >= accept_before) break;
    // Empty matches (a*, ^) find no text to show or replace: passed over.
    if (end > begin && whole_word_at(text, begin, end)) {
      slice.matches.push_back({ByteOffset{begin}, ByteOffset{end}});
      last_end = end;
      pos = end;
    } else {
      pos = next_char(text, begin);
    }
  }
  slice.done = last;
  slice.next = ByteOffset{last ? text.size() : std::max(to, last_end)};
  return slice;
}

MatchGroups Searcher::groups_of_last_match(std::string_view subject) const {
  const PCRE2_SIZE* ovector = regex_->groups();
  const Regex* regex = regex_.get();
  return MatchGroups{
      .count = regex_->group_count(),
      .group = [ovector, subject](std::uint32_t n) -> std::string_view {
        if (ovector[2 * n] == PCRE2_UNSET || ovector[2 * n + 1] < ovector[2 * n]) return {};
        return subject.substr(ovector[2 * n], ovector[2 * n + 1] - ovector[2 * n]);
      },
      .number_of =
          [regex](const std::string& name) {
            return pcre2_substring_number_from_name(regex->code, reinterpret_cast<PCRE2_SPTR>(name.c_str()));
          },
  };
}

std::string Searcher::replacement_for(std::string_view text, Match match, std::string_view replacement) {
  if (!regex_) return std::string(replacement);
  const int rc = regex_->match(text, text.size(), match.begin.value, PCRE2_ANCHORED);
  if (rc < 0) return std::string(replacement);
  std::string out;
  fill_in_template(replacement, groups_of_last_match(text), out);
  return out;
}

namespace {

bool stop_asked(const PassControl& control) {
  return control.stop && control.stop->load(std::memory_order_relaxed);
}

void note_reached(const PassControl& control, std::size_t at) {
  if (control.reached) control.reached->store(at, std::memory_order_relaxed);
}

ReplacedAll stopped_pass() {
  ReplacedAll out;
  out.stopped = true;
  return out;
}

ReplacedAll gave_up(std::string why) {
  ReplacedAll out;
  out.error = std::move(why);
  return out;
}

ReplacedAll finished_pass(ReplacementSink& sink) {
  ReplacedAll out;
  out.replaced.count = sink.count();
  out.whole_text = sink.take_whole_text();
  out.replaced.batch = sink.take_batch();
  return out;
}

}  // namespace

ReplacedAll Searcher::replace_all(std::string_view text, std::string_view replacement, const PassControl& control) {
  if (finds_nothing()) return {};
  return regex_ ? replace_all_regex(text, replacement, control) : replace_all_literal(text, replacement, control);
}

ReplacedAll Searcher::replace_all_literal(std::string_view text, std::string_view replacement,
                                          const PassControl& control) {
  // Slices as find_all's, but short, so that the folded copy of one stays small.
  constexpr std::size_t kPassSlice = 256 * 1024;
  ReplacementSink sink(text);
  std::size_t kept = 0;
  for (ByteOffset at{0};;) {
    if (stop_asked(control)) return stopped_pass();
    Slice slice = find_slice(text, at, kPassSlice);
    if (slice.error) return gave_up(std::move(*slice.error));
    for (const Match& m : slice.matches) {
      if (m.begin.value < kept) continue;
      sink.open(m.begin.value).append(replacement);
      sink.close(m.begin.value, m.end.value);
      kept = m.end.value;
    }
    note_reached(control, slice.next.value);
    if (slice.done) break;
    at = slice.next;
  }
  return finished_pass(sink);
}

ReplacedAll Searcher::replace_all_regex(std::string_view text, std::string_view replacement,
                                        const PassControl& control) {
  // One match after another from where the last one ended, on the whole
  // text: each match is found once and fills in the replacement from its
  // own groups. Empty matches are passed over as the search passes them.
  constexpr unsigned kCheckEvery = 256;
  ReplacementSink sink(text);
  const MatchGroups groups = groups_of_last_match(text);
  const bool plain = replacement.find('$') == std::string_view::npos;
  const PCRE2_SIZE* ovector = regex_->groups();
  unsigned since_check = 0;
  for (std::size_t pos = 0; pos <= text.size();) {
    if (++since_check == kCheckEvery) {
      since_check = 0;
      if (stop_asked(control)) return stopped_pass();
      note_reached(control, pos);
    }
    const int rc = regex_->match(text, text.size(), pos, 0);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) return gave_up("A expressão regular é custosa demais para este texto");
    const std::size_t begin = ovector[0], end = ovector[1];
    if (end > begin && whole_word_at(text, begin, end)) {
      std::string& out = sink.open(begin);
      if (plain)
        out.append(replacement);
      else
        fill_in_template(replacement, groups, out);
      sink.close(begin, end);
      pos = end;
    } else {
      pos = next_char(text, begin);
    }
  }
  note_reached(control, text.size());
  return finished_pass(sink);
}

Replaced replace_matches(std::string_view text, const std::vector<Match>& matches, Searcher& searcher,
                         std::string_view replacement) {
  Replaced result;
  std::size_t kept = 0;
  const bool plain = !searcher.options().regex;
  result.batch.pieces.reserve(matches.size());
  if (plain) result.batch.inserted.reserve(matches.size() * replacement.size());
  for (const Match& m : matches) {
    if (m.begin.value < kept || m.end.value > text.size() || m.end.value < m.begin.value) continue;
    const std::size_t before = result.batch.inserted.size();
    if (plain)
      result.batch.inserted.append(replacement);
    else
      result.batch.inserted.append(searcher.replacement_for(text, m, replacement));
    result.batch.pieces.push_back(
        EditBatch::Piece{m.begin.value, m.end.value - m.begin.value, result.batch.inserted.size() - before});
    kept = m.end.value;
    ++result.count;
  }
  return result;
}

}  // namespace tl::search
