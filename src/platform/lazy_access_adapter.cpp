#include "platform/lazy_access_adapter.h"

#include <dlfcn.h>
#include <glib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "log/log_line.h"
#include "platform/module_paths.h"

namespace tl {
namespace {

constexpr const char* kModuleName = "tintaleaf-atk.so";
constexpr const char* kFactory = "tintaleaf_create_access_adapter";
// Messages dispatched per call, so that a flood of requests cannot hold a frame back.
constexpr int kMaxDispatches = 200;
constexpr auto kBridgeSettles = std::chrono::milliseconds(300);
// A screen reader asks its questions one after the other, each after the
// answer to the last: they are answered within kBusyPollMs while it asks,
// and the loop wakes every kQuietPollMs once it has been quiet for kQuiet.
constexpr int kBusyPollMs = 4;
constexpr int kQuietPollMs = 100;
constexpr auto kQuiet = std::chrono::milliseconds(750);

}  // namespace

LazyAccessAdapter::LazyAccessAdapter(AccessHost host)
    : host_(std::move(host)), status_([wake = host_.wake] {
        if (wake) wake();
      }) {}

// The module is never closed: the bridge cannot be unloaded once started.
LazyAccessAdapter::~LazyAccessAdapter() = default;

void LazyAccessAdapter::update() {
  if (adapter_ && !ready_ && std::chrono::steady_clock::now() >= ready_at_) {
    ready_ = true;
    if (host_.wake) host_.wake();  // a frame to publish the whole tree
  }
  if (tried_ || !status_.enabled()) return;
  tried_ = true;
  // The switch GTK programs honour, for a desktop that wants none of this.
  if (const char* off = std::getenv("NO_AT_BRIDGE"); off && std::string(off) == "1") return;
  std::string errors;
  for (const std::string& path : module_paths(kModuleName)) {
    if (::access(path.c_str(), R_OK) != 0) continue;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = ::dlerror();
      errors += error ? error : path;
      continue;
    }
    using Factory = access::Adapter* (*)(const AccessHost*);
    auto factory = reinterpret_cast<Factory>(::dlsym(handle, kFactory));
    if (factory) adapter_.reset(factory(&host_));
    if (adapter_) {
      ready_at_ = std::chrono::steady_clock::now() + kBridgeSettles;
      return;
    }
    errors += path + ": o barramento de acessibilidade não respondeu";
  }
  log_line("acessibilidade indisponível (" + std::string(kModuleName) + "): " +
           (errors.empty() ? std::string("módulo não encontrado") : errors));
}

void LazyAccessAdapter::pump() {
  if (!adapter_) return;
  GMainContext* context = g_main_context_default();
  int dispatched = 0;
  while (dispatched < kMaxDispatches && g_main_context_iteration(context, FALSE)) ++dispatched;
  if (dispatched > 0) last_message_ = std::chrono::steady_clock::now();
}

int LazyAccessAdapter::poll_interval_ms() const {
  return std::chrono::steady_clock::now() - last_message_ < kQuiet ? kBusyPollMs : kQuietPollMs;
}

void LazyAccessAdapter::publish(const access::Tree& tree, const access::TreeChanges& changes,
                                const std::vector<access::TextEvent>& text_events) {
  if (adapter_) adapter_->publish(tree, changes, text_events);
}

void LazyAccessAdapter::set_text_source(access::NodeId node, access::TextSource* source) {
  if (adapter_) adapter_->set_text_source(node, source);
}

std::vector<access::ActionRequest> LazyAccessAdapter::take_actions() {
  return adapter_ ? adapter_->take_actions() : std::vector<access::ActionRequest>{};
}

std::optional<ScreenPoint> LazyAccessAdapter::window_origin() const {
  return host_.origin ? host_.origin() : std::nullopt;
}

}  // namespace tl
