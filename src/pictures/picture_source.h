#pragma once
// Where a picture's destination (as the Markdown parser delivered it) leads:
// a file on this computer, or a reason it is not read. Pure: nothing is
// looked at on disk.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "pictures/picture_problem.h"

namespace tl {

// An absolute path of a file here, from a destination relative to
// `document_folder` (absolute; absent for an untitled document), an
// absolute path, or a file: URL on this host (file:///p, file://localhost/p,
// file:/p); percent-escapes decoded, query and fragment dropped. http and
// https (and any address of another host) are Remote: never fetched. Other
// schemes, and a relative destination without a folder, are NotFound.
std::variant<std::string, PictureProblem> picture_file(std::string_view destination,
                                                       const std::optional<std::string>& document_folder);

}  // namespace tl
