#include "pictures/svg_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace tl {
namespace {

constexpr const char* kModuleName = "tintaleaf-svg.so";

// The executable's own folder: nothing from the environment or the working
// directory is ever loaded.
std::string executable_dir() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

SvgModule::SvgModule() {
  const std::string dir = executable_dir();
  if (!dir.empty()) paths_ = {dir + "/" + kModuleName, dir + "/../lib/tintaleaf/" + kModuleName};
}

// The module is never closed: GLib's type system cannot be unloaded.
const TintaleafSvgApi* SvgModule::api() {
  if (tried_) return api_;
  tried_ = true;
  for (const std::string& path : paths_) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) continue;
    using Entry = const TintaleafSvgApi* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, kSvgApiEntry));
    const TintaleafSvgApi* api = entry ? entry() : nullptr;
    if (api && api->version == kSvgApiVersion && api->size && api->render) {
      api_ = api;
      break;
    }
    ::dlclose(handle);
  }
  return api_;
}

}  // namespace tl
