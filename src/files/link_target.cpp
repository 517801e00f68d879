#include "files/link_target.h"

#include <algorithm>
#include <span>

#include "document/path_parts.h"

namespace tl {
namespace {

using namespace links;

// A dialog that shows the destination in full cannot show a novel; no real
// link comes near this.
constexpr std::size_t kLongestDestination = 4096;

// The same names the open dialog offers as Markdown: all of them are text
// the editor shows as it is.
constexpr std::string_view kMarkdownExtensions[] = {"md", "markdown", "mdown", "mkd", "txt"};

// Files whose default handler runs them or installs them. A note has no
// business starting a program, and whoever means to run one can do it from
// the file manager; asking would only train people to say yes.
// Windows' own kinds are here too: a desktop with Wine installed runs them.
constexpr std::string_view kProgramExtensions[] = {
    "apk", "appimage", "bash", "bat", "bin", "cmd", "com", "command", "csh", "deb", "desktop", "exe",
    "fish", "flatpak", "flatpakref", "jar", "jnlp", "ksh", "lnk", "msi", "pl", "ps1", "py", "pyz",
    "rb", "rpm", "run", "scr", "sh", "snap", "vbs", "xpi", "zsh"};

// Schemes that carry a program or data rather than a place.
constexpr std::string_view kRefusedSchemes[] = {"javascript", "vbscript", "data"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool has_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return is_control(static_cast<unsigned char>(c)); });
}

bool one_of(std::string_view word, std::span<const std::string_view> list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// The scheme in lower case, when the destination starts with one
// (letter, then letters, digits, "+", "-", ".", up to a colon).
std::optional<std::string> scheme_of(std::string_view destination) {
  if (destination.empty() || !is_alpha(destination[0])) return std::nullopt;
  for (std::size_t i = 1; i < destination.size(); ++i) {
    char c = destination[i];
    if (c == ':') return lowercase(destination.substr(0, i));
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return std::nullopt;
}

std::string_view without_query_and_fragment(std::string_view text) { return text.substr(0, text.find_first_of("?#")); }

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "%XX" becomes the byte XX; a "%" not followed by two hex digits stays.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The extension of the path's file name in lower case: what follows its last
// full stop, when that is not the name's first character.
std::string extension_of(std::string_view path) {
  auto name = path::file_name(path);
  if (!name) return {};
  std::size_t dot = name->rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return lowercase(name->substr(dot + 1));
}

std::string joined(std::string_view dir, std::string_view rest) {
  if (dir.empty()) return std::string(rest);
  std::string out(dir);
  if (out.back() != '/') out.push_back('/');
  out += rest;
  return out;
}

// A file on this computer, named by its absolute path.
LinkAction local_file(std::string path, const LinkContext& context) {
  // The system cannot name a file with a NUL, and line breaks in a name
  // would let a link dress itself up inside the question.
  if (has_control(path)) return Refuse{Refusal::Unusable};
  const std::string extension = extension_of(path);
  // The editor shows any file as text, whatever it holds.
  if (one_of(extension, kMarkdownExtensions)) return OpenInEditor{std::move(path)};
  if (one_of(extension, kProgramExtensions)) return Refuse{Refusal::Program};
  // The desktop picks a handler by what the file holds, not by its name.
  if (context.is_program && context.is_program(path)) return Refuse{Refusal::Program};
  std::string url = file_url(path);
  return Ask{path::display(path), std::move(url)};
}

// file:///abs, file://localhost/abs and file:/abs name files here.
LinkAction file_scheme(std::string_view destination, const LinkContext& context) {
  std::string_view rest = without_query_and_fragment(destination.substr(destination.find(':') + 1));
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return Refuse{Refusal::Unusable};
    std::string host = lowercase(rest.substr(0, slash));
    if (!host.empty() && host != "localhost") {
      // A share on another computer: the desktop mounts it and picks a
      // handler by the file's type, so it is asked like any other scheme.
      if (one_of(extension_of(percent_decode(rest.substr(slash))), kProgramExtensions))
        return Refuse{Refusal::Program};
      return Ask{std::string(destination), std::string(destination)};
    }
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest.front() != '/') return Refuse{Refusal::Unusable};
  return local_file(percent_decode(rest), context);
}

LinkAction relative(std::string_view destination, const LinkContext& context) {
  std::string_view reference = without_query_and_fragment(destination);
  if (reference.empty()) return Refuse{Refusal::InDocument};
  // "//host/path" takes its scheme from a page's address; a file has none.
  if (reference.substr(0, 2) == "//") return Refuse{Refusal::Unusable};
  std::string decoded = percent_decode(reference);
  if (decoded.front() == '/') return local_file(std::move(decoded), context);
  if (!context.document_path) return Refuse{Refusal::NeedsSavedDocument};
  std::string dir = path::parent(*context.document_path).value_or(std::string());
  if (dir.empty() || dir.front() != '/') {
    if (context.working_dir.empty() || context.working_dir.front() != '/') return Refuse{Refusal::Unusable};
    dir = joined(context.working_dir, dir);
  }
  return local_file(joined(dir, decoded), context);
}

}  // namespace

LinkAction classify_link(std::string_view destination, const LinkContext& context) {
  if (destination.empty()) return Refuse{Refusal::Empty};
  if (destination.size() > kLongestDestination || has_control(destination)) return Refuse{Refusal::Unusable};
  const std::optional<std::string> scheme = scheme_of(destination);
  if (!scheme) return relative(destination, context);
  if (*scheme == "http" || *scheme == "https" || *scheme == "mailto") return OpenOnDesktop{std::string(destination)};
  if (*scheme == "file") return file_scheme(destination, context);
  if (one_of(*scheme, kRefusedSchemes)) return Refuse{Refusal::Unusable};
  // Any other scheme reaches whatever handler the desktop has for it; one
  // that names a program file is refused whatever its scheme.
  std::string_view rest = without_query_and_fragment(destination.substr(scheme->size() + 1));
  if (one_of(extension_of(percent_decode(rest)), kProgramExtensions)) return Refuse{Refusal::Program};
  return Ask{std::string(destination), std::string(destination)};
}

std::string file_url(std::string_view absolute_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (char c : absolute_path) {
    if (is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out.push_back(c);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return out;
}

}  // namespace tl
