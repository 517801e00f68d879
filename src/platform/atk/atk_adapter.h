#pragma once
// The accessibility tree over AT-SPI through ATK and its bridge: one
// AtkObject per node, made when first asked for and answering from the
// node's latest value; what changed from frame to frame goes out as ATK's
// signals, which the bridge turns into AT-SPI events. Everything here runs
// on the frame's thread: the bridge's D-Bus messages are dispatched by the
// event loop between frames (LazyAccessAdapter::pump), and actions asked
// for are queued for the next frame.
#include <atk/atk.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "contracts/access_tree.h"
#include "platform/access_host.h"
#include "platform/atk/static_text.h"

namespace tl::atk {

class AtkAdapter final : public access::Adapter {
 public:
  explicit AtkAdapter(AccessHost host);
  ~AtkAdapter() override;
  AtkAdapter(const AtkAdapter&) = delete;
  AtkAdapter& operator=(const AtkAdapter&) = delete;

  // Starts the bridge: false when it cannot reach the accessibility bus.
  bool start();

  bool listening() const override { return true; }
  void publish(const access::Tree& tree, const access::TreeChanges& changes,
               const std::vector<access::TextEvent>& text_events) override;
  void set_text_source(access::NodeId node, access::TextSource* source) override;
  std::vector<access::ActionRequest> take_actions() override;
  std::optional<ScreenPoint> window_origin() const override;
  bool key(const access::KeyReport& report) override;

  // The bridge's key listeners (AtkUtil's key event listeners).
  guint add_key_listener(AtkKeySnoopFunc listener, gpointer data);
  void remove_key_listener(guint id);

  // --- for the AtkObjects -----------------------------------------------------
  // The application, above the window: the root AT-SPI clients start from.
  AtkObject* application();
  access::NodeId window_id() const { return window_; }
  const access::Node* node(access::NodeId id) const;
  // The node's object (owned here), made on first ask; null for a node
  // that is gone.
  AtkObject* object(access::NodeId id);
  // The text a node shows: the editor's source, or its own name.
  access::TextSource* text_of(access::NodeId id);
  void ask(access::ActionRequest request);

 private:
  struct Entry {
    access::Node node;
    AtkObject* object = nullptr;
    std::unique_ptr<StaticText> text;  // its name as text, made when first read
  };
  void forget(access::NodeId id);

  AccessHost host_;
  AtkObject* application_ = nullptr;
  access::NodeId window_ = 0;
  std::unordered_map<access::NodeId, Entry> entries_;
  access::NodeId text_node_ = 0;
  access::TextSource* text_ = nullptr;
  access::NodeId focus_ = 0;
  std::vector<access::ActionRequest> actions_;
  bool window_announced_ = false;
  struct KeyListener {
    guint id;
    AtkKeySnoopFunc listener;
    gpointer data;
  };
  std::vector<KeyListener> key_listeners_;
  guint next_key_listener_ = 1;
};

// The node types: an object for `id` of `adapter`, by the node's role.
AtkObject* make_object(AtkAdapter& adapter, const access::Node& node, bool editor_text);
AtkObject* make_application(AtkAdapter& adapter);
// The object of a node that is gone: it answers as defunct from now on.
void forget_object(AtkObject* object);

}  // namespace tl::atk
