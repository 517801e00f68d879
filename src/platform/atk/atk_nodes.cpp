// The AtkObject types of the tree's nodes. Each object holds only its
// adapter and its node's id, and answers from the node's latest value.
#include <atk/atk.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/atk/atk_adapter.h"

namespace tl::atk {
namespace {

using access::Node;
using access::NodeId;
using access::Role;

}  // namespace
}  // namespace tl::atk

extern "C" {

// The instance struct shared by all node types here. `parent` must stay first, since GObject
// treats a pointer to the instance as a pointer to its parent type. A null adapter marks an object
// whose node is gone, and `application` marks the root, which has no node in the tree.
struct TlNode {
  AtkObject parent;
  tl::atk::AtkAdapter* adapter;
  tl::access::NodeId id;
  bool application;
};
struct TlNodeClass {
  AtkObjectClass parent_class;
};

// `node` is a borrowed pointer without a reference: the hyperlink is itself kept by that node's
// object, and a reference back would form a cycle that never frees.
struct TlHyperlink {
  AtkHyperlink parent;
  TlNode* node;
};
struct TlHyperlinkClass {
  AtkHyperlinkClass parent_class;
};

}  // extern "C"

namespace tl::atk {
namespace {

// An unchecked cast. It also takes interface pointers such as AtkText*, because in GObject these
// point at the same instance.
TlNode* as_node(gpointer p) { return reinterpret_cast<TlNode*>(p); }

// Null in three cases: the object was detached, it is the application, or the map no longer has
// the id. Callers must handle null, and must not keep the pointer across a publish that may remove
// the node.
const Node* node_of(gpointer p) {
  TlNode* n = as_node(p);
  return n->adapter && !n->application ? n->adapter->node(n->id) : nullptr;
}

AtkRole atk_role(Role role) {
  // There is no default branch, so a compiler that warns about unhandled enumerators points at a
  // newly added role; until it is mapped it reads as unknown.
  switch (role) {
    case Role::Window: return ATK_ROLE_FRAME;
    case Role::Panel: return ATK_ROLE_PANEL;
    case Role::ToolBar: return ATK_ROLE_TOOL_BAR;
    case Role::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case Role::ToggleButton: return ATK_ROLE_TOGGLE_BUTTON;
    case Role::ComboBox: return ATK_ROLE_COMBO_BOX;
    case Role::Menu: return ATK_ROLE_MENU;
    case Role::MenuItem: return ATK_ROLE_MENU_ITEM;
    case Role::Text: return ATK_ROLE_TEXT;
    case Role::Document: return ATK_ROLE_DOCUMENT_FRAME;
    case Role::Heading: return ATK_ROLE_HEADING;
    case Role::Paragraph: return ATK_ROLE_PARAGRAPH;
    case Role::Link: return ATK_ROLE_LINK;
    case Role::ListItem: return ATK_ROLE_LIST_ITEM;
    case Role::Listing: return ATK_ROLE_SECTION;
    case Role::Table: return ATK_ROLE_TABLE;
    case Role::TableCell: return ATK_ROLE_TABLE_CELL;
    case Role::Picture: return ATK_ROLE_IMAGE;
    case Role::Dialog: return ATK_ROLE_DIALOG;
    case Role::Alert: return ATK_ROLE_ALERT;
    case Role::StatusBar: return ATK_ROLE_STATUSBAR;
    case Role::Label: return ATK_ROLE_LABEL;
    case Role::Separator: return ATK_ROLE_SEPARATOR;
  }
  return ATK_ROLE_UNKNOWN;
}

// --- AtkObject ---------------------------------------------------------------

const gchar* node_get_name(AtkObject* object) {
  TlNode* n = as_node(object);
  // The application is answered first because node_of gives null for it, which would otherwise
  // read as a gone node.
  if (n->application) return "tintaleaf";
  const Node* node = node_of(object);
  // The string is borrowed from the node and holds until its next change or removal.
  return node ? node->name.c_str() : "";
}

const gchar* node_get_description(AtkObject* object) {
  const Node* node = node_of(object);
  return node ? node->description.c_str() : "";
}

AtkRole node_get_role(AtkObject* object) {
  if (as_node(object)->application) return ATK_ROLE_APPLICATION;
  const Node* node = node_of(object);
  // A detached object reports an invalid role, to match the defunct state from node_ref_state_set.
  return node ? atk_role(node->role) : ATK_ROLE_INVALID;
}

gint node_get_n_children(AtkObject* object) {
  TlNode* n = as_node(object);
  // The application has the window as its single child, and none before the first publish has
  // stored one.
  if (n->application) return n->adapter->node(n->adapter->window_id()) ? 1 : 0;
  const Node* node = node_of(object);
  return node ? static_cast<gint>(node->children.size()) : 0;
}

// An index out of range, negative ones included, gives null instead of a read past the children.
AtkObject* node_ref_child(AtkObject* object, gint i) {
  TlNode* n = as_node(object);
  AtkObject* child = nullptr;
  if (n->application) {
    if (i == 0) child = n->adapter->object(n->adapter->window_id());
  } else if (const Node* node = node_of(object); node && i >= 0 && static_cast<std::size_t>(i) < node->children.size()) {
    child = n->adapter->object(node->children[static_cast<std::size_t>(i)]);
  }
  // ATK expects ref_child to hand out a reference of the caller's own, while the adapter's pointer
  // is borrowed; without the extra reference the caller's release would free an object the entry
  // still holds.
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// Unlike ref_child, the result is borrowed. Parent id 0 marks the top of the tree, whose parent is
// the application object.
AtkObject* node_get_parent(AtkObject* object) {
  TlNode* n = as_node(object);
  if (n->application) return nullptr;
  const Node* node = node_of(object);
  if (!node) return nullptr;
  if (node->parent == 0) return n->adapter->application();
  return n->adapter->object(node->parent);
}

// The counterpart of node_ref_child: for a child that its parent lists, the index returned here
// leads back to the same object. A top node is at 0 under the application, and -1 says that there
// is no position.
gint node_get_index_in_parent(AtkObject* object) {
  TlNode* n = as_node(object);
  if (n->application) return -1;
  const Node* node = node_of(object);
  if (!node) return -1;
  if (node->parent == 0) return 0;
  const Node* parent = n->adapter->node(node->parent);
  if (!parent) return -1;
  auto it = std::find(parent->children.begin(), parent->children.end(), node->id);
  return it == parent->children.end() ? -1 : static_cast<gint>(it - parent->children.begin());
}

// Builds a fresh set that the caller owns. A state that changes while the object is alive is told
// by publish through kStates, so a new bit usually needs an entry in both places.
AtkStateSet* node_ref_state_set(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  TlNode* n = as_node(object);
  if (n->application) return set;
  const Node* node = node_of(object);
  // This is how a client that kept a reference learns that the node is gone: defunct is then the
  // single state in the set.
  if (!node) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  using namespace access;
  if (node->has(kEnabled)) {
    atk_state_set_add_state(set, ATK_STATE_ENABLED);
    atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  }
  if (node->has(kFocusable)) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
  if (node->has(kFocused)) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
  if (node->has(kChecked)) {
    atk_state_set_add_state(set, ATK_STATE_CHECKED);
    // For a toggle button, being on is expressed as pressed as well as checked.
    if (node->role == Role::ToggleButton) atk_state_set_add_state(set, ATK_STATE_PRESSED);
  }
  // Set whether or not the item is on now, so that a reader can say "not checked" as well as
  // "checked".
  if (node->role == Role::ToggleButton || node->role == Role::MenuItem) atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
  if (node->has(kSelected)) atk_state_set_add_state(set, ATK_STATE_SELECTED);
  if (node->has(kEditable)) atk_state_set_add_state(set, ATK_STATE_EDITABLE);
  if (node->has(kMultiLine)) atk_state_set_add_state(set, ATK_STATE_MULTI_LINE);
  if (node->has(kReadOnly)) atk_state_set_add_state(set, ATK_STATE_READ_ONLY);
  if (node->has(kShowing)) {
    atk_state_set_add_state(set, ATK_STATE_SHOWING);
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
  }
  if (node->has(kModal)) atk_state_set_add_state(set, ATK_STATE_MODAL);
  // The window, and a dialog over it, are where the keyboard is: screen
  // readers follow the active window's events only.
  if (node->role == Role::Window || node->role == Role::Dialog || node->role == Role::Alert)
    atk_state_set_add_state(set, ATK_STATE_ACTIVE);
  return set;
}

AtkAttributeSet* node_get_attributes(AtkObject* object) {
  const Node* node = node_of(object);
  AtkAttributeSet* set = nullptr;
  if (node && node->role == Role::Heading) {
    // The caller releases the set with GLib's free functions, so the struct and both strings must
    // come from GLib's allocator. A heading of level 2 gives the pair "level" and "2".
    auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    attribute->name = g_strdup("level");
    attribute->value = g_strdup(std::to_string(node->level).c_str());
    set = g_slist_prepend(set, attribute);
  }
  return set;
}

// --- AtkComponent -----------------------------------------------------------

void component_get_extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                           AtkCoordType coords) {
  const Node* node = node_of(component);
  // A gone node answers with a default rectangle, so the out values are still written.
  ScreenRect b = node ? node->bounds : ScreenRect{};
  if (node && (coords == ATK_XY_WINDOW || coords == ATK_XY_PARENT)) {
    // Bounds are stored in one common system and made relative by subtraction: a button at x 140
    // in a window at x 100 gives 40. When the base has no node, as for parent id 0, the stored
    // bounds go out unchanged.
    const NodeId relative = coords == ATK_XY_PARENT && node ? node->parent : as_node(component)->adapter->window_id();
    if (const Node* base = as_node(component)->adapter->node(relative)) {
      b.x -= base->bounds.x;
      b.y -= base->bounds.y;
    }
  }
  // Each out pointer may be null when the caller wants just some of the four values.
  if (x) *x = b.x;
  if (y) *y = b.y;
  if (width) *width = b.width;
  if (height) *height = b.height;
}

// FALSE tells the client that the focus was not moved; nothing is queued for it.
gboolean component_grab_focus(AtkComponent*) { return FALSE; }

void component_init(AtkComponentIface* iface) {
  iface->get_extents = component_get_extents;
  iface->grab_focus = component_grab_focus;
}

// --- AtkAction ---------------------------------------------------------------

gint action_get_n_actions(AtkAction* action) {
  const Node* node = node_of(action);
  // A node offers one action or none, so the one index that can be valid is 0.
  return node && (node->actions & access::kClick) ? 1 : 0;
}

const gchar* action_get_name(AtkAction* action, gint i) { return i == 0 && action_get_n_actions(action) ? "click" : nullptr; }

// TRUE means that the click was queued, not that it has happened: the editor picks it up through
// take_actions. A disabled node still lists its action but refuses it here.
gboolean action_do_action(AtkAction* action, gint i) {
  const Node* node = node_of(action);
  if (i != 0 || !node || !(node->actions & access::kClick) || !node->has(access::kEnabled)) return FALSE;
  as_node(action)->adapter->ask(access::ActionRequest{node->id, access::kClick});
  return TRUE;
}

void action_init(AtkActionIface* iface) {
  iface->get_n_actions = action_get_n_actions;
  iface->get_name = action_get_name;
  // The same untranslated "click" serves as the localized name.
  iface->get_localized_name = action_get_name;
  iface->do_action = action_do_action;
}

// --- AtkText -----------------------------------------------------------------

access::TextSource* text_of(gpointer p) {
  // For the editor's node this is the live source, for others the cached static text. Null means
  // detached or gone, and the functions below turn that into empty text, 0, -1 or FALSE.
  TlNode* n = as_node(p);
  return n->adapter ? n->adapter->text_of(n->id) : nullptr;
}

// Brings an offset from a client into 0 to count: with 20 characters, -3 becomes 0 and 50 becomes
// 20. The sign is tested before the cast, since a negative number would turn into a huge size_t.
std::size_t clamp_offset(gint offset, std::size_t count) {
  return offset < 0 ? 0 : std::min(static_cast<std::size_t>(offset), count);
}

gchar* text_get_text(AtkText* text, gint start, gint end) {
  access::TextSource* source = text_of(text);
  if (!source) return g_strdup("");
  const std::size_t n = source->character_count();
  // A negative end means up to the end of the text, as ATK defines it.
  const std::size_t b = clamp_offset(start, n), e = end < 0 ? n : clamp_offset(end, n);
  // The max keeps the span from running backwards: start 8 and end 4 become the empty span 8 to 8.
  // The copy is made by GLib because the caller frees it with g_free.
  return g_strdup(source->text({b, std::max(b, e)}).c_str());
}

gunichar text_get_character_at_offset(AtkText* text, gint offset) {
  access::TextSource* source = text_of(text);
  if (!source || offset < 0) return 0;
  // Asks for a span of one character and decodes its UTF-8; an empty answer gives 0 instead of a
  // decoded terminator.
  const std::string c = source->text({static_cast<std::size_t>(offset), static_cast<std::size_t>(offset) + 1});
  return c.empty() ? 0 : g_utf8_get_char(c.c_str());
}

// ATK's boundary types map one to one. A value outside the enumeration falls back to single
// characters, the smallest step.
access::Boundary boundary_of(AtkTextBoundary b) {
  switch (b) {
    case ATK_TEXT_BOUNDARY_CHAR: return access::Boundary::Character;
    case ATK_TEXT_BOUNDARY_WORD_START: return access::Boundary::WordStart;
    case ATK_TEXT_BOUNDARY_WORD_END: return access::Boundary::WordEnd;
    case ATK_TEXT_BOUNDARY_SENTENCE_START: return access::Boundary::SentenceStart;
    case ATK_TEXT_BOUNDARY_SENTENCE_END: return access::Boundary::SentenceEnd;
    case ATK_TEXT_BOUNDARY_LINE_START: return access::Boundary::LineStart;
    case ATK_TEXT_BOUNDARY_LINE_END: return access::Boundary::LineEnd;
  }
  return access::Boundary::Character;
}

// The shared ending of the text queries: reports the span's limits as well as its text, so that
// the client can continue from `end`. Either out pointer may be null.
gchar* span_text(access::TextSource& source, access::CharSpan span, gint* start, gint* end) {
  if (start) *start = static_cast<gint>(span.begin);
  if (end) *end = static_cast<gint>(span.end);
  return g_strdup(source.text(span).c_str());
}

// Used when there is no source: the client still gets a string it can free and an empty range, not
// a null pointer with unset offsets.
gchar* no_text(gint* start, gint* end) {
  if (start) *start = 0;
  if (end) *end = 0;
  return g_strdup("");
}

gchar* text_get_text_at_offset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  access::TextSource* source = text_of(text);
  if (!source) return no_text(start, end);
  const std::size_t n = source->character_count();
  // The offset is clamped first, so the source is never asked about a position beyond its end.
  return span_text(*source, source->around(clamp_offset(offset, n), boundary_of(boundary)), start, end);
}

// Finds the unit around the offset and then the one that begins where it ends. In a text of 7
// characters where the unit around 1 is 0 to 4, the second lookup is at 4.
gchar* text_get_text_after_offset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  access::TextSource* source = text_of(text);
  if (!source) return no_text(start, end);
  const std::size_t n = source->character_count();
  const access::CharSpan here = source->around(clamp_offset(offset, n), boundary_of(boundary));
  // Nothing follows the last unit: the empty span at the end tells a client that walks forward to
  // stop.
  if (here.end >= n) return span_text(*source, {n, n}, start, end);
  return span_text(*source, source->around(here.end, boundary_of(boundary)), start, end);
}

