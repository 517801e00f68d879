#pragma once
// The shell's key-value storage, kept between runs in one small file under the
// user's configuration directory. A missing, unreadable or corrupt file gives
// an empty store; a file that can't be written leaves the old one in place.
#include <map>
#include <string>

#include "contracts/key_value_storage.h"

namespace tl {

class ConfigStorage final : public KeyValueStorage {
 public:
  // `file` is the storage file's path; its directory is created on flush.
  explicit ConfigStorage(std::string file);

  std::optional<std::string> get_string(const std::string& key) const override;
  void set_string(const std::string& key, std::string value) override;
  void flush() override;

  // $XDG_CONFIG_HOME/<app>/storage.txt, or ~/.config/<app>/storage.txt.
  static std::string default_path(const std::string& app_name);

 private:
  std::string file_;
  std::map<std::string, std::string> values_;
  std::string written_;  // the file's content as last read or written
};

// The storage's text form: one "key<TAB>value" line per entry, with
// backslash, tab and line feed escaped. Exposed for tests.
std::string encode_storage(const std::map<std::string, std::string>& values);
bool decode_storage(const std::string& text, std::map<std::string, std::string>& values);

}  // namespace tl
