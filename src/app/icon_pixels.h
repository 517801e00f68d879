#pragma once
// The window icon, carried inside the program: 64 x 64 pixels, 4 bytes each
// (red, green, blue, alpha; alpha not premultiplied), rows from the top.
// Drawn by scripts/gen-icon, which also writes the same picture as the
// desktop's icons (data/icons/).
namespace tl {

inline constexpr int kIconSize = 64;
inline constexpr int kIconBytes = kIconSize * kIconSize * 4;

extern const unsigned char kIconPixels[kIconBytes];

}  // namespace tl
