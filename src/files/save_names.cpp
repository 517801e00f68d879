#include "files/save_names.h"

#include "document/path_parts.h"

namespace tl {
namespace {

// The names suggested, in the platform's bytes: the document's own name
// kept as it is on disk, even when it is no text.
std::string save_name_bytes(const std::optional<std::string>& path) {
  if (!path) return "sem-titulo.md";
  if (auto name = path::file_name(*path)) return std::string(*name);
  return "documento.md";
}

std::string export_name_bytes(const std::optional<std::string>& path, std::string_view extension) {
  if (!path) return "sem-titulo" + std::string(extension);
  auto name = path::file_name(*path);
  if (!name) return "documento" + std::string(extension);
  // Leading full stops start a hidden name, not an extension.
  std::string_view stem = name->substr(0, name->rfind('.'));
  if (stem.find_first_not_of('.') == std::string_view::npos) stem = *name;
  return std::string(stem) + std::string(extension);
}

// `chosen` with its file name replaced by `name_bytes` when it is the
// readable form of those bytes, that is, the suggestion accepted as shown.
std::string with_name_bytes(const std::string& chosen, const std::string& name_bytes) {
  auto name = path::file_name(chosen);
  if (!name || *name == name_bytes || *name != path::display(name_bytes)) return chosen;
  const std::size_t start = static_cast<std::size_t>(name->data() - chosen.data());
  return chosen.substr(0, start) + name_bytes + chosen.substr(start + name->size());
}

}  // namespace

std::string suggested_save_name(const std::optional<std::string>& path) {
  return path::display(save_name_bytes(path));
}

std::string suggested_export_name(const std::optional<std::string>& path, std::string_view extension) {
  return path::display(export_name_bytes(path, extension));
}

std::string with_suggested_save_bytes(const std::string& chosen, const std::optional<std::string>& path) {
  return with_name_bytes(chosen, save_name_bytes(path));
}

std::string with_suggested_export_bytes(const std::string& chosen, const std::optional<std::string>& path,
                                        std::string_view extension) {
  return with_name_bytes(chosen, export_name_bytes(path, extension));
}

std::string with_default_extension(const std::string& chosen) {
  auto name = path::file_name(chosen);
  if (!name) return chosen;
  if (name->find('.', 1) != std::string_view::npos) return chosen;
  // The suffix belongs right after the name, before any trailing separator
  // or "." component ("notas/" becomes "notas.md", not "notas/.md").
  std::size_t end = static_cast<std::size_t>(name->data() - chosen.data()) + name->size();
  return chosen.substr(0, end) + ".md";
}

}  // namespace tl
