/*
 * Keeps cairo image surfaces under numeric ids, converting RGBA bytes to cairo's premultiplied
 * pixels on creation. The map owns each surface until its id is destroyed or the whole object
 * goes.
 */
#include "pages/picture_surfaces.h"

namespace tl::pages {

PictureSurfaces::~PictureSurfaces() {
  for (auto& [id, surface] : surfaces_) cairo_surface_destroy(surface);
}

// Answers 0 when there is nothing to copy or cairo fails; ids start at 1, so 0 is never a real
// one.
std::uintptr_t PictureSurfaces::create(PixelSize size, const std::uint8_t* rgba) {
  if (size.width <= 0 || size.height <= 0 || !rgba) return 0;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return 0;
  }
  // Cairo's pixels are native-endian words with the alpha premultiplied.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size.height; ++y) {
    // Cairo chooses the stride, so rows are found by it and not by the width.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    const std::uint8_t* in = rgba + static_cast<std::size_t>(y) * size.width * 4;
    for (int x = 0; x < size.width; ++x, in += 4) {
      const std::uint32_t a = in[3];
      // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = a << 24 | pre(in[0]) << 16 | pre(in[1]) << 8 | pre(in[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
  const std::uintptr_t id = next_++;
  surfaces_[id] = surface;
  return id;
}

void PictureSurfaces::destroy(std::uintptr_t texture) {
  auto it = surfaces_.find(texture);
  if (it == surfaces_.end()) return;
  cairo_surface_destroy(it->second);
  surfaces_.erase(it);
}

// The pointer is borrowed: it dangles once the texture is destroyed.
cairo_surface_t* PictureSurfaces::surface(std::uintptr_t texture) const {
  auto it = surfaces_.find(texture);
  return it == surfaces_.end() ? nullptr : it->second;
}

}  // namespace tl::pages
