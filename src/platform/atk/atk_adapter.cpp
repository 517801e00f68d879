/*
 * Mirrors the editor's access tree into a map of entries and serves it to ATK. Data flows out
 * through publish, which first updates the map, then emits signals for the structure, the
 * properties, the window, the focus and last the text, so that a handler that asks back finds the
 * new values. Requests flow in through ask, which queues them and wakes the host until
 * take_actions collects them. The AtkObjects are made lazily and owned here; the process-wide
 * pointer set by start lets ATK's plain C hooks find the adapter.
 */
#include "platform/atk/atk_adapter.h"

#include <atk-bridge.h>

#include <algorithm>
#include <utility>

namespace tl::atk {
namespace {

using access::Node;
using access::NodeId;

// The bridge asks ATK for the root object, and ATK asks its AtkUtil class,
// which knows no instance: the one adapter of the process is reached here.
AtkAdapter*& current_adapter() {
  static AtkAdapter* adapter = nullptr;
  return adapter;
}

AtkObject* get_root() { return current_adapter() ? current_adapter()->application() : nullptr; }
const gchar* toolkit_name() { return "Tintaleaf"; }
const gchar* toolkit_version() { return "1"; }

guint add_key_listener(AtkKeySnoopFunc listener, gpointer data) {
  // Real ids start at 1, so 0 can stand for no registration.
  return current_adapter() ? current_adapter()->add_key_listener(listener, data) : 0;
}

void remove_key_listener(guint id) {
  if (current_adapter()) current_adapter()->remove_key_listener(id);
}

struct StateBit {
  std::uint32_t bit;
  AtkStateType state;
};
// One bit may map to two ATK states, and publish then tells both. The pairs have to agree with
// what node_ref_state_set reports, or a client that asks would hear something other than the
// signal said.
constexpr StateBit kStates[] = {
    {access::kEnabled, ATK_STATE_ENABLED},   {access::kEnabled, ATK_STATE_SENSITIVE},
    {access::kFocused, ATK_STATE_FOCUSED},   {access::kChecked, ATK_STATE_CHECKED},
    {access::kSelected, ATK_STATE_SELECTED}, {access::kEditable, ATK_STATE_EDITABLE},
    {access::kReadOnly, ATK_STATE_READ_ONLY}, {access::kShowing, ATK_STATE_SHOWING},
    {access::kShowing, ATK_STATE_VISIBLE},
};

// D-Bus refuses a string that is not UTF-8 by ending the process: every
// text a node carries is made valid before the bridge can ask for it.
void make_valid(std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  text = valid;
  g_free(valid);
}

// Takes a copy because the caller's tree is const; the repaired copy is what the entries keep.
Node valid_node(Node n) {
  make_valid(n.name);
  make_valid(n.description);
  make_valid(n.link);
  make_valid(n.value);
  return n;
}

gint index_in(const Node& parent, NodeId child) {
  auto it = std::find(parent.children.begin(), parent.children.end(), child);
  return it == parent.children.end() ? -1 : static_cast<gint>(it - parent.children.begin());
}

}  // namespace

AtkAdapter::AtkAdapter(AccessHost host) : host_(std::move(host)) {}

AtkAdapter::~AtkAdapter() {
  // The bridge is never shut down (it cannot start again in the same
  // process); the objects answer as gone from now on.
  if (current_adapter() == this) current_adapter() = nullptr;
  for (auto& [id, entry] : entries_)
    if (entry.object) {
      // Detaching comes before the release: a client may hold its own reference, and the object
      // must then find no adapter instead of a destroyed one.
      forget_object(entry.object);
      g_object_unref(entry.object);
    }
  if (application_) {
    forget_object(application_);
    g_object_unref(application_);
  }
}

// The hooks go into ATK's class before the bridge starts, since the bridge asks for the root
// object. The class reference is kept, so the class stays in memory with the hooks in it.
bool AtkAdapter::start() {
  current_adapter() = this;
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = get_root;
  util->get_toolkit_name = toolkit_name;
  util->get_toolkit_version = toolkit_version;
  util->add_key_event_listener = tl::atk::add_key_listener;
  util->remove_key_event_listener = tl::atk::remove_key_listener;
  return atk_bridge_adaptor_init(nullptr, nullptr) == 0;
}

AtkObject* AtkAdapter::application() {
  if (!application_) application_ = make_application(*this);
  return application_;
}

// The pointer is borrowed: it holds until the node's entry is erased, and publish changes the
// value behind it in place.
const Node* AtkAdapter::node(NodeId id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second.node;
}

// The object's type is fixed on first ask from the role and from text_node_, so set_text_source
// has to name the editor's node before its object is first made. The reference stays with the
// entry; callers that hand it on must add one.
AtkObject* AtkAdapter::object(NodeId id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  if (!it->second.object) it->second.object = make_object(*this, it->second.node, id == text_node_);
  return it->second.object;
}

access::TextSource* AtkAdapter::text_of(NodeId id) {
  if (id == text_node_ && text_) return text_;
  auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  // A field reads as what it holds; anything else as its name.
  const Node& n = it->second.node;
  // The text is a cached copy of the name or value; publish drops it when either changes and the
  // next read builds it anew.
  if (!it->second.text) it->second.text = std::make_unique<StaticText>(n.role == access::Role::Text ? n.value : n.name);
  return it->second.text.get();
}

void AtkAdapter::ask(access::ActionRequest request) {
  actions_.push_back(request);
  if (host_.wake) host_.wake();
}

// The exchange empties the queue as it hands it over, so a request is delivered once.
std::vector<access::ActionRequest> AtkAdapter::take_actions() { return std::exchange(actions_, {}); }

std::optional<ScreenPoint> AtkAdapter::window_origin() const { return host_.origin ? host_.origin() : std::nullopt; }

guint AtkAdapter::add_key_listener(AtkKeySnoopFunc listener, gpointer data) {
  key_listeners_.push_back(KeyListener{next_key_listener_, listener, data});
  return next_key_listener_++;
}

void AtkAdapter::remove_key_listener(guint id) {
  std::erase_if(key_listeners_, [id](const KeyListener& l) { return l.id == id; });
}

// Tells the listeners one key as a press followed by a release with the same timestamp. True when
// at least one listener claimed either event; the others are still called.
bool AtkAdapter::key(const access::KeyReport& report) {
  bool kept = false;
  // GLib's clock counts microseconds, the event milliseconds: 5,000,000 becomes 5000.
  const gint64 now = g_get_monotonic_time() / 1000;
  std::string typed = report.text;
  make_valid(typed);
  gchar* text = g_strdup(typed.c_str());
  for (AtkKeyEventType type : {ATK_KEY_EVENT_PRESS, ATK_KEY_EVENT_RELEASE}) {
    AtkKeyEventStruct event{};
    event.type = type;
    event.state = report.modifiers;
    event.keyval = report.keysym;
    event.length = static_cast<gint>(typed.size());
    event.string = text;
    event.keycode = 0;
    event.timestamp = static_cast<guint32>(now);
    // A listener may remove itself while it is called.
    const std::vector<KeyListener> listeners = key_listeners_;
    for (const KeyListener& l : listeners)
      if (l.listener && l.listener(&event, l.data)) kept = true;
  }
  g_free(text);
  return kept;
}

// The source is borrowed and must outlive its use here; passing null makes the node read as its
// stored value or name again.
void AtkAdapter::set_text_source(NodeId node, access::TextSource* source) {
  text_node_ = node;
  text_ = source;
}

void AtkAdapter::forget(NodeId id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  AtkObject* object = it->second.object;
  // Both values are saved because the erase invalidates the iterator. Erasing first also means
  // that a handler asking for the node during the signals finds it gone.
  const NodeId parent = it->second.node.parent;
  entries_.erase(it);
  if (!object) return;
  if (AtkObject* parent_object = parent ? this->object(parent) : nullptr)
    g_signal_emit_by_name(parent_object, "children-changed::remove", -1, object);
  // Told while the object still has its adapter and our reference; after the next two calls it may
  // be freed.
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
  forget_object(object);
  g_object_unref(object);
}

// The steps depend on their order: removals and new values go into the map before the signals that
// describe them, and parents are announced before the focus can land on a new node.
void AtkAdapter::publish(const access::Tree& tree, const access::TreeChanges& changes,
                         const std::vector<access::TextEvent>& text_events) {
  if (!tree.nodes.empty()) window_ = tree.nodes[0].id;
  for (NodeId id : changes.removed) forget(id);
  for (const Node& n : changes.added) entries_[n.id].node = valid_node(n);
  // Changed nodes: their new value, and what to tell about the change.
  std::vector<std::pair<Node, NodeId>> changed;  // old value, id
  for (const Node& n : changes.changed) {
    Entry& entry = entries_[n.id];
    // exchange stores the new value and returns the old one, which the comparison further down
    // needs.
    changed.emplace_back(std::exchange(entry.node, valid_node(n)), n.id);
    if (changed.back().first.name != n.name || changed.back().first.value != n.value) entry.text.reset();
  }
  // Added subtrees are told to their parents once, at their top.
  for (const Node& n : changes.added) {
    // A node whose parent was also added in this round is skipped: a new paragraph with two links
    // gives one signal, for the paragraph, and clients find the links as its children.
    if (n.parent != 0 && entries_.count(n.parent) && std::any_of(changes.added.begin(), changes.added.end(),
                                                                  [&](const Node& a) { return a.id == n.parent; }))
      continue;
    AtkObject* parent = n.parent == 0 ? application() : object(n.parent);
    const Node* parent_node = n.parent == 0 ? nullptr : node(n.parent);
    if (parent) g_signal_emit_by_name(parent, "children-changed::add", parent_node ? index_in(*parent_node, n.id) : 0, object(n.id));
  }
  for (const auto& [old, id] : changed) {
    const Node* now = node(id);
    AtkObject* o = object(id);
    if (!now || !o) continue;
    if (old.name != now->name) g_object_notify(G_OBJECT(o), "accessible-name");
    if (old.description != now->description) g_object_notify(G_OBJECT(o), "accessible-description");
    // Focus is left out here because the focus block below tells it, in the order of loss before
    // gain.
    for (const StateBit& s : kStates)
      if (s.bit != access::kFocused && (old.states & s.bit) != (now->states & s.bit))
        atk_object_notify_state_change(o, s.state, (now->states & s.bit) != 0);
  }
  // The first publish that has a window counts as an activation even if the tree does not say so;
  // "create" is sent that one time.
  const bool activated = (changes.window_activated || !window_announced_) && node(window_);
  if (activated) {
    if (!window_announced_) g_signal_emit_by_name(object(window_), "create");
    window_announced_ = true;
    g_signal_emit_by_name(object(window_), "activate");
    // Screen readers take the window whose "active" state turned on as the
    // one they follow.
    atk_object_notify_state_change(object(window_), ATK_STATE_ACTIVE, TRUE);
  }
  // The focus is told again when the window comes back: a screen reader
  // says where the keyboard is in the window it returns to.
  if (activated && !changes.focus && focus_) {
    if (AtkObject* o = object(focus_)) {
      atk_object_notify_state_change(o, ATK_STATE_FOCUSED, TRUE);
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      atk_focus_tracker_notify(o);
      G_GNUC_END_IGNORE_DEPRECATIONS
    }
  }
  if (changes.focus) {
    // The old object is told of its loss only when the focus really moves; if it was removed,
    // object returns null and nothing is sent.
    if (AtkObject* old = focus_ != *changes.focus ? object(focus_) : nullptr)
      atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
    focus_ = *changes.focus;
    if (AtkObject* o = object(focus_)) {
      atk_object_notify_state_change(o, ATK_STATE_FOCUSED, TRUE);
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      atk_focus_tracker_notify(o);
      G_GNUC_END_IGNORE_DEPRECATIONS
    }
  }
  AtkObject* text = text_node_ ? object(text_node_) : nullptr;
  if (!text) return;
  // Copied by value because make_valid may rewrite the text before it reaches the bridge.
  for (access::TextEvent e : text_events) {
    make_valid(e.text);
    const gint pos = static_cast<gint>(e.offset), length = static_cast<gint>(e.length);
    switch (e.kind) {
      case access::TextEvent::Kind::Insert:
        g_signal_emit_by_name(text, "text-insert", pos, length, e.text.c_str());
        break;
      case access::TextEvent::Kind::Remove:
        g_signal_emit_by_name(text, "text-remove", pos, length, e.text.c_str());
        break;
      case access::TextEvent::Kind::CaretMoved:
        g_signal_emit_by_name(text, "text-caret-moved", pos);
        break;
      case access::TextEvent::Kind::SelectionChanged:
        g_signal_emit_by_name(text, "text-selection-changed");
        break;
    }
  }
}

}  // namespace tl::atk
