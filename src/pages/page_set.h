#pragma once
// A document set on pages: the preview's blocks laid out for the paper's
// text width with the preview's own layout, dealt out to pages
// (page_breaks.h), and drawn page by page onto any cairo context (a PDF
// surface, a print). The light look always; page numbers at the foot.
//
// The layout measures with ImGui's fonts, so the set holds an ImGui context
// and a font atlas of its own, made current only inside its calls: it does
// not touch the window's context, but like it belongs to one thread (the
// window's, or a program without a window).
#include <cairo.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/page_breaks.h"
#include "pages/paper.h"
#include "preview/blocks/build_blocks.h"

namespace tl::pages {

struct PageSetOptions {
  Paper paper = kA4;
  // The preview's sizes times this: its 15-point body text is 11.25 points on paper.
  float zoom = 0.75f;
  MarkdownFeatures features = MarkdownFeatures::all();
  // Where relative picture paths start; absent: pictures stay their placeholders.
  std::optional<std::string> document_folder;
  // Called after each stretch of the text is laid out: bytes done out of all.
  std::function<void(std::size_t done, std::size_t total)> progress;
};

// A heading as the PDF's outline lists it.
struct OutlineEntry {
  std::string text;
  unsigned level = 1;
  std::size_t page = 0;  // from 0
  double y = 0;          // its top on the page, in points from the page's top
};

class PageSet {
 public:
  // `markdown` is read again while pages are drawn: it must outlive the set.
  PageSet(std::string_view markdown, PageSetOptions options);
  ~PageSet();
  PageSet(const PageSet&) = delete;
  PageSet& operator=(const PageSet&) = delete;

  std::size_t page_count() const;
  const Paper& paper() const;
  const std::vector<OutlineEntry>& outline() const;
  // Draws page `index` with its top left corner at the context's origin, in points.
  void draw_page(std::size_t index, cairo_t* cr);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace tl::pages
