#pragma once
// The file names the save dialog proposes and accepts.
#include <optional>
#include <string>
#include <string_view>

namespace tl {

// The name the save dialog suggests: "sem-titulo.md" for a document that has
// never been saved; otherwise the last component of its path when that is an
// ordinary name (invalid UTF-8 shown as U+FFFD), else "documento.md".
std::string suggested_save_name(const std::optional<std::string>& path);

// The name the export dialog suggests: the document's name with ".html" in
// place of its extension ("notas.md" gives "notas.html"), "sem-titulo.html"
// for a document never saved, "documento.html" for a path that ends in no
// ordinary name.
std::string suggested_export_name(const std::optional<std::string>& path, std::string_view extension = ".html");

// The path the save (or export) dialog gave back, with the suggested name
// put back into the document's own bytes when it was accepted as shown. A
// name that is not UTF-8 can only be suggested as text, with U+FFFD in place
// of its bytes, and comes back from the dialog as that text; accepted, in any
// folder, it means the document's own name ("a\xE7\xE3o.md"), not a new file
// named with replacement characters. Any other name comes back as chosen.
std::string with_suggested_save_bytes(const std::string& chosen, const std::optional<std::string>& path);
std::string with_suggested_export_bytes(const std::string& chosen, const std::optional<std::string>& path,
                                        std::string_view extension = ".html");

// The path the user chose, with ".md" appended to its file name when that
// name has no extension. A name has an extension when it holds a full stop
// after its first character: "notas.txt", "notas.MD" and "notas." keep
// theirs, ".notas" has none and becomes ".notas.md". A path whose last
// component is not a name at all (the root, "." or "..") names a directory,
// which no suffix could turn into a file; it comes back unchanged, and saving
// to it fails with the system's own reason.
std::string with_default_extension(const std::string& chosen);

}  // namespace tl
