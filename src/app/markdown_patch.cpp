#include "app/markdown_patch.h"

#include <algorithm>

#include "preview/blocks/link_definitions.h"
#include "preview/blocks/source_styles.h"

namespace tl {
namespace {

constexpr SourceStyle kWeak{.colour = StyleColour::Weak};

SourceStyle style_at(const std::vector<StyleRun>& runs, std::size_t at) {
  auto it = std::upper_bound(runs.begin(), runs.end(), at,
                             [](std::size_t a, const StyleRun& r) { return a < r.begin; });
  return it == runs.begin() ? SourceStyle{} : std::prev(it)->style;
}

bool blank_char(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::size_t line_start(std::string_view text, std::size_t at) {
  while (at > 0 && text[at - 1] != '\n') --at;
  return at;
}

template <typename F>
void each_line(std::string_view text, F&& f) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t eol = text.find('\n', at);
    const std::size_t next = eol == std::string_view::npos ? text.size() : eol + 1;
    f(at, text.substr(at, next - at));
    at = next;
  }
}

// Where a stretch may start or end: `at` begins a line in its first column
// after a blank line.
bool after_blank_line(std::string_view text, std::size_t at, std::size_t& blank_begin) {
  if (at == 0 || at >= text.size() || text[at - 1] != '\n') return false;
  if (blank_char(text[at]) || text[at] == '\n') return false;
  const std::size_t begin = line_start(text, at - 1);
  for (std::size_t i = begin; i + 1 < at; ++i)
    if (!blank_char(text[i])) return false;
  blank_begin = begin;
  return true;
}

SourceStyle style_at(const StyleRunPieces& runs, std::size_t at) { return runs.style_at(at); }

// A blank line the parse read at the top level: neither code (a listing's
// rows) nor weak (the inside of an HTML block or front matter keeps that
// style over blank lines; a blank line after marks may be either, and is
// passed over).
bool read_at_top_level(const ParsedColours& parsed, std::size_t line_feed) {
  const SourceStyle s = style_at(parsed.runs, line_feed);
  return !s.block && !s.code && s.colour != StyleColour::Weak;
}

// The label of a definition's text ("[label]: ..."), folded; empty when a
// reference might match it otherwise than by ASCII folding (an escaped
// bracket, a character that folds to ASCII) or it cannot be read.
std::string definition_label(std::string_view def) {
  const std::size_t open = def.find('[');
  const std::size_t close = def.find("]:");
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
  const std::string_view label = def.substr(open + 1, close - open - 1);
  if (label.find_first_of("\\[") != std::string_view::npos || folds_to_ascii(label)) return {};
  return fold_label(label);
}

// The definitions to read a stretch with: those of the labels it refers
// to (and those any label may match); all of them when the stretch's labels
// fold in ways this reading does not follow. Nothing when one needed is not
// plain (read alone, it might not read as in place). A choice is made in
// `chosen_text`; all of them are read where the table holds them.
std::optional<std::string_view> definitions_for(const ParsedColours& old, std::string_view stretch,
                                                std::string& chosen_text) {
  const ReferredLabels referred = referred_labels(stretch);
  if (referred.unfolded || referred.special || !referred.odd.empty()) {
    if (!old.plain_definitions) return std::nullopt;
    return std::string_view(old.definitions->text);
  }
  using Definition = ParsedColours::Definition;
  std::vector<const Definition*> chosen;
  auto take = [&](std::string_view label) {
    const std::vector<Definition>& by_label = old.definitions->by_label;
    auto it = std::lower_bound(by_label.begin(), by_label.end(), label,
                               [](const Definition& d, std::string_view l) { return d.label < l; });
    for (; it != by_label.end() && it->label == label; ++it) chosen.push_back(&*it);
  };
  take("");
  for (const std::string& label : referred.labels) take(label);
  // In the text's order, as they stood.
  std::sort(chosen.begin(), chosen.end(), [](const Definition* a, const Definition* b) { return a->begin < b->begin; });
  for (const Definition* d : chosen) {
    if (!d->plain) return std::nullopt;
    chosen_text.append(old.definitions->text, d->begin, d->end - d->begin);
  }
  return std::string_view(chosen_text);
}

bool opens_with_rule(std::string_view text) {
  std::string_view first = text.substr(0, text.find('\n'));
  while (!first.empty() && blank_char(first.back())) first.remove_suffix(1);
  return first == "---";
}

}  // namespace