gchar* text_get_text_before_offset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  access::TextSource* source = text_of(text);
  if (!source) return no_text(start, end);
  const std::size_t n = source->character_count();
  const access::CharSpan here = source->around(clamp_offset(offset, n), boundary_of(boundary));
  // The first unit has nothing before it; this check also keeps `begin - 1` below from wrapping
  // around to the largest size_t.
  if (here.begin == 0) return span_text(*source, {0, 0}, start, end);
  // `begin` belongs to the current unit, so the character before it lies in the previous one: a
  // unit starting at 4 is left by looking around 3.
  return span_text(*source, source->around(here.begin - 1, boundary_of(boundary)), start, end);
}

// Translates the newer granularity interface into the older boundary one, taking the variants that
// start at a unit's beginning, and leaves the work to text_get_text_at_offset.
gchar* text_get_string_at_offset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
  AtkTextBoundary boundary = ATK_TEXT_BOUNDARY_CHAR;
  switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR: boundary = ATK_TEXT_BOUNDARY_CHAR; break;
    case ATK_TEXT_GRANULARITY_WORD: boundary = ATK_TEXT_BOUNDARY_WORD_START; break;
    case ATK_TEXT_GRANULARITY_SENTENCE: boundary = ATK_TEXT_BOUNDARY_SENTENCE_START; break;
    case ATK_TEXT_GRANULARITY_LINE:
    // A paragraph is answered with the same unit as a line.
    case ATK_TEXT_GRANULARITY_PARAGRAPH: boundary = ATK_TEXT_BOUNDARY_LINE_START; break;
  }
  return text_get_text_at_offset(text, offset, boundary, start, end);
}

