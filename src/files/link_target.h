#pragma once
// What a link clicked in the preview leads to. The document may come from
// anyone, and the desktop's default handler for a destination can be any
// program: for a file it is chosen by the file's type (an archive tool, a
// script runner, the launcher of a desktop entry), and any scheme may have a
// handler. So only web and mail addresses go to the desktop at once; a
// Markdown file on this computer opens in the editor; anything else waits for
// the user's word, or is refused when no answer could make it worth opening.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tl {

namespace links {

// A web or mail address, for the browser or the mail program, as written.
struct OpenOnDesktop {
  std::string url;
  bool operator==(const OpenOnDesktop&) const = default;
};

// A Markdown file on this computer, for the editor itself.
struct OpenInEditor {
  std::string path;
  bool operator==(const OpenInEditor&) const = default;
};

// Handed to the desktop only after the user saw `shown` (the destination in
// full: the address as written, or the file's absolute path) and agreed.
struct Ask {
  std::string shown;
  std::string url;
  bool operator==(const Ask&) const = default;
};

enum class Refusal {
  Empty,               // no destination at all
  InDocument,          // only a fragment or query: a place in this document
  NeedsSavedDocument,  // relative, in a document without a folder
  Program,             // a program, script, installer or desktop entry
  Unusable,            // not an address we can hand on safely
};

struct Refuse {
  Refusal reason;
  bool operator==(const Refuse&) const = default;
};

}  // namespace links

using LinkAction = std::variant<links::OpenOnDesktop, links::OpenInEditor, links::Ask, links::Refuse>;

struct LinkContext {
  std::optional<std::string> document_path;  // absent: an untitled document
  std::string working_dir;                   // absolute; where a relative document path starts
  // Whether the file at an absolute path is a program by what it holds (an
  // execute bit, an ELF header, "#!", a desktop entry: is_program_file in
  // program_file.h); empty: judged by the name alone.
  std::function<bool(const std::string&)> is_program;
};

// Decides what clicking a link to `destination` (as the Markdown parser
// delivered it) does. Relative destinations are taken from the document's
// folder, percent-decoded, without their query and fragment; so are file:
// URLs on this computer. A file here that is not Markdown is refused as a
// program by its name's extension or, through the context, by what it is.
LinkAction classify_link(std::string_view destination, const LinkContext& context);

// The file: URL of an absolute path, every byte but the unreserved ones and
// "/" percent-encoded.
std::string file_url(std::string_view absolute_path);

}  // namespace tl
