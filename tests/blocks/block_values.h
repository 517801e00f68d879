/*
 * Builds expected preview blocks from short calls and prints real ones readably when a test
 * comparison fails. The printers in namespace tl nest: a block's printer hands its run lists to
 * gtest, which comes back to the run printer for each entry. The builders in tl::test nest the
 * same way, as run helpers make a TextRun, style helpers set a flag on it, and block helpers wrap
 * runs into a Block. The builders take their arguments by value and share no state, so calls can
 * be combined in one expression.
 */
#pragma once
// Short spellings of expected blocks and runs, and readable printing of them
// when a comparison fails.
#include <gtest/gtest.h>

#include <optional>
#include <type_traits>
#include <variant>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "preview/blocks/block.h"

// The printers live in the namespace of what they print, where gtest looks for them.
namespace tl {

inline void PrintTo(const OptionalText& text, std::ostream* os) {
  *os << (text ? testing::PrintToString(*text) : std::string("nullopt"));
}

inline void PrintTo(const OptionalRunText& text, std::ostream* os) {
  *os << (text ? testing::PrintToString(std::string(*text)) : std::string("nullopt"));
}

// The style flags and the picture go inside the closing parenthesis, so strong(code("x")) prints
// as code("x" strong).
inline void PrintTo(const TextRun& run, std::ostream* os) {
  static const char* const kinds[] = {"plain", "code", "link", "note", "back"};
  *os << kinds[static_cast<int>(run.kind)] << "(" << testing::PrintToString(run.content.str());
  if (run.link_url) *os << " -> " << testing::PrintToString(*run.link_url);
  if (run.strong) *os << " strong";
  if (run.italic) *os << " italic";
  if (run.struck) *os << " struck";
  if (run.picture()) *os << " picture " << testing::PrintToString(std::string(*run.picture()));
  *os << ")";
}

// The last else takes whatever alternative no branch names, and reads header and rows from it. A
// new block type without those members stops the build here until it gets a branch of its own.
inline void PrintTo(const Block& block, std::ostream* os) {
  std::visit(
      [os](const auto& b) {
        using T = std::decay_t<decltype(b)>;
        // The test has to be if constexpr: the lambda is compiled once for each alternative, and a
        // branch for another type would name members that this one lacks.
        if constexpr (std::is_same_v<T, HeadingBlock>) {
          *os << "Heading" << b.level << testing::PrintToString(b.runs);
        } else if constexpr (std::is_same_v<T, TextBlock>) {
          *os << "Text{marker " << testing::PrintToString(b.marker) << ", indent " << b.indent_level
              << (b.quoted ? ", quoted" : "") << ", " << testing::PrintToString(b.runs) << "}";
        } else if constexpr (std::is_same_v<T, CodeListing>) {
          *os << "Listing{" << testing::PrintToString(b.language) << ", "
              << testing::PrintToString(b.code) << "}";
        } else if constexpr (std::is_same_v<T, RuleBlock>) {
          *os << "Rule";
        } else if constexpr (std::is_same_v<T, FrontMatterBlock>) {
          *os << "FrontMatter{";
          for (const MetadataRow& r : b.rows)
            *os << testing::PrintToString(r.key) << ": " << testing::PrintToString(r.value) << (r.compound ? " (compound)" : "") << "; ";
          *os << "}";
        } else if constexpr (std::is_same_v<T, FootnoteBlock>) {
          *os << "Footnote" << b.number << (b.first ? " first" : "") << testing::PrintToString(b.body.runs);
        } else {
          *os << "Table{header " << testing::PrintToString(b.header) << ", rows "
              << testing::PrintToString(b.rows) << "}";
        }
      },
      block);
}

}  // namespace tl

namespace tl::test {

using Runs = std::vector<TextRun>;

inline TextRun plain(std::string text) { return {std::move(text), std::nullopt}; }
// The values go by position into TextRun, link first and then three flags and the kind, so this
// and the helpers below rely on that order.
inline TextRun math(std::string text) {
  return {std::move(text), std::nullopt, false, false, false, RunKind::Math};
}
inline TextRun display_math(std::string text) {
  return {std::move(text), std::nullopt, false, false, false, RunKind::DisplayMath};
}
inline TextRun code(std::string text) {
  return {std::move(text), std::nullopt, false, false, false, RunKind::CodeSpan};
}
inline TextRun link(std::string text, std::string url) {
  return {std::move(text), std::move(url), false, false, false, RunKind::LinkText};
}
// An image's placeholder, which the preview may show as the picture.
inline TextRun image(std::string description, std::string url) {
  TextRun run = link(description.empty() ? "[imagem]" : "[imagem: " + description + "]", std::move(url));
  // The picture gets the bare description while the text gets the bracketed one: "logo" gives the
  // text [imagem: logo] and the picture logo. An empty description still sets a picture.
  run.set_picture(description);
  return run;
}
// Takes and returns the run by value, so the style helpers nest in either order and keep the run's
// kind and link.
inline TextRun strong(TextRun run) {
  run.strong = true;
  return run;
}
inline TextRun italic(TextRun run) {
  run.italic = true;
  return run;
}
inline TextRun struck(TextRun run) {
  run.struck = true;
  return run;
}

inline Block heading(unsigned level, Runs runs) { return HeadingBlock{std::move(runs), level}; }
inline Block para(Runs runs) { return TextBlock{std::move(runs)}; }
inline Block para(std::string text) { return para(Runs{plain(std::move(text))}); }
inline Block quoted(Runs runs) { return TextBlock{std::move(runs), std::nullopt, 0, true}; }
inline Block quoted(std::string text) { return quoted(Runs{plain(std::move(text))}); }
// A text block inside a list; `marker` is absent for the item's later blocks.
inline Block item(std::optional<std::string> marker, std::string text, unsigned indent = 0,
                  bool in_quote = false) {
  return TextBlock{{plain(std::move(text))}, std::move(marker), indent, in_quote};
}
inline Block listing(std::string code, std::optional<std::string> language = std::nullopt) {
  return CodeListing{std::move(code), std::move(language)};
}
inline Block rule() { return RuleBlock{}; }
inline Block table(std::vector<Cell> header, std::vector<std::vector<Cell>> rows) {
  return TableBlock{std::move(header), std::move(rows)};
}
// A blank table cell is Cell{}, with no runs; cell("") would hold one run without text.
inline Cell cell(std::string text) { return {plain(std::move(text))}; }

}  // namespace tl::test
