/*
 * Passes open, save and print requests to dialogs created by a shared module. The first load()
 * moves state_ from NotLoaded to Loaded or Unavailable, and both are final, so the search runs
 * once. Each request clears failure_ before calling load(), which fills it again when there are no
 * dialogs.
 */
#include "platform/lazy_file_dialogs.h"

#include <dlfcn.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "log/log_line.h"
#include "platform/module_paths.h"

namespace tl {
namespace {

constexpr const char* kModuleName = "tintaleaf-gtk.so";
constexpr const char* kFactory = "tintaleaf_create_file_dialogs";

std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

}  // namespace

std::vector<std::string> LazyFileDialogs::module_paths() { return tl::module_paths(kModuleName); }

// The module is never closed: GTK cannot be unloaded once started, so it
// stays mapped until the process ends.
LazyFileDialogs::~LazyFileDialogs() = default;

FileDialogs* LazyFileDialogs::load() {
  if (state_ == State::Loaded) return dialogs_.get();
  if (state_ == State::NotLoaded) try_load();
  if (state_ == State::Loaded) return dialogs_.get();
  // Copied for each request, because take_failure() and print() empty failure_ while
  // why_unavailable_ keeps the text.
  failure_ = why_unavailable_;
  return nullptr;
}

void LazyFileDialogs::try_load() {
  std::vector<std::string> errors;
  // Asked before the search because the factory receives the address of parent_, a member that
  // lives as long as this object. An empty source is skipped, since calling it would throw, and
  // parent_ keeps its default.
  if (parent_source_) parent_ = parent_source_();
  for (const std::string& path : paths_) {
    if (::access(path.c_str(), R_OK) != 0) continue;
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* error = ::dlerror();
      errors.push_back(error ? error : path);
      continue;
    }
    using Factory = FileDialogs* (*)(const DialogParent*);
    auto factory = reinterpret_cast<Factory>(::dlsym(handle_, kFactory));
    if (factory) {
      dialogs_.reset(factory(&parent_));
      if (dialogs_) {
        state_ = State::Loaded;
        return;
      }
    }
    // Reached when the symbol is missing and also when the factory returned null; either way the
    // next path is tried.
    errors.push_back(path + ": sem " + kFactory);
  }
  state_ = State::Unavailable;
  // No errors means that no candidate was readable, so the message lists the paths searched
  // instead.
  if (errors.empty()) {
    why_unavailable_ = std::string("O módulo ") + kModuleName + " não foi encontrado" +
                       (paths_.empty() ? std::string(".") : " em " + joined(paths_, ", ") + ".");
  } else {
    why_unavailable_ = joined(errors, "\n");
  }
  log_line("não foi possível carregar os diálogos de arquivo (" + std::string(kModuleName) + "): " + why_unavailable_);
}

std::optional<std::string> LazyFileDialogs::choose_file_to_open(const FileDialogRequest& request) {
  failure_.reset();
  FileDialogs* dialogs = load();
  return dialogs ? dialogs->choose_file_to_open(request) : std::nullopt;
}

std::optional<std::string> LazyFileDialogs::choose_file_to_save(const FileDialogRequest& request) {
  failure_.reset();
  FileDialogs* dialogs = load();
  return dialogs ? dialogs->choose_file_to_save(request) : std::nullopt;
}

PrintOutcome LazyFileDialogs::print(const PrintRequest& request) {
  failure_.reset();
  FileDialogs* dialogs = load();
  // The reason travels in the outcome and leaves failure_ empty, so a later take_failure() does
  // not report it again.
  if (!dialogs) return {PrintOutcome::Result::Failed, std::exchange(failure_, std::nullopt).value_or(std::string())};
  return dialogs->print(request);
}

std::optional<std::string> LazyFileDialogs::take_failure() {
  // Once dialogs exist, load() no longer sets failure_, so failures can only come from them.
  if (dialogs_) return dialogs_->take_failure();
  return std::exchange(failure_, std::nullopt);
}

}  // namespace tl
