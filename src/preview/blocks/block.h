#pragma once
// The preview's model of a document: a flat sequence of blocks, each holding
// its own copies of the text it shows, so cached blocks never refer back to
// the document being edited.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "preview/blocks/optional_text.h"
#include "preview/blocks/run_text.h"

namespace tl {

// FootnoteRef: a footnote's number where the text refers to it (`content`
// is the number). FootnoteBack: the link from a footnote back to the text.
// Math and DisplayMath: a formula's TeX source ($…$ and $$…$$).
enum class RunKind : std::uint8_t { PlainText, CodeSpan, LinkText, FootnoteRef, FootnoteBack, Math, DisplayMath };

// A stretch of inline text in one style. `content` is never empty;
// `link_url` is present exactly for LinkText runs (and may be empty). A
// document holds millions of runs: what most of them lack is kept out of
// line (OptionalText), short texts in the run itself (RunText) and the
// flags are bytes.
struct TextRun {
  RunText content;
  OptionalText link_url;
  bool strong = false;
  bool italic = false;
  bool struck = false;
  RunKind kind = RunKind::PlainText;
  // The description of the picture this run stands for, when the run is an
  // image's placeholder and nothing else (a placeholder merged with a
  // neighbouring link's text is only text). The preview may draw the
  // picture in its place; without pictures the run is drawn as any link.
  // Kept with the link's destination, which a placeholder always has.
  std::optional<std::string_view> picture() const { return link_url.note(); }
  void set_picture(std::optional<std::string_view> description) { link_url.set_note(description); }

  friend bool operator==(const TextRun&, const TextRun&) = default;
};

using Cell = std::vector<TextRun>;

struct HeadingBlock {
  std::vector<TextRun> runs;  // never empty
  unsigned level = 1;         // 1..6

  friend bool operator==(const HeadingBlock&, const HeadingBlock&) = default;
};

// One line group of inline content: a paragraph, the first lines of a list
// item, or the text after a hard line break.
struct TextBlock {
  std::vector<TextRun> runs;          // never empty
  OptionalRunText marker;     // bullet, number or task box of a list item
  unsigned indent_level = 0;          // open lists minus one
  bool quoted = false;                // inside at least one block quote

  friend bool operator==(const TextBlock&, const TextBlock&) = default;
};

struct CodeListing {
  std::string code;                     // without trailing line feeds
  OptionalText language;  // never empty when present

  friend bool operator==(const CodeListing&, const CodeListing&) = default;
};

struct RuleBlock {
  friend bool operator==(const RuleBlock&, const RuleBlock&) = default;
};

struct TableBlock {
  std::vector<Cell> header;
  std::vector<std::vector<Cell>> rows;

  friend bool operator==(const TableBlock&, const TableBlock&) = default;
};

// One line of a document's front matter: a key and its value as text (a
// list or a mapping written out in flow form, `compound` then).
struct MetadataRow {
  std::string key;
  std::string value;
  bool compound = false;

  friend bool operator==(const MetadataRow&, const MetadataRow&) = default;
};

// The front matter at the very start of a document, read as YAML.
struct FrontMatterBlock {
  std::vector<MetadataRow> rows;

  friend bool operator==(const FrontMatterBlock&, const FrontMatterBlock&) = default;
};

// A footnote's text, shown after the document, in the order of the first
// references. `body` carries the number as its marker and ends with the
// back link.
struct FootnoteBlock {
  TextBlock body;
  unsigned number = 1;
  bool first = false;  // the first footnote: drawn under the rule that opens them

  friend bool operator==(const FootnoteBlock&, const FootnoteBlock&) = default;
};

using Block = std::variant<HeadingBlock, TextBlock, CodeListing, RuleBlock, TableBlock, FrontMatterBlock, FootnoteBlock>;

}  // namespace tl
