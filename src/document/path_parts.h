#pragma once
// Paths are held as the platform's bytes (std::string on Linux). These helpers
// split them into components the way users think of them: repeated and
// trailing separators make no component, "." after the first component is
// dropped, and nothing is resolved against the file system.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl::path {

enum class ComponentKind { Root, CurDir, ParentDir, Normal };

struct Component {
  ComponentKind kind;
  std::string_view text;  // the bytes of the component ("/" for the root)
  bool operator==(const Component&) const = default;
};

std::vector<Component> components(std::string_view path);

// The last component when it is an ordinary name; absent for the empty path
// and for paths ending in the root, "." or "..".
std::optional<std::string_view> file_name(std::string_view path);

// Two paths are equal when their components are (see components()).
bool same_path(std::string_view a, std::string_view b);

// The path without its last component: absent when there is no last component
// to remove (the empty path, the root); the empty path for a bare name.
std::optional<std::string> parent(std::string_view path);

// The path as text for display: invalid UTF-8 shown as U+FFFD.
std::string display(std::string_view path);

}  // namespace tl::path