gint text_get_caret_offset(AtkText* text) {
  access::TextSource* source = text_of(text);
  return source ? static_cast<gint>(source->caret()) : 0;
}

gboolean text_set_caret_offset(AtkText* text, gint offset) {
  access::TextSource* source = text_of(text);
  if (!source || offset < 0) return FALSE;
  // An empty selection at the offset places the caret. The offset is not clamped here, so the
  // source receives it as the client sent it.
  source->set_selection({static_cast<std::size_t>(offset), static_cast<std::size_t>(offset)});
  return TRUE;
}

gint text_get_character_count(AtkText* text) {
  access::TextSource* source = text_of(text);
  return source ? static_cast<gint>(source->character_count()) : 0;
}

gint text_get_n_selections(AtkText* text) {
  access::TextSource* source = text_of(text);
  // The source knows a single selection, so the count is 0 or 1 and the functions below accept
  // index 0 alone.
  return source && source->selection() ? 1 : 0;
}

gchar* text_get_selection(AtkText* text, gint i, gint* start, gint* end) {
  access::TextSource* source = text_of(text);
  const auto selection = source ? source->selection() : std::nullopt;
  if (i != 0 || !selection) {
    if (start) *start = 0;
    if (end) *end = 0;
    // Null says that no selection exists, unlike an empty string; the range is still set to 0.
    return nullptr;
  }
  return span_text(*source, *selection, start, end);
}

