#pragma once
// Colouring code by its language, line by line: what the preview's listings
// (and the editor's fenced code) ask of a highlighting library. A line's
// colours depend on the lines before it only through the state the line
// before ends in (inside a block comment, a multi-line string, ...), so a
// caller can colour a listing in slices and start again anywhere it kept
// a state.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

// What a stretch of code is, as far as colouring goes; every library's
// finer styles fold into these.
enum class CodeRole : std::uint8_t {
  Plain,
  Keyword,       // if, return, class
  Type,          // int, String, built-in types
  String,        // "text", 'c', here-documents
  Number,        // 42, 0x1f, 3.14
  Comment,       // and documentation comments
  Function,      // names of functions being called or defined
  Operator,      // + && ->
  Preprocessor,  // #include, decorators, imports, annotations
  Constant,      // true, None, enum members, escapes inside strings
  Variable,      // $VAR, attributes, keys of a mapping
  Error,         // what the definition marks as a mistake
};
inline constexpr std::size_t kCodeRoleCount = 12;

// Bytes [begin, end) of one line.
struct CodeSpan {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  CodeRole role = CodeRole::Plain;
  bool operator==(const CodeSpan&) const = default;
};

// Where a line leaves the highlighter: opaque, owned by the library's side,
// copied freely. Empty: the start of a listing.
struct CodeLineState {
  std::shared_ptr<const void> data;
};

struct HighlightedLines {
  std::vector<std::vector<CodeSpan>> lines;  // per line, in order, not overlapping; Plain stretches left out
  CodeLineState end;                         // after the last line
};

// One thread at a time calls it (the colouring worker).
class CodeHighlighter {
 public:
  virtual ~CodeHighlighter() = default;
  // The definition that colours `language` (a listing's info string, or a
  // name a caller resolved from it), or nothing when none does.
  virtual std::optional<std::string> definition_for(std::string_view language) = 0;
  // Colours `lines` (UTF-8, without their line feeds) with `definition`
  // (from definition_for), the first line starting in `start`.
  virtual HighlightedLines highlight(std::string_view definition, std::span<const std::string_view> lines,
                                     const CodeLineState& start) = 0;
  // True when the two states colour the next line alike (an editor stops
  // colouring again once a line ends as it did before).
  virtual bool same_state(const CodeLineState& a, const CodeLineState& b) = 0;
};

}  // namespace tl
