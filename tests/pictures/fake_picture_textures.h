#pragma once
// Picture textures that only count: what the preview made and let go.
#include <map>
#include <vector>

#include "contracts/picture_textures.h"

namespace tl::test {

class FakePictureTextures final : public PictureTextures {
 public:
  std::uintptr_t create(PixelSize size, const std::uint8_t* rgba) override {
    const std::uintptr_t id = ++last;
    live[id] = size;
    first_pixels[id] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    return id;
  }
  void destroy(std::uintptr_t texture) override {
    live.erase(texture);
    ++destroyed;
  }
  std::uintptr_t last = 0;
  int destroyed = 0;
  std::map<std::uintptr_t, PixelSize> live;
  std::map<std::uintptr_t, std::vector<std::uint8_t>> first_pixels;
};

}  // namespace tl::test
