#pragma once
// The desktop's file chooser, as the editor asks for it.
#include <optional>
#include <string>
#include <vector>

namespace tl {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" matches every file
};

struct FileDialogRequest {
  std::optional<std::string> title;           // absent: the dialog's own default
  std::vector<FileFilter> filters;
  std::optional<std::string> start_dir;       // absent or empty: none
  std::optional<std::string> suggested_name;  // save dialogs only
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Modal and synchronous: one chosen path, or nothing when cancelled.
  virtual std::optional<std::string> choose_file_to_open(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> choose_file_to_save(const FileDialogRequest& request) = 0;
  // Why the last request showed no dialog at all (the dialogs could not be
  // started), as text for the error window; absent when the user answered or
  // cancelled. Taken once.
  virtual std::optional<std::string> take_failure() { return std::nullopt; }
};

}  // namespace tl
