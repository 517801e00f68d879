#include "preview/blocks/front_matter.h"

#include <yaml.h>

#include <memory>
#include <string>
#include <vector>

namespace tl {
namespace {

// A line of `text` from `at`: its content without the line end, and where
// the next one starts.
struct Line {
  std::string_view content;
  std::size_t next = 0;
};

Line line_at(std::string_view text, std::size_t at) {
  std::size_t end = text.find('\n', at);
  std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
  if (end == std::string_view::npos) end = text.size();
  std::string_view content = text.substr(at, end - at);
  if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
  return {content, next};
}

bool is_fence(std::string_view line, std::string_view mark) {
  if (line.substr(0, mark.size()) != mark) return false;
  for (char c : line.substr(mark.size()))
    if (c != ' ' && c != '\t') return false;
  return true;
}

struct ParserDeleter {
  void operator()(yaml_parser_t* p) const {
    yaml_parser_delete(p);
    delete p;
  }
};
struct EventGuard {
  yaml_event_t event{};
  ~EventGuard() { yaml_event_delete(&event); }
};

// Walks the events of one YAML document. A value that is a list or a
// mapping is written out in flow form ("[a, b]", "{k: v}").
class RowReader {
 public:
  explicit RowReader(std::string_view yaml) : parser_(new yaml_parser_t) {
    ok_ = yaml_parser_initialize(parser_.get()) != 0;
    if (ok_)
      yaml_parser_set_input_string(parser_.get(), reinterpret_cast<const unsigned char*>(yaml.data()), yaml.size());
  }

  std::optional<FrontMatterBlock> read() {
    if (!ok_) return std::nullopt;
    // Stream start, document start, then the mapping.
    if (!expect(YAML_STREAM_START_EVENT) || !expect(YAML_DOCUMENT_START_EVENT)) return std::nullopt;
    EventGuard top;
    if (!next(top.event)) return std::nullopt;
    if (top.event.type != YAML_MAPPING_START_EVENT) {
      // A text: an ordinary document that opens with a rule.
      not_mapping_ = top.event.type == YAML_SCALAR_EVENT;
      return std::nullopt;
    }
    FrontMatterBlock block;
    while (true) {
      EventGuard key;
      if (!next(key.event)) return std::nullopt;
      if (key.event.type == YAML_MAPPING_END_EVENT) break;
      MetadataRow row;
      bool compound = false;
      if (!write_node(key.event, row.key, 1, compound)) return std::nullopt;
      EventGuard value;
      if (!next(value.event)) return std::nullopt;
      if (!write_node(value.event, row.value, 1, row.compound)) return std::nullopt;
      block.rows.push_back(std::move(row));
    }
    return block;
  }

 private:
  bool next(yaml_event_t& event) { return yaml_parser_parse(parser_.get(), &event) != 0; }

  bool expect(yaml_event_type_t type) {
    EventGuard e;
    return next(e.event) && e.event.type == type;
  }

  // Writes the node that `first` opens to `out`. Aliases are refused rather
  // than expanded: a few lines of them can stand for billions of nodes.
  bool write_node(const yaml_event_t& first, std::string& out, unsigned depth, bool& compound) {
    if (depth > kMaxDepth) return false;
    switch (first.type) {
      case YAML_SCALAR_EVENT:
        out.append(reinterpret_cast<const char*>(first.data.scalar.value), first.data.scalar.length);
        return true;
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT: {
        compound = true;
        const bool mapping = first.type == YAML_MAPPING_START_EVENT;
        const yaml_event_type_t end = mapping ? YAML_MAPPING_END_EVENT : YAML_SEQUENCE_END_EVENT;
        out += mapping ? '{' : '[';
        for (std::size_t n = 0;; ++n) {
          EventGuard item;
          if (!next(item.event)) return false;
          if (item.event.type == end) break;
          if (n > 0) out += mapping && n % 2 == 1 ? ": " : ", ";
          if (!write_node(item.event, out, depth + 1, compound)) return false;
        }
        out += mapping ? '}' : ']';
        return true;
      }
      default: return false;  // an alias, or a stream that ended early
    }
  }

  std::unique_ptr<yaml_parser_t, ParserDeleter> parser_;
  bool ok_ = false;

 public:
  bool not_mapping_ = false;
};

}  // namespace

std::optional<FrontMatterBlock> read_yaml_rows(std::string_view yaml) {
  if (yaml.size() > kMaxYamlBytes) return std::nullopt;
  return RowReader(yaml).read();
}

namespace {

// Whether a block between two fences was meant as front matter: libyaml
// reads it as a mapping, or fails somewhere past its first line (a text
// that a paragraph opens is a scalar). Too large counts as meant.
bool meant_as_mapping(std::string_view yaml) {
  if (yaml.size() > kMaxYamlBytes) return true;
  if (yaml.find_first_not_of(" \t\r\n") == std::string_view::npos) return false;
  RowReader reader(yaml);
  reader.read();
  return !reader.not_mapping_;
}

}  // namespace

std::optional<FrontMatter> read_front_matter(std::string_view text) {
  const Line opening = line_at(text, 0);
  if (opening.next >= text.size() || !is_fence(opening.content, "---")) return std::nullopt;
  for (std::size_t at = opening.next; at < text.size();) {
    const Line line = line_at(text, at);
    if (is_fence(line.content, "---") || is_fence(line.content, "...")) {
      const std::string_view yaml = text.substr(opening.next, at - opening.next);
      FrontMatter found{line.next, CodeListing{}};
      if (std::optional<FrontMatterBlock> rows = read_yaml_rows(yaml)) {
        found.shown = std::move(*rows);
      } else if (!meant_as_mapping(yaml)) {
        return std::nullopt;
      } else {
        std::string_view raw = text.substr(0, line.next);
        while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.remove_suffix(1);
        found.shown = CodeListing{std::string(raw), std::string("yaml")};
      }
      return found;
    }
    at = line.next;
  }
  return std::nullopt;
}

}  // namespace tl
