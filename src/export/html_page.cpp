/*
 * Builds the page as one string. Front matter comes off the Markdown first, because the heading
 * search and the body both work on what remains; then come the head, the style and the rendered
 * body. Footnotes are pulled out before rendering and each note is rendered on its own, with the
 * marks placed in the finished HTML. The filter for unsafe targets runs last, over body and notes
 * together.
 */
#include "export/html_page.h"

#include <md4c-html.h>

#include <limits>

#include "export/html_math.h"
#include "export/markdown_flags.h"
#include "export/page_footnotes.h"
#include "export/page_style.h"
#include "export/page_title.h"
#include "export/unsafe_targets.h"
#include "preview/blocks/front_matter.h"

namespace tl {
namespace {

// md4c hands over its output in chunks, so each call appends to the string passed as `userdata`.
void append_output(const MD_CHAR* text, MD_SIZE size, void* userdata) {
  static_cast<std::string*>(userdata)->append(text, size);
}

// Scripts stay off, a second guard behind the links to scripts and data
// taken out of the page (unsafe_targets.h); images may come from anywhere,
// as the writer linked them.
constexpr std::string_view kContentPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src * data:; media-src * data:";

}  // namespace

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// The front matter's `title`, when it has one as plain text.
std::optional<std::string> front_matter_title(const FrontMatter& front) {
  const auto* table = std::get_if<FrontMatterBlock>(&front.shown);
  if (!table) return std::nullopt;
  // The first usable row wins; a blank or compound `title` is passed over, so that the caller
  // falls back to a heading.
  for (const MetadataRow& row : table->rows)
    if (row.key == "title" && !row.compound && row.value.find_first_not_of(" \t\n") != std::string::npos)
      return row.value;
  return std::nullopt;
}

std::string render(std::string_view markdown) {
  std::string html;
  html.reserve(markdown.size() * 3 / 2);
  md_html(markdown.data(), static_cast<MD_SIZE>(markdown.size()), append_output, &html, kExportParserFlags,
          MD_HTML_FLAG_SKIP_UTF8_BOM);
  // The search spares a text without formulas a second pass and copy.
  if (html.find("<x-equation") != std::string::npos) return with_mathml(html);
  return html;
}

}  // namespace

std::string html_page(std::string_view markdown, const PageLook& look, std::string_view fallback_title,
                      MarkdownFeatures features) {
  constexpr std::size_t kMaxSize = std::numeric_limits<MD_SIZE>::max();
  // render() narrows the size to MD_SIZE, which would wrap for a longer text; the excess is cut
  // off instead.
  if (markdown.size() > kMaxSize) markdown = markdown.substr(0, kMaxSize);
  std::optional<std::string> title_given;
  if (features.front_matter) {
    std::string_view text = markdown;
    // `front->end` counts from after the byte order mark, hence the cut from `text` below. Without
    // front matter `markdown` keeps its mark, and the flag given to md_html skips it.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (const std::optional<FrontMatter> front = read_front_matter(text)) {
      title_given = front_matter_title(*front);
      markdown = text.substr(front->end);
    }
  }
  const std::string title =
      title_given ? *title_given : first_heading_text(markdown).value_or(std::string(fallback_title));

  std::string page;
  page.reserve(markdown.size() * 3 / 2 + 4096);
  page += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  page += kContentPolicy;
  page += "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>" + escape_html(title) + "</title>\n";
  page += "<style>\n" + page_style(look) + "</style>\n</head>\n<body>\n";
  if (features.footnotes && markdown.find("[^") != std::string_view::npos) {
    const FootnotedMarkdown noted = take_footnotes(markdown);
    std::vector<std::string> notes;
    for (const std::string& note : noted.notes) {
      // The paragraph tags cut off below take 3 bytes in front and 5 behind, newline included: a
      // note rendered as 10 bytes keeps the 2 from offset 3.
      std::string html = render(note);
      // A note of one paragraph sits in its list item without it.
      if (html.starts_with("<p>") && html.ends_with("</p>\n") && html.find("<p>", 3) == std::string::npos)
        html = html.substr(3, html.size() - 8);
      notes.push_back(place_footnote_marks(html));
    }
    page += without_unsafe_targets(place_footnote_marks(render(noted.body)) + footnotes_section(notes));
  } else {
    page += without_unsafe_targets(render(markdown));
  }
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace tl
