#pragma once
// The native file dialogs, loaded on first use. GTK is only needed for the
// dialogs, yet linking it into the editor costs every start about 25 ms and
// 7 MB of memory; the dialogs live in a module of their own
// (tintaleaf-gtk.so, beside the executable or in ../lib/tintaleaf/) that is
// loaded the first time a dialog is asked for.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "contracts/file_dialogs.h"
#include "platform/dialog_parent.h"

namespace tl {

class LazyFileDialogs final : public FileDialogs {
 public:
  // Every dialog is shown as the window `parent` names when the module is
  // loaded (asked then, not before: naming a Wayland window costs a round
  // trip to the compositor).
  using ParentSource = std::function<DialogParent()>;
  explicit LazyFileDialogs(ParentSource parent) : LazyFileDialogs(module_paths(), std::move(parent)) {}
  explicit LazyFileDialogs(DialogParent parent = {}) : LazyFileDialogs(module_paths(), parent) {}
  // Looks for the module at `paths`, in order (tests).
  explicit LazyFileDialogs(std::vector<std::string> paths, DialogParent parent = {})
      : LazyFileDialogs(std::move(paths), ParentSource([parent] { return parent; })) {}
  LazyFileDialogs(std::vector<std::string> paths, ParentSource parent)
      : paths_(std::move(paths)), parent_source_(std::move(parent)) {}
  ~LazyFileDialogs() override;
  LazyFileDialogs(const LazyFileDialogs&) = delete;
  LazyFileDialogs& operator=(const LazyFileDialogs&) = delete;

  // A module that cannot be loaded shows no dialog: the request comes back
  // empty, take_failure says why, and the first attempt writes it to the log.
  std::optional<std::string> choose_file_to_open(const FileDialogRequest& request) override;
  std::optional<std::string> choose_file_to_save(const FileDialogRequest& request) override;
  std::optional<std::string> take_failure() override;
  PrintOutcome print(const PrintRequest& request) override;

  // Where the module is looked for, in order.
  static std::vector<std::string> module_paths();

 private:
  FileDialogs* load();
  void try_load();

  std::vector<std::string> paths_;
  ParentSource parent_source_;
  DialogParent parent_;
  enum class State { NotLoaded, Loaded, Unavailable };
  State state_ = State::NotLoaded;
  std::string why_unavailable_;
  std::optional<std::string> failure_;  // of the last request
  void* handle_ = nullptr;
  std::unique_ptr<FileDialogs> dialogs_;
};

}  // namespace tl
