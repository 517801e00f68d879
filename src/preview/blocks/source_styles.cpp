#include "preview/blocks/source_styles.h"

#include <md4c.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "preview/blocks/parser_flags.h"

namespace tl {
namespace {

constexpr SourceStyle kWeak{.colour = StyleColour::Weak};
constexpr SourceStyle kCodeBlock{.code = true, .block = true};
constexpr SourceStyle kCodeMark{.colour = StyleColour::Weak, .code = true};
constexpr SourceStyle kFence{.colour = StyleColour::Weak, .code = true, .block = true};

bool blank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The walk over md4c's events. `cursor` is where the last piece ended: the
// bytes from there to the next piece are markup, styled by what surrounds
// them when that piece comes (or the text ends).
struct Styler {
  std::string_view source;
  std::vector<StyleRun> runs;
  std::size_t cursor = 0;
  unsigned heading = 0, strong = 0, emphasis = 0, code_span = 0, link = 0, math = 0;
  bool in_code_block = false;
  char fence_char = 0;
  std::string language;
  std::size_t code_first = kNone, code_end = 0;
  char closing_mark = 0;         // a code or math span's closing backticks or dollars come next
  bool after_fence = false;      // the closing fence line comes next
  bool span_opened = false;      // a code or math span's opening marks come next
  bool between_blocks = true;    // no piece since a block began or ended
  const std::atomic<bool>* stop = nullptr;
  std::vector<std::pair<std::size_t, std::size_t>>* definitions = nullptr;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  int go_on() const { return stop && stop->load(std::memory_order_relaxed) ? 1 : 0; }

  // [at, …) is drawn in `style` (until the next paint).
  void paint(std::size_t at, SourceStyle style) {
    if (!runs.empty() && runs.back().style == style) return;
    if (!runs.empty() && runs.back().begin == at) {
      runs.pop_back();
      if (!runs.empty() && runs.back().style == style) return;
    }
    runs.push_back({static_cast<std::uint32_t>(at), style});
  }

  std::size_t line_start(std::size_t at, std::size_t floor) const {
    while (at > floor && source[at - 1] != '\n') --at;
    return at;
  }

  // The markup in [cursor, to).
  void gap(std::size_t to) {
    if (cursor >= to) return;
    if (const char mark = std::exchange(closing_mark, 0)) {
      std::size_t n = cursor;
      while (n < to && blank(source.substr(n, 1))) ++n;  // the space a code span trims, a display's line break
      while (n < to && source[n] == mark) ++n;
      if (n == cursor || source[n - 1] != mark) n = cursor;
      if (n > cursor) paint(cursor, kCodeMark);
      cursor = n;
    }
    if (std::exchange(after_fence, false)) closing_fence(to);
    if (cursor >= to) return;
    const std::string_view between = source.substr(cursor, to - cursor);
    if (in_code_block && code_first == kNone) {
      // Only the fence line (or the indentation) before the first code line
      // sits on the code background, not the blank lines above it.
      std::size_t from = line_start(to, cursor);
      if (fence_char != 0 && from > cursor) from = line_start(from - 1, cursor);
      if (from > cursor) plain_gap(cursor, source.substr(cursor, from - cursor));
      paint(from, kFence);
    } else if (in_code_block) {
      paint(cursor, kFence);
    } else if (code_span > 0 || math > 0) {
      // A span's opening backticks or dollars (and the space a code span
      // trims) are code marks; the lines before them are markup as any.
      std::size_t open = to;
      if (std::exchange(span_opened, false)) {
        const char mark = code_span > 0 ? '`' : '$';
        while (open > cursor && blank(source.substr(open - 1, 1))) --open;
        while (open > cursor && source[open - 1] == mark) --open;
      } else {
        open = cursor;
      }
      if (open > cursor) plain_gap(cursor, source.substr(cursor, open - cursor));
      paint(open, kCodeMark);
    } else {
      plain_gap(cursor, between);
    }
    cursor = to;
  }

  void plain_gap(std::size_t at, std::string_view between) {
    // Line by line: a blank one keeps the style before it, unless that
    // fills rows; one with marks is weak. So a line's style never hangs on
    // the lines after it, and a stretch between blank lines can be read
    // again alone.
    bool in_definition = false;
    while (!between.empty()) {
      const std::size_t eol = between.find('\n');
      const std::size_t n = eol == std::string_view::npos ? between.size() : eol + 1;
      const std::string_view line = between.substr(0, n);
      if (!(blank(line) && !runs.empty() && !runs.back().style.block)) paint(at, kWeak);
      // Whole lines of markup between blocks that read as a definition are
      // one, with the lines after it up to a blank one (a label, a
      // destination or a title may go on there).
      if (definitions && between_blocks && (at == 0 || source[at - 1] == '\n')) {
        const bool whole = eol != std::string_view::npos || at + n == source.size();
        const std::size_t d = whole ? definition_start(line) : std::string_view::npos;
        if (d != std::string_view::npos) {
          definitions->push_back({at + d, at + n});
          in_definition = true;
        } else if (in_definition && whole && !blank(line) && !line.starts_with("```") && !line.starts_with("~~~")) {
          definitions->back().second = at + n;
        } else {
          in_definition = false;
        }
      }
      at += n;
      between.remove_prefix(n);
    }
  }

