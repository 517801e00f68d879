#pragma once
// Which characters are drawn apart from ImGui's own text drawing: those
// beyond its 16-bit range, drawn from the glyph table, and the two that glue
// emoji together, which take no room (there is no shaping: a joined sequence
// shows as its parts).
#include <string_view>

namespace tl {

inline bool takes_no_room(char32_t cp) { return cp == 0xFE0F || cp == 0x200D; }

inline bool drawn_apart(char32_t cp) { return cp > 0xFFFF || takes_no_room(cp); }

// True when `text` may hold a character drawn apart (any four-byte sequence,
// U+FE0F or U+200D). Text without one goes to ImGui whole, as it always did.
bool has_chars_drawn_apart(std::string_view text);

}  // namespace tl
