/*
 * Turns a set of pages into a PDF through cairo's stream surface, whose bytes reach the caller's
 * sink by way of a C callback. The metadata and the outline go in first, then the pages are drawn
 * in order on one context. Success is judged only once the surface is finished, because finishing
 * still writes through the sink.
 */
#include "pages/pdf_file.h"

#include <cairo-pdf.h>

#include <charconv>
#include <utility>
#include <vector>

namespace tl::pages {
namespace {

cairo_status_t to_sink(void* closure, const unsigned char* data, unsigned int length) {
  const auto* sink = static_cast<const PdfSink*>(closure);
  return (*sink)(reinterpret_cast<const char*>(data), length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// The buffer holds any coordinate on a page; 56.6929 becomes "56.69".
void put_number(std::string& s, double v) {
  char number[32];
  s.append(number, std::to_chars(number, number + sizeof number, v, std::chars_format::fixed, 2).ptr);
}

}  // namespace

// Pages count from 0 here and from 1 in the target: page 0 at (56.6929, 100) gives "page=1
// pos=[56.69 100.00]".
std::string outline_target(std::size_t page, double x, double y) {
  std::string s = "page=" + std::to_string(page + 1) + " pos=[";
  put_number(s, x);
  s.push_back(' ');
  put_number(s, y);
  s.push_back(']');
  return s;
}

std::string pdf_bytes(PageSet& pages, const PdfDetails& details) {
  std::string out;
  const bool written = write_pdf(pages, details, [&out](const char* data, std::size_t size) {
    // The sink is called from inside cairo's C code, which an exception must not unwind through,
    // so a failed append becomes a refusal.
    try {
      out.append(data, size);
    } catch (...) {
      return false;
    }
    return true;
  });
  return written ? out : std::string();
}

bool write_pdf(PageSet& pages, const PdfDetails& details, const PdfSink& sink) {
  const Paper& paper = pages.paper();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(to_sink, const_cast<PdfSink*>(&sink), paper.width, paper.height);
  // Cairo reports failure through the surface's status, not a null pointer, and even a failed
  // surface is released.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  if (!details.title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, details.title.c_str());
  if (!details.creator.empty())
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, details.creator.c_str());

  // Headings nest under the nearest heading of a higher level before them.
  std::vector<std::pair<unsigned, int>> open;  // level, outline id
  // With levels 1, 3, 2, the 3 goes under the 1; the 2 then pops the 3 and goes under the 1 as
  // well.
  for (const OutlineEntry& e : pages.outline()) {
    while (!open.empty() && open.back().first >= e.level) open.pop_back();
    const int parent = open.empty() ? CAIRO_PDF_OUTLINE_ROOT : open.back().second;
    const std::string target = outline_target(e.page, paper.margin, e.y);
    const std::string name = e.text.empty() ? std::string("—") : e.text;
    const int id = cairo_pdf_surface_add_outline(surface, parent, name.c_str(), target.c_str(),
                                                 CAIRO_PDF_OUTLINE_FLAG_OPEN);
    open.emplace_back(e.level, id);
  }

  cairo_t* cr = cairo_create(surface);
  const std::size_t n = pages.page_count();
  for (std::size_t i = 0; i < n; ++i) {
    pages.draw_page(i, cr);
    cairo_show_page(cr);
    if (details.progress) details.progress(i + 1, n);
    // Stopping leaves the status good, so a PDF cut short this way still counts as written.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS || (details.stopped && details.stopped())) break;
  }
  // Read before the context is destroyed, since the context holds the drawing errors.
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return drawn && finished;
}

}  // namespace tl::pages
