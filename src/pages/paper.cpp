#include "pages/paper.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tl::pages {

Paper paper_for_locale_name(std::string_view name) {
  // The territories whose locales in the C library have letter paper.
  static constexpr std::array<std::string_view, 13> kLetter_ = {"US", "CA", "MX", "CL", "CO", "CR", "GT",
                                                                "NI", "PA", "PH", "PR", "SV", "VE"};
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return kA4;
  std::string_view territory = name.substr(underscore + 1);
  territory = territory.substr(0, territory.find_first_of(".@"));
  for (std::string_view t : kLetter_)
    if (territory == t) return kLetter;
  return kA4;
}

Paper paper_from_environment() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* v = std::getenv(variable);
    if (v && *v) {
      name = v;
      break;
    }
  }
  if (!name) return kA4;
  // The C library knows the paper of the locales it has, whatever their name.
  if (locale_t loc = newlocale(LC_PAPER_MASK, name, static_cast<locale_t>(0))) {
    // These two answer a number in the pointer's place (millimetres).
    auto number = [&](nl_item item) {
      return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(item, loc)));
    };
    const std::uint32_t width = number(_NL_PAPER_WIDTH), height = number(_NL_PAPER_HEIGHT);
    freelocale(loc);
    if (width == 216 && height == 279) return kLetter;
    if (width > 0 && height > 0) return kA4;
  }
  return paper_for_locale_name(name);
}

}  // namespace tl::pages