gboolean text_set_selection(AtkText* text, gint i, gint start, gint end) {
  access::TextSource* source = text_of(text);
  if (!source || i != 0 || start < 0 || end < 0) return FALSE;
  // The two ends go to the source in the order given; neither sorting nor clamping happens on this
  // side.
  source->set_selection({static_cast<std::size_t>(start), static_cast<std::size_t>(end)});
  return TRUE;
}

// With a single selection, adding one replaces whatever was selected before.
gboolean text_add_selection(AtkText* text, gint start, gint end) { return text_set_selection(text, 0, start, end); }

gboolean text_remove_selection(AtkText* text, gint i) {
  access::TextSource* source = text_of(text);
  if (!source || i != 0) return FALSE;
  // The caret is read before the change and the selection collapsed onto it, so deselecting does
  // not move the caret.
  const std::size_t caret = source->caret();
  source->set_selection({caret, caret});
  return TRUE;
}

void text_get_character_extents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
                                AtkCoordType coords) {
  access::TextSource* source = text_of(text);
  std::optional<ScreenRect> r = source && offset >= 0 ? source->character_bounds(static_cast<std::size_t>(offset)) : std::nullopt;
  // An offset without a place, because it is negative or the source gives no bounds, is reported
  // as a default rectangle.
  ScreenRect b = r.value_or(ScreenRect{});
  // The window's corner is subtracted only when there is a real rectangle; otherwise a missing
  // character would seem to lie at a negative position.
  if (r && coords == ATK_XY_WINDOW && as_node(text)->adapter)
    if (const Node* window = as_node(text)->adapter->node(as_node(text)->adapter->window_id())) {
      b.x -= window->bounds.x;
      b.y -= window->bounds.y;
    }
  if (x) *x = b.x;
  if (y) *y = b.y;
  if (width) *width = b.width;
  if (height) *height = b.height;
}