  // The line after a fenced block's last line, when it closes the fence.
  void closing_fence(std::size_t to) {
    std::size_t p = cursor;
    if (p < to && source[p] == '\n') ++p;
    std::size_t eol = source.find('\n', p);
    if (eol == std::string_view::npos || eol > to) eol = to;
    const std::string_view line = source.substr(p, eol - p);
    const std::size_t mark = line.find_first_not_of(" \t>");
    if (mark == std::string_view::npos || line.substr(mark, 3) != std::string(3, fence_char)) return;
    paint(cursor, kFence);
    cursor = eol;
  }

  SourceStyle piece_style(MD_TEXTTYPE type) const {
    if (type == MD_TEXT_HTML) return kWeak;
    if (in_code_block) return kCodeBlock;
    SourceStyle s;
    s.colour = link > 0 ? StyleColour::Link : heading > 0 ? StyleColour::Accent : StyleColour::Text;
    s.bold = heading > 0 || strong > 0;
    s.italic = emphasis > 0;
    s.code = code_span > 0 || math > 0;
    return s;
  }

  void piece(MD_TEXTTYPE type, const char* text, std::size_t size) {
    // Pieces md4c makes up (a line break, the NUL replacement) are not in the source.
    if (text < source.data() || size > source.size() || text > source.data() + (source.size() - size)) return;
    std::size_t b = static_cast<std::size_t>(text - source.data());
    const std::size_t e = b + size;
    if (e <= cursor) return;
    b = std::max(b, cursor);
    gap(b);
    between_blocks = false;  // later marks (a link's title) lie inside the block
    paint(b, piece_style(type));
    cursor = e;
    if (in_code_block) {
      if (code_first == kNone) code_first = b;
      code_end = e;
    }
  }

  // No span reaches past its block, though md4c has been seen to leave an
  // emphasis open at a paragraph's end: what a block colours ends with it.
  void end_spans() { strong = emphasis = code_span = link = math = 0; }

  void enter_block(MD_BLOCKTYPE type, const void* detail) {
    end_spans();
    between_blocks = true;
    if (type == MD_BLOCK_H) ++heading;
    if (type == MD_BLOCK_CODE) {
      const auto& d = *static_cast<const MD_BLOCK_CODE_DETAIL*>(detail);
      in_code_block = true;
      fence_char = d.fence_char;
      language.assign(d.lang.text ? d.lang.text : "", d.lang.text ? d.lang.size : 0);
      code_first = kNone;
    }
  }

  void leave_block(MD_BLOCKTYPE type) {
    end_spans();
    between_blocks = true;
    if (type == MD_BLOCK_H && heading > 0) --heading;
    if (type == MD_BLOCK_CODE) {
      if (fence_char != 0 && code_first != kNone) restyle_fence();
      in_code_block = false;
      after_fence = fence_char != 0 && code_first != kNone;  // an empty one is marks alone
    }
  }

  // Hands the listing's lines to the highlighter and puts its runs in place.
  void restyle_fence() {
    std::vector<std::string_view> lines;
    const std::string_view code = source.substr(code_first, code_end - code_first);
    for (std::size_t at = 0; at < code.size();) {
      std::size_t eol = code.find('\n', at);
      if (eol == std::string_view::npos) eol = code.size();
      lines.push_back(code.substr(at, eol - at));
      at = eol + 1;
    }
    std::vector<StyleRun> styled = fence_line_styles(language, lines);
    while (!runs.empty() && runs.back().begin >= code_first) runs.pop_back();
    for (StyleRun r : styled) {
      if (r.begin >= code.size()) break;
      paint(code_first + r.begin, r.style);
    }
  }

  void enter_span(MD_SPANTYPE type) {
    switch (type) {
      case MD_SPAN_STRONG: ++strong; break;
      case MD_SPAN_EM: ++emphasis; break;
      case MD_SPAN_CODE: ++code_span; span_opened = true; break;
      case MD_SPAN_A: case MD_SPAN_IMG: ++link; break;
      case MD_SPAN_LATEXMATH: case MD_SPAN_LATEXMATH_DISPLAY: ++math; span_opened = true; break;
      default: break;
    }
  }

  // A span's closing marks are read with the next gap; one left by an
  // earlier span (an empty span followed it, with no piece between) is
  // read first.
  void close_with(char mark) {
    if (closing_mark == 0) closing_mark = mark;
    span_opened = false;
  }

