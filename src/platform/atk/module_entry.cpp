// The entry point of the accessibility module, loaded by the editor when an
// assistive technology first listens (see platform/lazy_access_adapter.h).
#include <memory>

#include "platform/atk/atk_adapter.h"

// Null when the bridge cannot start (no accessibility bus).
extern "C" __attribute__((visibility("default"))) tl::access::Adapter* tintaleaf_create_access_adapter(
    const tl::AccessHost* host) {
  auto adapter = std::make_unique<tl::atk::AtkAdapter>(host ? *host : tl::AccessHost{});
  if (!adapter->start()) return nullptr;
  return adapter.release();
}
