/*
 * Splits a path into components that are views into the caller's bytes, and answers the name,
 * equality and parent questions from that list. The path must outlive the components and the file
 * name taken from it; parent and display return strings of their own.
 */
#include "document/path_parts.h"

#include "document/utf8.h"

namespace tl::path {

std::vector<Component> components(std::string_view path) {
  std::vector<Component> out;
  std::size_t i = 0;
  if (!path.empty() && path[0] == '/') {
    out.push_back({ComponentKind::Root, path.substr(0, 1)});
    while (i < path.size() && path[i] == '/') ++i;
  }
  // A leading "." is kept only in a relative path: "./a" gives CurDir and Normal, "/./a" gives
  // Root and Normal.
  bool first = out.empty();
  while (i < path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(i, end - i);
    if (part == ".") {
      if (first) out.push_back({ComponentKind::CurDir, part});
    } else if (part == "..") {
      out.push_back({ComponentKind::ParentDir, part});
    } else {
      out.push_back({ComponentKind::Normal, part});
    }
    first = false;
    i = end;
    while (i < path.size() && path[i] == '/') ++i;
  }
  return out;
}

std::optional<std::string_view> file_name(std::string_view path) {
  auto parts = components(path);
  if (parts.empty() || parts.back().kind != ComponentKind::Normal) return std::nullopt;
  return parts.back().text;
}

bool same_path(std::string_view a, std::string_view b) { return components(a) == components(b); }

std::optional<std::string> parent(std::string_view path) {
  auto parts = components(path);
  if (parts.empty()) return std::nullopt;
  const Component& last = parts.back();
  if (last.kind == ComponentKind::Root) return std::nullopt;
  // The component is a view into `path`, so the pointer difference is its byte offset: 4 for the
  // "b" of "a/./b".
  std::size_t end = static_cast<std::size_t>(last.text.data() - path.data());
  if (parts.size() == 1) return std::string();
  // Everything before the last component, without the separators and the
  // ignored "." components that led to it ("a/./b" has the parent "a"); the
  // root and a leading "." stay.
  std::string_view head = path.substr(0, end);
  for (;;) {
    while (head.size() > 1 && head.back() == '/') head.remove_suffix(1);
    // "a/./" shrinks to "a/.", then "a/", then "a": only the dot goes here, and the next pass
    // strips the slash.
    if (head.size() >= 2 && head.substr(head.size() - 2) == "/.") {
      head.remove_suffix(1);
      continue;
    }
    return std::string(head);
  }
}

std::string display(std::string_view path) { return utf8::lossy(path); }

}  // namespace tl::path