// The reverse of the character extents: a window-relative point is moved by the window's corner
// before the lookup, so x 40 in a window at x 100 is looked up at 140. -1 means that no character
// was found.
gint text_get_offset_at_point(AtkText* text, gint x, gint y, AtkCoordType coords) {
  access::TextSource* source = text_of(text);
  if (!source) return -1;
  ScreenPoint at{x, y};
  if (coords == ATK_XY_WINDOW && as_node(text)->adapter)
    if (const Node* window = as_node(text)->adapter->node(as_node(text)->adapter->window_id())) {
      at.x += window->bounds.x;
      at.y += window->bounds.y;
    }
  const std::optional<std::size_t> offset = source->offset_at(at);
  return offset ? static_cast<gint>(*offset) : -1;
}

AtkAttributeSet* text_get_run_attributes(AtkText* text, gint offset, gint* start, gint* end) {
  // Reports the whole text as one run without attributes, so a client that steps from run to run
  // reaches the end in one step.
  if (start) *start = 0;
  if (end) *end = text_get_character_count(text);
  (void)offset;
  return nullptr;
}

void text_init(AtkTextIface* iface) {
  iface->get_text = text_get_text;
  iface->get_character_at_offset = text_get_character_at_offset;
  iface->get_text_at_offset = text_get_text_at_offset;
  iface->get_text_after_offset = text_get_text_after_offset;
  iface->get_text_before_offset = text_get_text_before_offset;
  iface->get_string_at_offset = text_get_string_at_offset;
  iface->get_caret_offset = text_get_caret_offset;
  iface->set_caret_offset = text_set_caret_offset;
  iface->get_character_count = text_get_character_count;
  iface->get_n_selections = text_get_n_selections;
  iface->get_selection = text_get_selection;
  iface->set_selection = text_set_selection;
  iface->add_selection = text_add_selection;
  iface->remove_selection = text_remove_selection;
  iface->get_character_extents = text_get_character_extents;
  iface->get_offset_at_point = text_get_offset_at_point;
  iface->get_run_attributes = text_get_run_attributes;
}

// --- AtkEditableText ---------------------------------------------------------

void editable_insert_text(AtkEditableText* text, const gchar* string, gint length, gint* position) {
  access::TextSource* source = text_of(text);
  if (!source || !string || !position || *position < 0) return;
  // ATK gives the length in bytes, and a negative one means up to the terminator.
  const std::size_t bytes = length < 0 ? std::strlen(string) : static_cast<std::size_t>(length);
  const std::string inserted(string, bytes);
  // Text that is not valid UTF-8, for instance cut in the middle of a character by the byte
  // length, is dropped and the position stays where it was.
  if (!g_utf8_validate(inserted.data(), static_cast<gssize>(inserted.size()), nullptr)) return;
  // The source counts characters, so the position afterwards moves by characters and not bytes:
  // inserting "é" takes two bytes but moves it by 1.
  source->insert(static_cast<std::size_t>(*position), inserted);
  *position += static_cast<gint>(g_utf8_strlen(inserted.data(), static_cast<gssize>(inserted.size())));
}

void editable_delete_text(AtkEditableText* text, gint start, gint end) {
  access::TextSource* source = text_of(text);
  if (!source || start < 0) return;
  const std::size_t n = source->character_count();
  // A negative end means the end of the text and a larger one is cut to it. With 10 characters, 6
  // to 50 removes 6 to 10, while 12 to 50 is empty and does nothing.
  const std::size_t e = end < 0 ? n : std::min(static_cast<std::size_t>(end), n);
  if (static_cast<std::size_t>(start) < e) source->remove({static_cast<std::size_t>(start), e});
}

void editable_set_text_contents(AtkEditableText* text, const gchar* string) {
  access::TextSource* source = text_of(text);
  if (!source || !string) return;
  source->remove({0, source->character_count()});
  // The insertion advances the position it is given, so it needs a variable, even though the
  // result is not used.
  gint at = 0;
  editable_insert_text(text, string, -1, &at);
}

void editable_init(AtkEditableTextIface* iface) {
  iface->insert_text = editable_insert_text;
  iface->delete_text = editable_delete_text;
  iface->set_text_contents = editable_set_text_contents;
}

// --- AtkHypertext (a paragraph's links) and AtkHyperlink -----------------------

