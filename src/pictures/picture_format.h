#pragma once
// Which format a picture's bytes are in, by what they start with (never by
// the file's name, which anyone can choose).
#include <cstdint>
#include <span>

namespace tl {

enum class PictureFormat { Png, Jpeg, Gif, WebP, Svg, Unknown };

PictureFormat picture_format(std::span<const std::uint8_t> bytes);

}  // namespace tl
