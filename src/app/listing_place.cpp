/*
 * Finds the fenced listing around a line in two steps: the colour runs lead back to where the
 * block-styled stretch begins, then the fence lines are read forward from there. The second step
 * is needed because listings that touch share one stretch of runs, so they are opened and closed
 * in turn until one holds the line. The language is a view into the text and lives no longer than
 * it.
 */
#include "app/listing_place.h"

#include <algorithm>

namespace tl {
namespace {

std::string_view line_at(std::string_view text, std::size_t at) {
  const std::size_t eol = text.find('\n', at);
  return text.substr(at, (eol == std::string_view::npos ? text.size() : eol) - at);
}

// The fence's character and length when `line` is one (up to three spaces
// before it when `indented`), else 0.
std::size_t fence_of(std::string_view line, bool indented, char& mark) {
  // Two spaces and four backticks give 4 when indented; a fourth space before the mark, or fewer
  // than three marks, gives 0.
  std::size_t i = 0;
  while (indented && i < 3 && i < line.size() && line[i] == ' ') ++i;
  if (i >= line.size() || (line[i] != '`' && line[i] != '~')) return 0;
  mark = line[i];
  std::size_t n = i;
  while (n < line.size() && line[n] == mark) ++n;
  return n - i >= 3 ? n - i : 0;
}

std::string_view first_word(std::string_view info) {
  const std::size_t b = info.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  info.remove_prefix(b);
  // "{.python .numbered}" is cut to "{.python" first and then loses its brace and dot.
  info = info.substr(0, info.find_first_of(" \t\r"));
  if (info.starts_with('{')) info.remove_prefix(1);
  if (info.starts_with('.')) info.remove_prefix(1);
  if (info.ends_with('}')) info.remove_suffix(1);
  return info;
}

}  // namespace

std::optional<ListingPlace> listing_around(std::string_view text, std::span<const StyleRun> runs, std::size_t line) {
  if (runs.empty() || line >= text.size()) return std::nullopt;
  // The first run starting after the line; the one before it is the candidate that may hold it.
  auto it = std::upper_bound(runs.begin(), runs.end(), line,
                             [](std::size_t a, const StyleRun& r) { return a < r.begin; });
  if (it == runs.begin() || !std::prev(it)->style.block) return std::nullopt;
  // Back to where the rows on the code background begin: the opening fence
  // of this listing or of one right before it.
  auto first = std::prev(it);
  while (first != runs.begin() && std::prev(first)->style.block) {
    --first;
    if (line - first->begin > kColouredListingBytes) return std::nullopt;
  }
  std::size_t at = first->begin;
  while (at > 0 && text[at - 1] != '\n') --at;
  while (at <= line) {
    char mark = 0;
    const std::string_view open = line_at(text, at);
    const std::size_t length = fence_of(open, false, mark);
    if (length == 0) return std::nullopt;  // indented, quoted: left plain
    ListingPlace place;
    place.language = first_word(open.substr(length + open.find(mark)));
    // An opening fence that ends the text without a line feed would put this one past the end.
    place.code_begin = std::min(text.size(), at + open.size() + 1);
    place.code_end = text.size();
    std::size_t next = text.size();
    for (std::size_t l = place.code_begin; l < text.size();) {
      const std::string_view code_line = line_at(text, l);
      char close_mark = 0;
      const std::size_t close = fence_of(code_line, true, close_mark);
      // Three backticks are closed by four, but not by three tildes or by backticks with a word
      // after them.
      if (close >= length && close_mark == mark &&
          code_line.find_first_not_of(" \t\r", code_line.find(mark) + close) == std::string_view::npos) {
        place.code_end = l;
        next = std::min(text.size(), l + code_line.size() + 1);
        break;
      }
      if (l - place.code_begin > kColouredListingBytes) return std::nullopt;
      l += code_line.size() + 1;
    }
    if (line < place.code_begin) return std::nullopt;  // the fence line itself
    if (line < place.code_end) {
      if (place.language.empty()) return std::nullopt;
      return place;
    }
    if (next <= at) return std::nullopt;
    at = next;
  }
  // Reached when the line is a closing fence: the walk has stepped past it.
  return std::nullopt;
}

}  // namespace tl