std::vector<NodeId> links_of(gpointer p) {
  // Collects the direct children that are links, in tree order. An index into this list is the
  // link index the hypertext functions speak of, so they must all go through it.
  std::vector<NodeId> out;
  const Node* node = node_of(p);
  if (!node) return out;
  for (NodeId child : node->children)
    if (const Node* c = as_node(p)->adapter->node(child); c && c->role == Role::Link) out.push_back(child);
  return out;
}

}  // namespace
}  // namespace tl::atk

extern "C" {
// The macro declares the static init and class_init functions defined further down and defines the
// get_type function that hyperlink_impl_get_hyperlink uses. It stands outside the C++ namespace,
// as do those functions, so that the names match.
G_DEFINE_TYPE(TlHyperlink, tl_hyperlink, ATK_TYPE_HYPERLINK)
}

namespace tl::atk {
namespace {

// Null both for a hyperlink without a node and for one whose node is gone, so the callbacks below
// need one check.
const Node* link_node(AtkHyperlink* link) {
  TlNode* n = reinterpret_cast<TlHyperlink*>(link)->node;
  return n ? node_of(n) : nullptr;
}

// The link's characters inside its paragraph's text.
access::CharSpan link_span(AtkHyperlink* link) {
  const Node* node = link_node(link);
  TlNode* n = reinterpret_cast<TlHyperlink*>(link)->node;
  if (!node || !n->adapter) return {};
  // Only static text can be searched for the link's name; with another kind of source the span
  // stays empty. In "See the guide" a link named "guide" covers 8 to 13.
  auto* parent_text = dynamic_cast<StaticText*>(n->adapter->text_of(node->parent));
  if (!parent_text) return {};
  return parent_text->find(node->name).value_or(access::CharSpan{});
}

gchar* hyperlink_get_uri(AtkHyperlink* link, gint i) {
  const Node* node = link_node(link);
  // The caller frees the address, so it gets a copy. Index 0 is the single anchor that
  // get_n_anchors promises.
  return i == 0 && node ? g_strdup(node->link.c_str()) : nullptr;
}

AtkObject* hyperlink_get_object(AtkHyperlink* link, gint i) {
  // Borrowed, as ATK expects here; the node's object stays with the adapter.
  return i == 0 ? ATK_OBJECT(reinterpret_cast<TlHyperlink*>(link)->node) : nullptr;
}

gint hyperlink_get_start_index(AtkHyperlink* link) { return static_cast<gint>(link_span(link).begin); }
gint hyperlink_get_end_index(AtkHyperlink* link) { return static_cast<gint>(link_span(link).end); }
gboolean hyperlink_is_valid(AtkHyperlink* link) { return link_node(link) != nullptr; }
gint hyperlink_get_n_anchors(AtkHyperlink*) { return 1; }

}  // namespace
}  // namespace tl::atk

extern "C" {

// Null until hyperlink_impl_get_hyperlink fills it in, a state that link_node tolerates.
static void tl_hyperlink_init(TlHyperlink* link) { link->node = nullptr; }

static void tl_hyperlink_class_init(TlHyperlinkClass* klass) {
  AtkHyperlinkClass* c = ATK_HYPERLINK_CLASS(klass);
  c->get_uri = tl::atk::hyperlink_get_uri;
  c->get_object = tl::atk::hyperlink_get_object;
  c->get_start_index = tl::atk::hyperlink_get_start_index;
  c->get_end_index = tl::atk::hyperlink_get_end_index;
  c->is_valid = tl::atk::hyperlink_is_valid;
  c->get_n_anchors = tl::atk::hyperlink_get_n_anchors;
}

}  // extern "C"

