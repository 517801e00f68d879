#pragma once
// Where the editor keeps what survives a restart (the settings text).
#include <optional>
#include <string>

namespace tl {

class KeyValueStorage {
 public:
  virtual ~KeyValueStorage() = default;
  virtual std::optional<std::string> get_string(const std::string& key) const = 0;
  virtual void set_string(const std::string& key, std::string value) = 0;
  // Asks the storage to write itself out to disk.
  virtual void flush() = 0;
};

}  // namespace tl
