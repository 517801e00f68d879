/*
 * Builds the stylesheet of an exported page as one string, from fixed rules with the colours of a
 * PageLook set into them. page_style first turns each colour into CSS text through css_colour,
 * then appends the rules one per line. The selectors have to match the elements and classes that
 * the HTML renderer writes.
 */
#include "export/page_style.h"

#include <array>

namespace tl {

std::string css_colour(PageColour c) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "#";
  const std::array<std::uint8_t, 4> parts{c.r, c.g, c.b, c.a};
  // Alpha is written only when it is not 255. Red 255, green 128, blue 0 gives "#ff8000" when
  // opaque and "#ff800080" with alpha 128.
  for (std::size_t i = 0; i < (c.a == 255 ? 3u : 4u); ++i) {
    out += kHex[parts[i] >> 4];
    out += kHex[parts[i] & 15];
  }
  return out;
}

std::string page_style(const PageLook& look) {
  const std::string bg = css_colour(look.background), text = css_colour(look.text),
                    weak = css_colour(look.weak_text), accent = css_colour(look.accent),
                    link = css_colour(look.link), code = css_colour(look.code_background),
                    border = css_colour(look.border), stripe = css_colour(look.row_stripe);
  std::string css;
  // Lets the browser draw its own controls (task boxes, scroll bars) to match.
  css += std::string(":root{color-scheme:") + (look.dark ? "dark" : "light") + "}\n";
  // At 16px the 46em limit makes a text column of at most 736px, centred by the auto margins.
  css += "body{margin:0 auto;max-width:46em;padding:2em 1.5em;background:" + bg + ";color:" + text +
         ";font-family:\"DejaVu Sans\",sans-serif;font-size:16px;line-height:1.5}\n";
  css += "h1,h2{color:" + accent + "}\n";
  css += "h1{border-bottom:1px solid " + border + ";padding-bottom:.2em}\n";
  css += "a{color:" + link + "}\n";
  css += "del{color:" + weak + "}\n";
  css += "code,pre{font-family:\"DejaVu Sans Mono\",monospace;font-size:.9em}\n";
  css += "code{background:" + code + ";border-radius:3px;padding:0 .2em}\n";
  // Formulas in the mathematics font the preview sets them in; one that does
  // not read shows its source as code.
  css += "math{font-family:\"DejaVu Math TeX Gyre\",math}\n";
  css += "merror{font-family:\"DejaVu Sans Mono\",monospace;font-size:.9em;background:" + code + "}\n";
  css += "pre{background:" + code + ";border:1px solid " + border +
         ";border-radius:4px;padding:.6em .8em;overflow-x:auto}\n";
  // Inside a block the pre already draws the background and padding, so those of inline code are
  // taken back.
  css += "pre code{background:none;padding:0}\n";
  css += "blockquote{margin-left:0;padding-left:1em;border-left:3px solid " + accent + ";color:" + weak + "}\n";
  css += "table{border-collapse:collapse}\n";
  css += "th,td{border:1px solid " + border + ";padding:.3em .6em}\n";
  // Rows are counted within tbody, so the header does not shift the stripes and the first body row
  // stays plain.
  css += "tbody tr:nth-child(even){background:" + stripe + "}\n";
  css += "hr{border:0;border-top:1px solid " + border + "}\n";
  // The task box stands where the bullet would be.
  css += "li.task-list-item{list-style:none}\n";
  css += "img{max-width:100%}\n";
  return css;
}

}  // namespace tl
