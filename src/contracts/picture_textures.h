#pragma once
// Textures for the preview's pictures. The preview decides which pictures
// have one (those in or near view, under a memory budget); the shell makes
// them on the GPU, and tests hand in a fake that only counts them.
#include <cstdint>

#include "contracts/screen_units.h"

namespace tl {

class PictureTextures {
 public:
  virtual ~PictureTextures() = default;
  // A texture of `size` pixels from `rgba` (8-bit red, green, blue, alpha,
  // straight alpha, rows from the top, no padding). Returns what ImGui takes
  // as the texture's id; 0 when none could be made. Called on the frame's
  // thread only.
  virtual std::uintptr_t create(PixelSize size, const std::uint8_t* rgba) = 0;
  virtual void destroy(std::uintptr_t texture) = 0;
};

}  // namespace tl
