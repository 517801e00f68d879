// Prints the preview's blocks for a Markdown file (or standard input) as JSON,
// one block per line: a view of what the preview will draw, for checking the
// Markdown handling without opening a window.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>

#include "document/utf8.h"
#include "preview/blocks/build_blocks.h"

namespace {

// Appends the text as a quoted JSON string. Bytes from 0x80 up are copied unchanged, so the output
// is valid UTF-8 only if the text is; main replaces invalid bytes before any block is built.
void write_string(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // The cast matters where char is signed: the bytes of an accented letter would be negative
        // there and be escaped as control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// Absent text becomes null and present but empty text becomes "", so a reader can tell the two
// apart.
void write_optional(std::string& out, const tl::OptionalText& text) {
  if (text)
    write_string(out, *text);
  else
    out += "null";
}

void write_optional(std::string& out, const tl::OptionalRunText& text) {
  if (text)
    write_string(out, *text);
  else
    out += "null";
}

void write_bool(std::string& out, bool value) { out += value ? "true" : "false"; }

// The names go into the JSON without escaping, so they must stay free of quotes and backslashes.
const char* kind_name(tl::RunKind kind) {
  switch (kind) {
    case tl::RunKind::PlainText: return "PlainText";
    case tl::RunKind::CodeSpan: return "CodeSpan";
    case tl::RunKind::LinkText: return "LinkText";
    case tl::RunKind::FootnoteRef: return "FootnoteRef";
    case tl::RunKind::FootnoteBack: return "FootnoteBack";
  }
  return "PlainText";
}

// Writes every key for every run, in a fixed order and even when false or null, so two outputs can
// be compared line by line. No runs give [].
void write_runs(std::string& out, const std::vector<tl::TextRun>& runs) {
  out += '[';
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const tl::TextRun& run = runs[i];
    if (i > 0) out += ',';
    out += "{\"content\":";
    write_string(out, run.content);
    out += ",\"link_url\":";
    write_optional(out, run.link_url);
    out += ",\"strong\":";
    write_bool(out, run.strong);
    out += ",\"italic\":";
    write_bool(out, run.italic);
    out += ",\"struck\":";
    write_bool(out, run.struck);
    out += ",\"kind\":\"";
    out += kind_name(run.kind);
    out += "\"}";
  }
  out += ']';
}

// A cell is itself a list of runs, so a row is an array of arrays: two empty cells give [[],[]].
void write_row(std::string& out, const std::vector<tl::Cell>& cells) {
  out += '[';
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    write_runs(out, cells[i]);
  }
  out += ']';
}

// Visitor that appends one block as a JSON object whose "type" tells the reader which keys follow.
// It holds only a reference, so the temporary writer made for each block adds to the same string.
// A block kind without an overload here does not compile.
struct BlockWriter {
  std::string& out;

  void operator()(const tl::HeadingBlock& b) {
    out += "{\"type\":\"HeadingBlock\",\"level\":" + std::to_string(b.level) + ",\"runs\":";
    write_runs(out, b.runs);
    out += '}';
  }
  void operator()(const tl::TextBlock& b) {
    out += "{\"type\":\"TextBlock\",\"marker\":";
    write_optional(out, b.marker);
    out += ",\"indent_level\":" + std::to_string(b.indent_level) + ",\"quoted\":";
    write_bool(out, b.quoted);
    out += ",\"runs\":";
    write_runs(out, b.runs);
    out += '}';
  }
  void operator()(const tl::CodeListing& b) {
    out += "{\"type\":\"CodeListing\",\"language\":";
    write_optional(out, b.language);
    out += ",\"code\":";
    write_string(out, b.code);
    out += '}';
  }
  void operator()(const tl::RuleBlock&) { out += "{\"type\":\"RuleBlock\"}"; }
  void operator()(const tl::FrontMatterBlock& b) {
    out += "{\"type\":\"FrontMatterBlock\",\"rows\":[";
    for (std::size_t i = 0; i < b.rows.size(); ++i) {
      if (i > 0) out += ',';
      out += "{\"key\":";
      write_string(out, b.rows[i].key);
      out += ",\"value\":";
      write_string(out, b.rows[i].value);
      out += ",\"compound\":";
      write_bool(out, b.rows[i].compound);
      out += '}';
    }
    out += "]}";
  }
  // The body's runs are lifted to the block's own level, so a footnote reads like a heading or
  // paragraph.
  void operator()(const tl::FootnoteBlock& b) {
    out += "{\"type\":\"FootnoteBlock\",\"number\":" + std::to_string(b.number) + ",\"runs\":";
    write_runs(out, b.body.runs);
    out += '}';
  }
  // The header is one row, while "rows" is a list of rows and so nests one level deeper.
  void operator()(const tl::TableBlock& b) {
    out += "{\"type\":\"TableBlock\",\"header\":";
    write_row(out, b.header);
    out += ",\"rows\":[";
    for (std::size_t i = 0; i < b.rows.size(); ++i) {
      if (i > 0) out += ',';
      write_row(out, b.rows[i]);
    }
    out += "]}";
  }
};

}  // namespace

// Collects the whole output in memory and writes it once at the end. A file that cannot be opened
// ends the program with status 1 and nothing on standard output.
int main(int argc, char** argv) {
  std::string bytes;
  if (argc > 1) {
    // Binary mode keeps line endings as they are in the file on every platform.
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
      std::cerr << "tintaleaf-blocks: não foi possível ler " << argv[1] << '\n';
      return 1;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), {});
  } else {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), {});
  }
  // The editor reads documents the same way: invalid bytes become U+FFFD and
  // a leading byte-order mark is dropped.
  std::string text = tl::utf8::lossy(bytes);
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);

  std::string out;
  for (const tl::Block& block : tl::build_blocks(text, nullptr, tl::MarkdownFeatures::all())) {
    std::visit(BlockWriter{out}, block);
    // Line feeds inside strings are escaped, so this is the only real one and a block never spans
    // two lines.
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