std::optional<ParsedColours> parse_colours(std::string_view text, const std::atomic<bool>* stop) {
  ParsedColours out;
  std::vector<std::pair<std::size_t, std::size_t>> definitions;
  out.runs = StyleRunPieces(source_styles(text, stop, &definitions));
  if (stop && stop->load()) return std::nullopt;
  out.size = text.size();
  auto table = std::make_shared<ParsedColours::Definitions>();
  for (const auto& [begin, end] : definitions) {
    // One line, "[label]: destination": read alone as it is read in place.
    const std::string_view def = text.substr(begin, end - begin);
    const std::size_t colon = def.find("]:");
    const std::size_t eol = def.find('\n');
    const bool plain = colon != std::string_view::npos && (eol == std::string_view::npos || eol + 1 == def.size()) &&
                       def.find_first_not_of(" \t\r\n", colon + 2) != std::string_view::npos;
    out.plain_definitions = out.plain_definitions && plain;
    out.definition_at.push_back(begin);
    std::string& lines = table->text;
    const std::size_t from = lines.size();
    lines.append(def);
    if (lines.back() != '\n') lines += '\n';
    lines += '\n';  // apart, so that a line taken for one ("[" alone) takes in no other
    table->by_label.push_back({definition_label(def), from, lines.size(), plain});
  }
  std::stable_sort(table->by_label.begin(), table->by_label.end(),
                   [](const ParsedColours::Definition& a, const ParsedColours::Definition& b) { return a.label < b.label; });
  out.definitions = std::move(table);
  return out;
}

std::optional<PatchPlace> patch_place(std::string_view text, const ParsedColours& old, std::size_t pos,
                                      std::size_t removed, std::size_t inserted, std::size_t reach) {
  const std::size_t new_hi = pos + inserted, old_hi = pos + removed;
  if (new_hi > text.size() || old_hi > old.size || old.size - old_hi != text.size() - new_hi) return std::nullopt;
  // A text that opens with "---" may have front matter down to any later
  // rule: only an edit after the front matter the parse found leaves it be.
  if (opens_with_rule(text)) {
    const std::size_t matter = front_matter_end(text.substr(0, std::min(text.size(), pos)));
    if (matter == 0 || matter > pos) return std::nullopt;
  }
  PatchPlace place;
  std::size_t blank = 0;
  for (std::size_t at = line_start(text, pos);; at = line_start(text, at - 1)) {
    if (at == 0) break;
    if (pos - at > reach) return std::nullopt;
    if (after_blank_line(text, at, blank) && read_at_top_level(old, at - 1)) {
      place.begin = at;
      break;
    }
  }
  // The end: a blank line after the edit (its line feed before it too, so
  // that it was a line of its own before the edit), read at the top level.
  std::size_t at = new_hi;
  if (at > 0 && text[at - 1] != '\n') {
    at = text.find('\n', at);
    if (at != std::string_view::npos) ++at;
  }
  place.new_end = text.size();
  place.old_end = old.size;
  while (at != std::string_view::npos && at < text.size()) {
    if (at - new_hi > reach) return std::nullopt;
    const std::size_t eol = text.find('\n', at);
    if (eol == std::string_view::npos) break;
    const std::size_t next = eol + 1;
    if (after_blank_line(text, next, blank) && blank > new_hi && read_at_top_level(old, eol - new_hi + old_hi)) {
      place.new_end = next;
      place.old_end = next - new_hi + old_hi;
      break;
    }
    at = next;
  }
  return place;
}

