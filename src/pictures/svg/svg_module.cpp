// The SVG module: librsvg over data in memory, with no base file, so that no
// reference in the picture (an image, a style sheet, an entity) can reach a
// file or the network: librsvg loads nothing it cannot place under a base.
// Its own limits (the XML parser's depth, the number of elements) stay on:
// the handle is never made with RSVG_HANDLE_FLAG_UNLIMITED.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstring>

#include "pictures/svg_api.h"

namespace {

RsvgHandle* handle_of(const std::uint8_t* data, std::size_t length) {
  GInputStream* stream = g_memory_input_stream_new_from_data(data, static_cast<gssize>(length), nullptr);
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
  g_object_unref(stream);
  if (error) g_error_free(error);
  if (handle) rsvg_handle_set_dpi(handle, 96.0);
  return handle;
}

int svg_size(const std::uint8_t* data, std::size_t length, double* width, double* height) {
  RsvgHandle* handle = handle_of(data, length);
  if (!handle) return 0;
  double w = 0, h = 0;
  bool known = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
  if (!known) {
    gboolean has_width = FALSE, has_height = FALSE, has_viewbox = FALSE;
    RsvgLength lw, lh;
    RsvgRectangle viewbox;
    rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &lw, &has_height, &lh, &has_viewbox, &viewbox);
    if (has_viewbox) {
      w = viewbox.width;
      h = viewbox.height;
      known = true;
    }
  }
  g_object_unref(handle);
  if (!known || !(w > 0) || !(h > 0)) return 0;
  *width = w;
  *height = h;
  return 1;
}

int svg_render(const std::uint8_t* data, std::size_t length, int width, int height, std::uint8_t* rgba) {
  RsvgHandle* handle = handle_of(data, length);
  if (!handle) return 0;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  GError* error = nullptr;
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  int ok = 0;
  if (drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    // cairo keeps premultiplied 0xAARRGGBB words; we hand on straight RGBA.
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint32_t word;
        std::memcpy(&word, pixels + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4, 4);
        const std::uint32_t a = word >> 24;
        std::uint8_t* out = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
        auto straight = [a](std::uint32_t c) { return static_cast<std::uint8_t>(a ? (c * 255 + a / 2) / a : 0); };
        out[0] = straight((word >> 16) & 0xFF);
        out[1] = straight((word >> 8) & 0xFF);
        out[2] = straight(word & 0xFF);
        out[3] = static_cast<std::uint8_t>(a);
      }
    }
    ok = 1;
  }
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return ok;
}

constexpr TintaleafSvgApi kApi{kSvgApiVersion, svg_size, svg_render};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TintaleafSvgApi* tintaleaf_svg_api() { return &kApi; }
