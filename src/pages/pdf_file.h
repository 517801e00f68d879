#pragma once
// A set of pages as a PDF: the pages drawn on cairo's PDF surface, the
// headings as its outline, the title and the program in its metadata.
#include <cstddef>
#include <functional>
#include <string>

#include "pages/page_set.h"

namespace tl::pages {

struct PdfDetails {
  std::string title;    // the document's, for the viewer's title bar
  std::string creator;  // the program and its version
  // Called after each page: pages done out of the total.
  std::function<void(std::size_t done, std::size_t total)> progress;
  // Asked after each page: true ends the PDF there.
  std::function<bool()> stopped;
};

// Takes the PDF's bytes as they are made, in order. False is a failure
// (cairo 1.16 aborts on some write failures, so a sink that cannot write
// had better take the rest and say so afterwards).
using PdfSink = std::function<bool(const char* data, std::size_t size)>;

// Writes the PDF page by page into `sink`; false when cairo failed or the
// sink refused bytes.
bool write_pdf(PageSet& pages, const PdfDetails& details, const PdfSink& sink);

// The PDF's bytes; empty when cairo failed.
std::string pdf_bytes(PageSet& pages, const PdfDetails& details);

// "page=N pos=[x y]": where an outline entry leads, numbers written with a
// point whatever the locale.
std::string outline_target(std::size_t page, double x, double y);

}  // namespace tl::pages
