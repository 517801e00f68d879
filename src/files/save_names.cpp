#include "files/save_names.h"

#include "document/path_parts.h"

namespace tl {

std::string suggested_save_name(const std::optional<std::string>& path) {
  if (!path) return "sem-titulo.md";
  if (auto name = path::file_name(*path)) return path::display(*name);
  return "documento.md";
}

std::string suggested_export_name(const std::optional<std::string>& path) {
  if (!path) return "sem-titulo.html";
  auto name = path::file_name(*path);
  if (!name) return "documento.html";
  // Leading full stops start a hidden name, not an extension.
  std::string_view stem = name->substr(0, name->rfind('.'));
  if (stem.find_first_not_of('.') == std::string_view::npos) stem = *name;
  return path::display(stem) + ".html";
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
