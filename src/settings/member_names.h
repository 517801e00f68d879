#pragma once
// Names of the enumeration members in the settings text. They are part of the
// stored format, so they never change with the visible labels.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

#include "settings/settings.h"

namespace tl::member_names {

// Each table is indexed by the member's value.
inline constexpr std::array<std::string_view, 3> kThemeChoice{"System", "Light", "Dark"};
inline constexpr std::array<std::string_view, 3> kLegacyTheme{"NotSet", "Dark", "Light"};
inline constexpr std::array<std::string_view, 3> kViewMode{"Editor", "Split", "Preview"};

template <typename Enum>
constexpr const auto& table() {
  if constexpr (std::is_same_v<Enum, ThemeChoice>) return kThemeChoice;
  else if constexpr (std::is_same_v<Enum, LegacyTheme>) return kLegacyTheme;
  else return kViewMode;
}

template <typename Enum>
constexpr std::string_view name_of(Enum value) {
  return table<Enum>()[static_cast<std::size_t>(value)];
}

template <typename Enum>
constexpr std::optional<Enum> from_name(std::string_view name) {
  const auto& names = table<Enum>();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

}  // namespace tl::member_names
