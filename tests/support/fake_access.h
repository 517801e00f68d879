#pragma once
// An assistive technology's platform side for tests: it listens when told,
// keeps every publication and the text source, and hands back the actions
// tests ask for.
#include <optional>
#include <utility>
#include <vector>

#include "contracts/access_tree.h"

namespace tl::test {

class FakeAccessAdapter final : public access::Adapter {
 public:
  bool listens = true;
  ScreenPoint origin{100, 50};
  struct Publication {
    access::Tree tree;
    access::TreeChanges changes;
    std::vector<access::TextEvent> events;
  };
  std::vector<Publication> publications;
  bool keep_publications = true;  // off: only counted (benchmarks)
  std::size_t published = 0;
  access::NodeId text_node = 0;
  access::TextSource* text = nullptr;
  std::vector<access::ActionRequest> actions;
  std::vector<access::KeyReport> keys;   // told, in order
  std::uint32_t keep_keysym = 0;         // a key kept for the assistive technology's own command

  bool listening() const override { return listens; }
  void publish(const access::Tree& tree, const access::TreeChanges& changes,
               const std::vector<access::TextEvent>& events) override {
    ++published;
    if (keep_publications) publications.push_back(Publication{tree, changes, events});
  }
  void set_text_source(access::NodeId node, access::TextSource* source) override {
    text_node = node;
    text = source;
  }
  std::vector<access::ActionRequest> take_actions() override { return std::exchange(actions, {}); }
  std::optional<ScreenPoint> window_origin() const override { return origin; }
  bool key(const access::KeyReport& report) override {
    keys.push_back(report);
    return report.keysym == keep_keysym;
  }

  // The tree as the last publication left it.
  const access::Tree& tree() const {
    static const access::Tree none;
    return publications.empty() ? none : publications.back().tree;
  }
  // Every text event published, in order.
  std::vector<access::TextEvent> text_events() const {
    std::vector<access::TextEvent> out;
    for (const Publication& p : publications) out.insert(out.end(), p.events.begin(), p.events.end());
    return out;
  }
};

}  // namespace tl::test