namespace tl::atk {
namespace {

// A link node's AtkHyperlink, made once and kept on the object.
AtkHyperlink* hyperlink_impl_get_hyperlink(AtkHyperlinkImpl* impl) {
  // Keeping one hyperlink per object gives a client the same pointer on repeated calls, so it can
  // compare links by identity.
  auto* link = static_cast<AtkHyperlink*>(g_object_get_data(G_OBJECT(impl), "tintaleaf-hyperlink"));
  if (!link) {
    auto* made = reinterpret_cast<TlHyperlink*>(g_object_new(tl_hyperlink_get_type(), nullptr));
    made->node = as_node(impl);
    link = ATK_HYPERLINK(made);
    // The object takes over the first reference and drops it when it is destroyed or the data is
    // replaced.
    g_object_set_data_full(G_OBJECT(impl), "tintaleaf-hyperlink", link, g_object_unref);
  }
  // The caller receives a reference of its own on top of the one the object keeps.
  return ATK_HYPERLINK(g_object_ref(link));
}

void hyperlink_impl_init(AtkHyperlinkImplIface* iface) { iface->get_hyperlink = hyperlink_impl_get_hyperlink; }

gint hypertext_get_n_links(AtkHypertext* text) { return static_cast<gint>(links_of(text).size()); }

AtkHyperlink* hypertext_get_link(AtkHypertext* text, gint i) {
  // The list is built anew on each call, so an index follows the tree's present state and may name
  // another link after a publish.
  const std::vector<NodeId> links = links_of(text);
  if (i < 0 || static_cast<std::size_t>(i) >= links.size()) return nullptr;
  AtkObject* object = as_node(text)->adapter->object(links[static_cast<std::size_t>(i)]);
  if (!object) return nullptr;
  // The cast relies on make_object giving nodes of the link role the type that implements this
  // interface.
  AtkHyperlink* link = hyperlink_impl_get_hyperlink(ATK_HYPERLINK_IMPL(object));
  g_object_unref(link);  // the object keeps it: get_link hands out no reference
  return link;
}

gint hypertext_get_link_index(AtkHypertext* text, gint offset) {
  const std::vector<NodeId> links = links_of(text);
  for (std::size_t i = 0; i < links.size(); ++i) {
    AtkHyperlink* link = hypertext_get_link(text, static_cast<gint>(i));
    // The end is exclusive: for a link from 8 to 13, offset 12 matches and 13 does not. A link
    // whose span could not be found is empty and so matches no offset.
    if (link && offset >= atk_hyperlink_get_start_index(link) && offset < atk_hyperlink_get_end_index(link))
      return static_cast<gint>(i);
  }
  return -1;
}

void hypertext_init(AtkHypertextIface* iface) {
  iface->get_n_links = hypertext_get_n_links;
  iface->get_link = hypertext_get_link;
  iface->get_link_index = hypertext_get_link_index;
}

// --- AtkTable ------------------------------------------------------------------

const Node* cell_at(gpointer table, gint row, gint column) {
  // Cells are found by their stored row and column, not by arithmetic on the index, so a table
  // with missing cells still answers correctly. The search is linear in the number of children.
  const Node* node = node_of(table);
  if (!node) return nullptr;
  for (NodeId child : node->children)
    if (const Node* c = as_node(table)->adapter->node(child); c && c->row == row && c->column == column) return c;
  return nullptr;
}

AtkObject* table_ref_at(AtkTable* table, gint row, gint column) {
  const Node* cell = cell_at(table, row, column);
  AtkObject* object = cell ? as_node(table)->adapter->object(cell->id) : nullptr;
  // Like ref_child, this hands the caller a reference of its own; an empty position gives null.
  return object ? ATK_OBJECT(g_object_ref(object)) : nullptr;
}

gint table_get_n_rows(AtkTable* table) {
  const Node* node = node_of(table);
  return node ? node->rows : 0;
}

gint table_get_n_columns(AtkTable* table) {
  const Node* node = node_of(table);
  return node ? node->columns : 0;
}

gint table_get_index_at(AtkTable* table, gint row, gint column) {
  const Node* node = node_of(table);
  const Node* cell = cell_at(table, row, column);
  if (!node || !cell) return -1;
  // The cell came from this same list of children, so the search finds it. With 3 columns and all
  // cells in row order, row 1 and column 2 give index 5.
  auto it = std::find(node->children.begin(), node->children.end(), cell->id);
  return static_cast<gint>(it - node->children.begin());
}

// The reverse direction: the index is a position among the table's children, as in node_ref_child.
// Null when it is out of range or the child has no entry.
const Node* cell_of_index(AtkTable* table, gint index) {
  const Node* node = node_of(table);
  if (!node || index < 0 || static_cast<std::size_t>(index) >= node->children.size()) return nullptr;
  return as_node(table)->adapter->node(node->children[static_cast<std::size_t>(index)]);
}

gint table_get_row_at_index(AtkTable* table, gint index) {
  const Node* cell = cell_of_index(table, index);
  return cell ? cell->row : -1;
}

gint table_get_column_at_index(AtkTable* table, gint index) {
  const Node* cell = cell_of_index(table, index);
  return cell ? cell->column : -1;
}

void table_init(AtkTableIface* iface) {
  iface->ref_at = table_ref_at;
  iface->get_n_rows = table_get_n_rows;
  iface->get_n_columns = table_get_n_columns;
  iface->get_index_at = table_get_index_at;
  iface->get_row_at_index = table_get_row_at_index;
  iface->get_column_at_index = table_get_column_at_index;
}

// No method is needed: implementing the interface is what gives the type the "create" and
// "activate" signals that AtkAdapter::publish emits.
void window_init(AtkWindowIface*) {}

}  // namespace
}  // namespace tl::atk

// The types: every node is a component with actions; the editor's text adds
// the text interfaces, a paragraph or heading its text and links, a link the
// hyperlink, a table the table, the window AtkWindow (for its activation).
extern "C" {

// The base of the types below, and itself the type of nodes without text, links or cells, and of
// the application.
G_DEFINE_TYPE_WITH_CODE(TlNode, tl_node, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, tl::atk::component_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, tl::atk::action_init))

static void tl_node_init(TlNode* node) {
  // Until make_object or make_application fills it in, an object answers like one whose node is
  // gone.
  node->adapter = nullptr;
  node->id = 0;
  node->application = false;
}

