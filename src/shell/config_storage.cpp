#include "shell/config_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/file_writes.h"
#include "files/read_regular_file.h"
#include "files/temporary_file.h"

namespace tl {
namespace {

// The settings text is a few kilobytes; anything far beyond that at the
// storage path is not ours to load into memory.
constexpr std::size_t kMaxStorageBytes = std::size_t{16} << 20;

void escape_into(std::string& out, const std::string& s) {
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
}

bool unescape(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

bool make_dirs(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  auto slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_dirs(dir.substr(0, slash))) return false;
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string encode_storage(const std::map<std::string, std::string>& values) {
  std::string out;
  for (const auto& [k, v] : values) {
    escape_into(out, k);
    out += '\t';
    escape_into(out, v);
    out += '\n';
  }
  return out;
}

bool decode_storage(const std::string& text, std::map<std::string, std::string>& values) {
  std::map<std::string, std::string> result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) return false;  // every entry ends with a line feed
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    auto tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    std::string key, value;
    if (!unescape(line.substr(0, tab), key) || !unescape(line.substr(tab + 1), value)) return false;
    result[key] = value;
  }
  values = std::move(result);
  return true;
}

std::string ConfigStorage::default_path(const std::string& app_name) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0]) {
    base = std::string(home) + "/.config";
  } else {
    return {};
  }
  return base + "/" + app_name + "/storage.txt";
}

ConfigStorage::ConfigStorage(std::string file) : file_(std::move(file)) {
  if (file_.empty()) return;
  // The same guarded read as a document's: a FIFO or a device planted at the
  // path must not hang the start, nor an endless file fill the memory.
  BytesResult read = read_regular_file(file_, kMaxStorageBytes);
  auto* text = std::get_if<std::string>(&read);
  if (text && decode_storage(*text, values_)) written_ = std::move(*text);
}

std::optional<std::string> ConfigStorage::get_string(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void ConfigStorage::set_string(const std::string& key, std::string value) { values_[key] = std::move(value); }

void ConfigStorage::flush() {
  if (file_.empty()) return;
  std::string text = encode_storage(values_);
  if (text == written_) return;  // nothing new: no disk traffic
  auto slash = file_.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string() : file_.substr(0, slash);
  if (!make_dirs(dir)) return;
  // A temporary name of its own, private from the start: two editors
  // closing at once must not remove each other's file half-way, and the
  // recent files are nobody else's business. It goes if anything fails.
  auto created = create_temporary(file_, random_suffix);
  auto* temp = std::get_if<TemporaryFile>(&created);
  if (!temp) return;
  bool ok = write_all(temp->fd().get(), text) == 0 && sync_fd(temp->fd().get()) == 0;
  ok = temp->fd().close_checked() == 0 && ok;
  if (!ok || ::rename(temp->path().c_str(), file_.c_str()) != 0) return;
  temp->keep();
  if (int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    (void)sync_fd(dfd);
    ::close(dfd);
  }
  written_ = std::move(text);
}

}  // namespace tl
