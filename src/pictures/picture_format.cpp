#include "pictures/picture_format.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tl {
namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view magic, std::size_t at = 0) {
  return bytes.size() >= at + magic.size() && std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

// An SVG is XML whose root is <svg>: an "<svg" near the start (after the XML
// declaration, comments, a doctype), looked for in the first few kilobytes.
bool looks_like_svg(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  if (starts_with(bytes, "\xEF\xBB\xBF")) i = 3;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  if (i >= bytes.size() || bytes[i] != '<') return false;
  const std::size_t n = std::min<std::size_t>(bytes.size(), 4096);
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()), n);
  return head.find("<svg") != std::string_view::npos;
}

}  // namespace

PictureFormat picture_format(std::span<const std::uint8_t> bytes) {
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n")) return PictureFormat::Png;
  if (starts_with(bytes, "\xFF\xD8\xFF")) return PictureFormat::Jpeg;
  if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return PictureFormat::Gif;
  if (starts_with(bytes, "RIFF") && starts_with(bytes, "WEBP", 8)) return PictureFormat::WebP;
  if (looks_like_svg(bytes)) return PictureFormat::Svg;
  return PictureFormat::Unknown;
}

}  // namespace tl
