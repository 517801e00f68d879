#pragma once
// The preview's picture textures on OpenGL: RGBA, linear filtering (a
// picture is drawn a little smaller or larger than decoded when the pane's
// width changes), clamped at the edges.
#include "contracts/picture_textures.h"

namespace tl {

class GlPictureTextures final : public PictureTextures {
 public:
  std::uintptr_t create(PixelSize size, const std::uint8_t* rgba) override;
  void destroy(std::uintptr_t texture) override;
};

}  // namespace tl
