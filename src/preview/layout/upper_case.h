#pragma once
#include <string>
#include <string_view>

namespace tl::preview {

// Upper case by the full Unicode mapping, where one letter may become several
// ("ß" gives "SS"). Invalid UTF-8 is mended first.
std::string upper_case(std::string_view text);

}  // namespace tl::preview
