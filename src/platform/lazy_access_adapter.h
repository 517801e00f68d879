#pragma once
// The accessibility adapter, loaded when an assistive technology first
// listens. ATK and its bridge bring D-Bus and AT-SPI's libraries: they live
// in a module of their own (tintaleaf-atk.so, found like the file dialogs')
// that a window nobody reads never loads. Until then, and whenever nobody
// listens, the editor builds no tree.
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "contracts/access_tree.h"
#include "platform/access_bus_status.h"
#include "platform/access_host.h"

namespace tl {

class LazyAccessAdapter final : public access::Adapter {
 public:
  explicit LazyAccessAdapter(AccessHost host);
  ~LazyAccessAdapter() override;
  LazyAccessAdapter(const LazyAccessAdapter&) = delete;
  LazyAccessAdapter& operator=(const LazyAccessAdapter&) = delete;

  // Called by the event loop before each frame: loads the module the first
  // time the bus says somebody listens.
  void update();
  // Whether the bridge runs: its messages wait in GLib's default main
  // context, which pump() dispatches without blocking.
  bool active() const { return adapter_ != nullptr; }
  void pump();
  // How long the event loop may sleep before it pumps again, in
  // milliseconds: short while the screen reader is asking (each of its
  // questions waits for an answer), longer once it has been quiet a while.
  int poll_interval_ms() const;

  bool listening() const override { return adapter_ && ready_ && status_.enabled(); }
  void publish(const access::Tree& tree, const access::TreeChanges& changes,
               const std::vector<access::TextEvent>& text_events) override;
  void set_text_source(access::NodeId node, access::TextSource* source) override;
  std::vector<access::ActionRequest> take_actions() override;
  std::optional<ScreenPoint> window_origin() const override;
  bool key(const access::KeyReport& report) override { return adapter_ && adapter_->key(report); }

 private:
  AccessHost host_;
  AccessBusStatus status_;
  bool tried_ = false;
  // The bridge learns which events anybody listens to from the registry's
  // answer, which comes through the main context after it starts; until
  // then whatever it is told is dropped, the window's first announcement
  // with it. The tree is published from this time on.
  std::chrono::steady_clock::time_point ready_at_;
  bool ready_ = false;
  std::chrono::steady_clock::time_point last_message_;
  std::unique_ptr<access::Adapter> adapter_;
};

}  // namespace tl
