// Formatting commands and the document's counters on arbitrary text.
// Input layout: kind, heading level, selection start and end (one byte each),
// then the text (made valid UTF-8 the way a file's contents are).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/document.h"
#include "document/formatting.h"
#include "document/text_counts.h"
#include "document/utf8.h"

namespace {

#define CHECK(cond)                                                      \
  do {                                                                   \
    if (!(cond)) {                                                       \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                      \
    }                                                                    \
  } while (0)

std::string_view chars(std::string_view text, std::size_t start, std::size_t end) {
  std::size_t b = tl::utf8::byte_offset(text, start);
  std::size_t c = tl::utf8::byte_offset(text, end);
  return text.substr(b, c - b);
}

// Text before character `start` and after character `end`.
std::string_view head(std::string_view text, std::size_t start) { return text.substr(0, tl::utf8::byte_offset(text, start)); }
std::string_view tail(std::string_view text, std::size_t end) { return text.substr(tl::utf8::byte_offset(text, end)); }

std::size_t line_feeds_before(std::string_view text, std::size_t char_index) {
  std::size_t n = 0;
  for (char ch : head(text, char_index)) n += ch == '\n';
  return n;
}

void check_counters(std::string_view text, std::size_t caret) {
  const tl::TextStats s = tl::stats(text);
  CHECK(s.chars == tl::utf8::char_count(text));
  CHECK(s.words <= s.chars);
  CHECK(s.lines <= s.chars);
  CHECK((s.lines == 0) == text.empty());
  const tl::CaretPosition pos = tl::cursor_position(text, caret);
  CHECK(pos.line == 1 + line_feeds_before(text, caret));
  CHECK(pos.column >= 1 && pos.column <= s.chars + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::string_view raw(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::string text = tl::utf8::lossy(raw);
  const std::size_t n = tl::utf8::char_count(text);

  const tl::FormatKind kind(static_cast<tl::FormatKind::Kind>(data[0] % 10), data[1] % 9);
  // Reach a little past the end so that clamping is exercised too.
  const auto [from, to] = tl::clamp_selection(text, tl::CharIndex{data[2] % (n + 3)}, tl::CharIndex{data[3] % (n + 3)});
  const std::size_t start = from.value, end = to.value;
  CHECK(start <= end && end <= n);

  const tl::FormatResult r = tl::format_text(kind, text, from, to);
  const std::size_t r_start = r.start.value, r_end = r.end.value;
  CHECK(tl::utf8::is_valid(r.text));
  CHECK(r_start <= r_end && r_end <= tl::utf8::char_count(r.text));

  const std::string_view before = head(text, start);
  const std::string_view selected = chars(text, start, end);
  const std::string_view after = tail(text, end);
  switch (kind.kind) {
    case tl::FormatKind::Bold:
    case tl::FormatKind::Italic:
    case tl::FormatKind::Strikethrough:
    case tl::FormatKind::InlineCode: {
      // The same characters stay selected, with one marker on each side.
      CHECK(chars(r.text, r_start, r_end) == selected);
      const std::string_view left = head(r.text, r_start);
      const std::string_view right = tail(r.text, r_end);
      CHECK(left.starts_with(before) && right.ends_with(after));
      CHECK(left.substr(before.size()) == right.substr(0, right.size() - after.size()));
      CHECK(r.text.size() == text.size() + 2 * left.substr(before.size()).size());
      break;
    }
    case tl::FormatKind::Link:
      CHECK(chars(r.text, r_start, r_end) == "url");
      CHECK(r.text == std::string(before) + "[" + std::string(selected) + "](url)" + std::string(after));
      break;
    case tl::FormatKind::CodeBlock:
      CHECK(r_start == r_end);
      CHECK(r.text == std::string(before) + "```\n" + std::string(selected) + "\n```" + std::string(after));
      CHECK(head(r.text, r_start) == std::string(before) + "```\n");
      break;
    default: {
      // Only the lines the selection touches change.
      CHECK(text.starts_with(head(r.text, r_start)));
      CHECK(text.ends_with(tail(r.text, r_end)));
      CHECK(r_start <= start);
      // Without alternatives, adding a prefix and applying the command again
      // gives the text back.
      if ((kind.kind == tl::FormatKind::NumberedList || kind.kind == tl::FormatKind::Quote) &&
          r.text.size() > text.size()) {
        CHECK(tl::format_text(kind, r.text, r.start, r.end).text == text);
      }
      break;
    }
  }

  check_counters(text, start);
  check_counters(r.text, r_end);
  // The counters agree with each other and never read past the text, even
  // when it is not valid UTF-8.
  for (std::string_view t : {std::string_view(text), raw}) {
#if defined(__SSE2__)
    CHECK(tl::text_counts::sixteen_at_a_time(t) == tl::text_counts::eight_at_a_time(t));
#endif
    (void)tl::cursor_position(t, data[2]);
  }
  return 0;
}
