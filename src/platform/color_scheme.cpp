/*
 * Unwraps the setting's variant layer by layer, then maps the number inside to a theme.
 */
#include "platform/color_scheme.h"

#include "platform/glib_ptr.h"

namespace tl {

SystemTheme theme_from_color_scheme(std::uint32_t value) {
  switch (value) {
    case 1:
      return SystemTheme::Dark;
    case 2:
      return SystemTheme::Light;
    default:
      return SystemTheme::None;
  }
}

SystemTheme theme_from_setting_value(GVariant* value) {
  if (value == nullptr) return SystemTheme::None;
  GVariantPtr current(g_variant_ref(value));
  while (g_variant_is_of_type(current.get(), G_VARIANT_TYPE_VARIANT)) {
    // The inner value arrives with a reference of its own, taken before reset releases the
    // wrapper, so it outlives that wrapper.
    current.reset(g_variant_get_variant(current.get()));
  }
  if (!g_variant_is_of_type(current.get(), G_VARIANT_TYPE_UINT32)) return SystemTheme::None;
  return theme_from_color_scheme(g_variant_get_uint32(current.get()));
}

}  // namespace tl