std::optional<ParsedColours> patched_colours(const ParsedColours& old, const PatchPlace& place,
                                             std::string_view stretch, std::size_t new_size) {
  if (stretch.size() != place.new_end - place.begin || place.old_end > old.size || new_size == 0)
    return std::nullopt;
  // Definitions in the stretch, before the edit or after it, may change
  // what links elsewhere are: the whole text is read again then.
  const auto first_def = std::lower_bound(old.definition_at.begin(), old.definition_at.end(), place.begin);
  if (first_def != old.definition_at.end() && *first_def < place.old_end) return std::nullopt;
  bool has_definition = false;
  each_line(stretch, [&](std::size_t, std::string_view line) {
    has_definition |= definition_start(line) != std::string_view::npos;
  });
  if (has_definition) return std::nullopt;

  // Read as the stretch with the definitions before it, a blank line
  // between (which also keeps a stretch inside the text that opens with
  // "---" from being read as front matter), and, when the text goes on, a
  // probe word after it that must come out plain text (an open listing or
  // HTML block would take it in). The text's first stretch stays first (md4c
  // reads a text's first bytes a little apart), the definitions after it.
  std::string chosen;
  const std::optional<std::string_view> definitions = definitions_for(old, stretch, chosen);
  if (!definitions) return std::nullopt;
  const bool goes_on = place.new_end < new_size;
  std::string input;
  if (place.begin > 0) input.append(definitions->empty() ? std::string_view("\n") : *definitions);
  const std::size_t shift = input.size();
  input.append(stretch);
  const std::size_t probe = input.size();
  if (goes_on) input.append("x\n");
  if (place.begin == 0 && goes_on) input.append("\n").append(*definitions);
  const std::vector<StyleRun> runs = source_styles(input);
  if (goes_on && !(style_at(runs, probe) == SourceStyle{})) return std::nullopt;

  ParsedColours out;
  out.size = new_size;
  out.definitions = old.definitions;
  out.plain_definitions = old.plain_definitions;
  // The runs on either side are kept in their shared pieces; only the
  // seams are joined run by run.
  StyleRunPatch patch(old.runs, place.begin);
  std::vector<StyledStretch> read;
  const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(place.begin);
  append_stretches(runs, input.size(), shift, shift + stretch.size(), base - static_cast<std::ptrdiff_t>(shift), read);
  for (const StyledStretch& s : read) patch.push(s.begin, s.style);
  if (goes_on) {
    patch.push(place.new_end, style_at(old.runs, place.old_end));
    patch.keep_after(place.old_end,
                     static_cast<std::ptrdiff_t>(place.new_end) - static_cast<std::ptrdiff_t>(place.old_end));
  }
  out.runs = patch.finish();
  const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(place.new_end) - static_cast<std::ptrdiff_t>(place.old_end);
  out.definition_at.reserve(old.definition_at.size());
  for (std::size_t at : old.definition_at)
    out.definition_at.push_back(at < place.begin ? at : static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + delta));
  return out;
}

namespace {

std::vector<StyledStretch> joined(std::vector<StyledStretch> in) {
  std::vector<StyledStretch> out;
  for (const StyledStretch& s : in) {
    if (!out.empty() && out.back().end == s.begin && out.back().style == s.style) out.back().end = s.end;
    else out.push_back(s);
  }
  return out;
}

}  // namespace

bool shown_before_taking(const ParsedColours& old, const ParsedColours& patched, const PatchPlace& place,
                         std::string_view stretch, std::size_t pos, std::size_t removed, std::size_t inserted) {
  // Where a byte of today's text stood before the edit, if it did.
  auto before_edit = [&](std::size_t at) -> std::optional<std::size_t> {
    if (at < pos) return at;
    if (at > pos + inserted) return at - inserted + removed;
    return std::nullopt;
  };
  bool alike = true;
  each_line(stretch, [&](std::size_t offset, std::string_view line) {
    if (!alike) return;
    const std::size_t begin = place.begin + offset, end = begin + line.size();
    std::vector<StyledStretch> got, shown;
    patched.runs.append_stretches(patched.size, begin, end, 0, got);
    if (end <= pos || begin > pos + inserted) {
      const std::size_t old_begin = *before_edit(begin);
      old.runs.append_stretches(old.size, old_begin, old_begin + line.size(),
                       static_cast<std::ptrdiff_t>(begin) - static_cast<std::ptrdiff_t>(old_begin), shown);
    } else {
      // A line after code may be drawn as code until the parse: not alike.
      const auto above = begin > 0 ? before_edit(begin - 1) : std::nullopt;
      if (line.size() > kLongLine || (above && style_at(old.runs, *above).block)) {
        alike = false;
        return;
      }
      append_stretches(source_styles(line), line.size(), 0, line.size(), static_cast<std::ptrdiff_t>(begin), shown);
    }
    alike = joined(std::move(got)) == joined(std::move(shown));
  });
  return alike;
}

}  // namespace tl