  void leave_span(MD_SPANTYPE type) {
    auto down = [](unsigned& n) { n = n > 0 ? n - 1 : 0; };
    switch (type) {
      case MD_SPAN_STRONG: down(strong); break;
      case MD_SPAN_EM: down(emphasis); break;
      case MD_SPAN_CODE: down(code_span); close_with('`'); break;
      case MD_SPAN_A: case MD_SPAN_IMG: down(link); break;
      case MD_SPAN_LATEXMATH: case MD_SPAN_LATEXMATH_DISPLAY: down(math); close_with('$'); break;
      default: break;
    }
  }
};

Styler& styler_of(void* userdata) { return *static_cast<Styler*>(userdata); }

}  // namespace

std::size_t front_matter_end(std::string_view text) {
  auto line_at = [&](std::size_t at, std::size_t& next) {
    std::size_t eol = text.find('\n', at);
    next = eol == std::string_view::npos ? text.size() : eol + 1;
    std::string_view line = text.substr(at, (eol == std::string_view::npos ? text.size() : eol) - at);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    return line;
  };
  std::size_t next = 0;
  if (line_at(0, next) != "---" || next >= text.size()) return 0;
  for (std::size_t at = next; at < text.size(); at = next) {
    const std::string_view line = line_at(at, next);
    if (line == "---" || line == "...") return next;
  }
  return 0;
}

std::vector<StyleRun> fence_line_styles(std::string_view, std::span<const std::string_view> lines) {
  if (lines.empty()) return {};
  return {StyleRun{0, kCodeBlock}};
}

std::size_t definition_start(std::string_view line) {
  // Past the marks of the quotes and list items it may sit in.
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '>')) ++i;
    std::size_t j = i;
    while (j < line.size() && j - i < 9 && line[j] >= '0' && line[j] <= '9') ++j;
    if (j > i && j < line.size() && (line[j] == '.' || line[j] == ')')) ++j;
    else if (j == i && j < line.size() && (line[j] == '-' || line[j] == '*' || line[j] == '+')) ++j;
    if (j == i || j >= line.size() || (line[j] != ' ' && line[j] != '\t')) break;
    i = j;
  }
  if (i >= line.size() || line[i] != '[') return std::string_view::npos;
  // "[label]:", or a label that goes on to the next line.
  const std::size_t close = line.find("]:", i + 1);
  if (close != std::string_view::npos) return close > i + 1 ? i : std::string_view::npos;
  return line.find(']', i + 1) == std::string_view::npos ? i : std::string_view::npos;
}

std::vector<StyleRun> source_styles(std::string_view text, const std::atomic<bool>* stop,
                                    std::vector<std::pair<std::size_t, std::size_t>>* definitions) {
  // md4c measures its input in 32 bits; a longer text is coloured up to that size.
  constexpr std::size_t max_size = std::numeric_limits<MD_SIZE>::max();
  if (text.size() > max_size) text = text.substr(0, max_size);
  // md4c reads past the end of a text that stops inside a link ("[a](")
  // and is stopped only by a NUL byte there; without one it reads on into
  // whatever follows (the rest of a line cut at the view's edge, another
  // program's page) and has been seen to crash. A short text (a line, a
  // stretch) is copied so that one follows it.
  std::string terminated;
  if (text.size() <= kCopiedUpTo) {
    terminated.assign(text);
    text = terminated;
  }
  Styler s;
  s.source = text;
  s.stop = stop;
  s.definitions = definitions;
  if (const std::size_t end = front_matter_end(text); end > 0) {
    s.paint(0, kWeak);
    s.cursor = end;
  }

  MD_PARSER parser{};
  parser.flags = kPreviewParserFlags;
  parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* u) {
    styler_of(u).enter_block(type, detail);
    return styler_of(u).go_on();
  };
  parser.leave_block = [](MD_BLOCKTYPE type, void*, void* u) {
    styler_of(u).leave_block(type);
    return styler_of(u).go_on();
  };
  parser.enter_span = [](MD_SPANTYPE type, void*, void* u) {
    styler_of(u).enter_span(type);
    return 0;
  };
  parser.leave_span = [](MD_SPANTYPE type, void*, void* u) {
    styler_of(u).leave_span(type);
    return 0;
  };
  parser.text = [](MD_TEXTTYPE type, const MD_CHAR* piece, MD_SIZE size, void* u) {
    styler_of(u).piece(type, piece, size);
    return 0;
  };
  const std::size_t from = s.cursor;
  md_parse(text.data() + from, static_cast<MD_SIZE>(text.size() - from), &parser, &s);
  if (s.go_on() != 0) return {};
  s.gap(text.size());
  if (s.runs.empty()) s.runs.push_back({0, SourceStyle{}});
  s.runs.front().begin = 0;  // a text that opens with blank lines
  s.runs.shrink_to_fit();     // kept for as long as the text is shown
  return std::move(s.runs);
}

}  // namespace tl
