#pragma once
// The paper pages are set on: A4, or US Letter where the locale's paper is
// letter (LC_PAPER), with margins of 2 cm all round.
#include <string_view>

namespace tl::pages {

struct Paper {
  double width = 0;  // points
  double height = 0;
  double margin = 0;
  friend bool operator==(const Paper&, const Paper&) = default;
};

inline constexpr double kPointsPerMillimetre = 72.0 / 25.4;
inline constexpr Paper kA4{210 * kPointsPerMillimetre, 297 * kPointsPerMillimetre, 20 * kPointsPerMillimetre};
inline constexpr Paper kLetter{8.5 * 72, 11 * 72, 20 * kPointsPerMillimetre};

// The paper of a locale by its name ("en_US.UTF-8", "pt_BR"): Letter for the
// territories that use it, A4 for every other name, "C" and "POSIX" included.
Paper paper_for_locale_name(std::string_view name);

// The paper of this process's environment: LC_ALL, LC_PAPER, LANG, as the C
// library reads them (its own paper size when the locale is installed, the
// name otherwise).
Paper paper_from_environment();

}  // namespace tl::pages
