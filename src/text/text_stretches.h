#pragma once
// The stretch of text around a position by the units screen readers read
// in: a character, a word, a sentence or a line, each either from its start
// to the next one's start or from the end of the one before to its own end
// (the two conventions AT-SPI asks for). Offsets are bytes of UTF-8; words
// and sentences are looked for within a window around the position, so that
// a text without spaces or full stops costs a bounded scan.
#include <cstddef>
#include <string_view>

#include "document/text_units.h"

namespace tl::editor {

enum class Stretch { Character, WordStart, WordEnd, SentenceStart, SentenceEnd, LineStart, LineEnd };

// `at` is clamped to the text and moved back to a character start.
ByteRange stretch_around(std::string_view text, ByteOffset at, Stretch kind);

}  // namespace tl::editor
