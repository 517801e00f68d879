#pragma once
// The preview's blocks as nodes of the accessibility tree: headings with
// their level, paragraphs, list items, listings, tables with their cells,
// and, inside the text, links and pictures. Called right after the preview
// drew, inside its scroll area, while a recorder is attached.
#include "contracts/command.h"
#include "preview/layout/preview_cache.h"
#include "ui/access/access_recorder.h"

namespace tl {

// A link clicked by an assistive technology queues what a click queues.
void record_preview_blocks(access::Recorder& recorder, const PreviewCache& cache, CommandQueue& queue);

}  // namespace tl
