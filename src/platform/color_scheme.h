#pragma once
// The desktop's "color-scheme" setting (org.freedesktop.appearance) in the
// editor's terms.
#include <glib.h>

#include <cstdint>

#include "contracts/system_theme.h"

namespace tl {

// 1 asks for dark, 2 for light; 0 (no preference) and anything unknown give
// no theme.
SystemTheme theme_from_color_scheme(std::uint32_t value);

// The setting as it comes over D-Bus: a uint32, possibly wrapped in one or
// more variants (the older Read method adds one). Any other type, or no
// value at all, gives no theme.
SystemTheme theme_from_setting_value(GVariant* value);

}  // namespace tl
