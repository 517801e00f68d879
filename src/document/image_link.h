#pragma once
// The Markdown for a picture dropped on the document: "![name](path)", the
// name being the file's stem and the path relative to the document's folder
// when the document has one. Pure: paths are compared as written, nothing is
// asked of the file system.
#include <optional>
#include <string>
#include <string_view>

namespace tl {

// By its extension (png, jpg, jpeg, gif, webp, svg, in any case).
bool is_picture_file(std::string_view path);

// `target` as seen from the folder `from` (both absolute): "b.png",
// "fotos/b.png", "../fotos/b.png". A path that is not absolute, or one with
// ".." in it, is kept as it is (the folder it leads to is unknown without the
// file system).
std::string relative_path(std::string_view from, std::string_view target);

// The link for the picture at `path` (absolute, as the desktop hands it
// over), dropped on a document in `document_folder` (none: a document not
// saved yet, whose link keeps the absolute path). Nothing when the path is
// not UTF-8, which the text cannot hold. Bytes that would end the
// destination or be read otherwise (spaces, parentheses, "%", "#", "?",
// control characters) are percent-encoded, which the preview's links decode.
std::optional<std::string> picture_link(std::string_view path, std::optional<std::string_view> document_folder);

}  // namespace tl
