/*
 * Copies HTML through while replacing each closed equation element: the text between its tags is
 * unescaped back to TeX and handed to the MathML writer, with a flag for display style. `at` marks
 * the end of what has been dealt with, so everything before it is already in the output.
 */
#include "export/html_math.h"

#include "math/mathml.h"

namespace tl {
namespace {

// md4c-html escapes &, <, > and " in the source; this is its inverse.
std::string unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A single pass never looks at its own output, so &amp;lt; becomes &lt; and is not unescaped
  // twice.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      const std::string_view rest = text.substr(i);
      const auto take = [&](std::string_view entity, char c) {
        if (!rest.starts_with(entity)) return false;
        out += c;
        i += entity.size() - 1;
        return true;
      };
      if (take("&amp;", '&') || take("&lt;", '<') || take("&gt;", '>') || take("&quot;", '"')) continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string with_mathml(std::string_view html) {
  constexpr std::string_view kInline = "<x-equation>", kDisplay = "<x-equation type=\"display\">",
                             kClose = "</x-equation>";
  std::string out;
  out.reserve(html.size() + html.size() / 4);
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = html.find("<x-equation", at);
    if (open == std::string_view::npos) break;
    const std::string_view rest = html.substr(open);
    const bool display = rest.starts_with(kDisplay);
    if (!display && !rest.starts_with(kInline)) {
      // Copying the opening bracket too moves the next search past this tag, which would otherwise
      // be found again forever.
      out.append(html.substr(at, open + 1 - at));
      at = open + 1;
      continue;
    }
    const std::size_t body = open + (display ? kDisplay : kInline).size();
    const std::size_t close = html.find(kClose, body);
    // Without a closing tag the rest, opening tag included, is copied as it stands.
    if (close == std::string_view::npos) break;
    out.append(html.substr(at, open - at));
    out += math::formula_mathml(unescaped(html.substr(body, close - body)), display);
    at = close + kClose.size();
  }
  out.append(html.substr(at));
  return out;
}

}  // namespace tl
