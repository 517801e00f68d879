#pragma once
// An action that would throw away unsaved changes, waiting for the user's
// answer in the unsaved-changes dialog.
#include <string>
#include <variant>

namespace tl {

namespace pending {
struct New {};
struct Open { std::string path; };
struct Quit {};
}  // namespace pending

using PendingAction = std::variant<pending::New, pending::Open, pending::Quit>;

}  // namespace tl
