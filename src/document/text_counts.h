#pragma once
// The character, word and line counts of a text, many bytes at a time: the
// status bar shows them for the whole document, counted again after every
// change of the text (each keystroke). Both counters give the same results;
// `stats` uses the vector one where the processor has it (every x86-64
// processor does), and the other runs everywhere.
#include <string_view>

#include "document/document.h"

namespace tl::text_counts {

// Eight bytes per step, in 64-bit integers.
TextStats eight_at_a_time(std::string_view text);

#if defined(__SSE2__)
// Sixteen bytes per step, in SSE2 vectors; about twice as fast.
TextStats sixteen_at_a_time(std::string_view text);
#endif

}  // namespace tl::text_counts
