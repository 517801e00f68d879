#include "export/html_page.h"

#include <md4c-html.h>

#include <limits>

#include "export/markdown_flags.h"
#include "export/page_style.h"
#include "export/page_title.h"
#include "export/unsafe_targets.h"

namespace tl {
namespace {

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

std::string html_page(std::string_view markdown, const PageLook& look, std::string_view fallback_title) {
  constexpr std::size_t kMaxSize = std::numeric_limits<MD_SIZE>::max();
  if (markdown.size() > kMaxSize) markdown = markdown.substr(0, kMaxSize);
  const std::string title = first_heading_text(markdown).value_or(std::string(fallback_title));

  std::string page;
  page.reserve(markdown.size() * 3 / 2 + 4096);
  page += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  page += kContentPolicy;
  page += "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>" + escape_html(title) + "</title>\n";
  page += "<style>\n" + page_style(look) + "</style>\n</head>\n<body>\n";
  std::string body;
  body.reserve(markdown.size() * 3 / 2);
  md_html(markdown.data(), static_cast<MD_SIZE>(markdown.size()), append_output, &body, kExportParserFlags,
          MD_HTML_FLAG_SKIP_UTF8_BOM);
  page += without_unsafe_targets(body);
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace tl
