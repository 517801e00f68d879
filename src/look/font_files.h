#pragma once
// Finds font files through fontconfig.
#include <optional>
#include <string>

namespace tl {

enum class Face;

struct FontFile {
  std::string path;
  int index = 0;
};

// The file fontconfig picks for the interface's sans-serif or monospace face
// (DejaVu first, when installed), or for the editor's serif face.
std::optional<FontFile> find_face_file(Face face);

// The name of the family fontconfig gives for `pattern` ("serif",
// "sans-serif"), or nothing.
std::optional<std::string> family_for(const char* pattern);

// A file holding a glyph for `cp`, or nothing when the system has none.
std::optional<FontFile> find_file_for_char(char32_t cp);

// The same among faces drawn as outlines (not colour bitmaps), which the
// one-channel atlas can hold: nothing when only a colour face has `cp`.
std::optional<FontFile> find_outline_file_for_char(char32_t cp);

}  // namespace tl