static void tl_node_class_init(TlNodeClass* klass) {
  // The derived types inherit these entries because GObject copies the parent's class struct,
  // which is why their own class_init functions are empty.
  AtkObjectClass* c = ATK_OBJECT_CLASS(klass);
  c->get_name = tl::atk::node_get_name;
  c->get_description = tl::atk::node_get_description;
  c->get_role = tl::atk::node_get_role;
  c->get_n_children = tl::atk::node_get_n_children;
  c->ref_child = tl::atk::node_ref_child;
  c->get_parent = tl::atk::node_get_parent;
  c->get_index_in_parent = tl::atk::node_get_index_in_parent;
  c->ref_state_set = tl::atk::node_ref_state_set;
  c->get_attributes = tl::atk::node_get_attributes;
}

// The derived types add interfaces but no fields, so they share TlNode's layout and as_node works
// on all of them. A field added to one would need a struct of its own.
typedef TlNode TlEditorNode;
typedef TlNodeClass TlEditorNodeClass;
// The one type with AtkEditableText; its edits go to the text source that set_text_source gave.
G_DEFINE_TYPE_WITH_CODE(TlEditorNode, tl_editor_node, tl_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, tl::atk::text_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, tl::atk::editable_init))
static void tl_editor_node_init(TlEditorNode*) {}
static void tl_editor_node_class_init(TlEditorNodeClass*) {}

typedef TlNode TlTextNode;
typedef TlNodeClass TlTextNodeClass;
// Readable text with links but no editing interface, so clients are not offered changes on static
// text.
G_DEFINE_TYPE_WITH_CODE(TlTextNode, tl_text_node, tl_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, tl::atk::text_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_HYPERTEXT, tl::atk::hypertext_init))
static void tl_text_node_init(TlTextNode*) {}
static void tl_text_node_class_init(TlTextNodeClass*) {}

typedef TlNode TlLinkNode;
typedef TlNodeClass TlLinkNodeClass;
// A link is text as well as a hyperlink: its own name can be read, while its position refers to
// the parent's text.
G_DEFINE_TYPE_WITH_CODE(TlLinkNode, tl_link_node, tl_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, tl::atk::text_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_HYPERLINK_IMPL, tl::atk::hyperlink_impl_init))
static void tl_link_node_init(TlLinkNode*) {}
static void tl_link_node_class_init(TlLinkNodeClass*) {}

typedef TlNode TlTableNode;
typedef TlNodeClass TlTableNodeClass;
G_DEFINE_TYPE_WITH_CODE(TlTableNode, tl_table_node, tl_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE, tl::atk::table_init))
static void tl_table_node_init(TlTableNode*) {}
static void tl_table_node_class_init(TlTableNodeClass*) {}

typedef TlNode TlWindowNode;
typedef TlNodeClass TlWindowNodeClass;
G_DEFINE_TYPE_WITH_CODE(TlWindowNode, tl_window_node, tl_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, tl::atk::window_init))
static void tl_window_node_init(TlWindowNode*) {}
static void tl_window_node_class_init(TlWindowNodeClass*) {}

}  // extern "C"

namespace tl::atk {

// The role decides which interfaces a client can see, and a GObject's type cannot change later, so
// a node keeps the type chosen on first ask. The new object's reference goes to the caller, which
// AtkAdapter stores in the entry.
AtkObject* make_object(AtkAdapter& adapter, const access::Node& node, bool editor_text) {
  GType type = tl_node_get_type();
  switch (node.role) {
    case Role::Text:
      // A text node that is not the editor's, such as a field, gets the read-only text type.
      type = editor_text ? tl_editor_node_get_type() : tl_text_node_get_type();
      break;
    case Role::Heading:
    case Role::Paragraph:
    case Role::ListItem:
    case Role::Listing:
    case Role::Label:
    case Role::TableCell:
      type = tl_text_node_get_type();
      break;
    case Role::Link:
      type = tl_link_node_get_type();
      break;
    case Role::Table:
      type = tl_table_node_get_type();
      break;
    case Role::Window:
      type = tl_window_node_get_type();
      break;
    // Other roles need no more than the base type's component and action.
    default:
      break;
  }
  auto* object = reinterpret_cast<TlNode*>(g_object_new(type, nullptr));
  // The adapter and id are set before atk_object_initialize, so code that runs during it already
  // finds a usable object.
  object->adapter = &adapter;
  object->id = node.id;
  atk_object_initialize(ATK_OBJECT(object), nullptr);
  return ATK_OBJECT(object);
}

AtkObject* make_application(AtkAdapter& adapter) {
  auto* object = reinterpret_cast<TlNode*>(g_object_new(tl_node_get_type(), nullptr));
  object->adapter = &adapter;
  // The id stays 0; this flag is what tells the callbacks to answer for the root instead of
  // looking up a node.
  object->application = true;
  atk_object_initialize(ATK_OBJECT(object), nullptr);
  return ATK_OBJECT(object);
}

// A node that is gone answers as defunct from now on.
void forget_object(AtkObject* object) { as_node(object)->adapter = nullptr; }

}  // namespace tl::atk
