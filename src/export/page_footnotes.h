#pragma once
// Footnotes on an exported page, as the preview shows them: each reference a
// superscript number linked to its note, the notes in a section at the end
// with links back. md4c-html knows no footnotes, so the Markdown is read for
// them first: definitions leave the body, and each reference becomes a mark
// that the page's HTML then turns into the link.
#include <string>
#include <string_view>
#include <vector>

namespace tl {

struct FootnotedMarkdown {
  std::string body;                // the Markdown without the definitions, references as marks
  std::vector<std::string> notes;  // the Markdown of note 1, 2, … (numbered by first reference)
};

// Definitions are paragraphs opening with "[^label]:" outside code fences;
// a reference "[^label]" outside code fences whose label is defined.
FootnotedMarkdown take_footnotes(std::string_view markdown);

// `html` with the marks of take_footnotes as superscript links; the first
// reference of each note is the one its back link leads to.
std::string place_footnote_marks(std::string_view html);

// The section of the notes, each rendered HTML, with its back link.
std::string footnotes_section(const std::vector<std::string>& notes_html);

}  // namespace tl
