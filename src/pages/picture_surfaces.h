#pragma once
// Pictures for pages: the picture store's "textures" made as cairo image
// surfaces, which a page paints and a PDF embeds.
#include <cairo.h>

#include <cstdint>
#include <unordered_map>

#include "contracts/picture_textures.h"

namespace tl::pages {

class PictureSurfaces final : public PictureTextures {
 public:
  PictureSurfaces() = default;
  ~PictureSurfaces() override;
  PictureSurfaces(const PictureSurfaces&) = delete;
  PictureSurfaces& operator=(const PictureSurfaces&) = delete;

  std::uintptr_t create(PixelSize size, const std::uint8_t* rgba) override;
  void destroy(std::uintptr_t texture) override;
  // The surface of a texture, or null.
  cairo_surface_t* surface(std::uintptr_t texture) const;

 private:
  std::unordered_map<std::uintptr_t, cairo_surface_t*> surfaces_;
  std::uintptr_t next_ = 1;
};

}  // namespace tl::pages
