#pragma once
// The window as assistive technologies read it: a tree of plain nodes that
// the frame records from what it drew (no platform types), the editor's text
// read on request, and what a platform adapter hands back (actions asked
// for). Nothing here is built while no assistive technology listens.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contracts/window_place.h"

namespace tl::access {

// The widget identity the frame already has (ImGui's id, or one derived
// from the parent's for texts); stable from frame to frame.
using NodeId = std::uint64_t;

enum class Role : std::uint8_t {
  Window, Panel, ToolBar, PushButton, ToggleButton, ComboBox, Menu, MenuItem, Text, Document, Heading,
  Paragraph, Link, ListItem, Listing, Table, TableCell, Picture, Dialog, Alert, StatusBar, Label, Separator,
};

// States as bits.
enum State : std::uint32_t {
  kEnabled = 1u << 0,
  kFocusable = 1u << 1,
  kFocused = 1u << 2,
  kChecked = 1u << 3,  // a toggle that is on (pressed), a checked menu item
  kSelected = 1u << 4,
  kEditable = 1u << 5,
  kMultiLine = 1u << 6,
  kReadOnly = 1u << 7,
  kShowing = 1u << 8,  // inside the window's visible part
  kModal = 1u << 9,
};

// Actions as bits; their names are those AT-SPI clients look for.
enum Action : std::uint32_t {
  kClick = 1u << 0,  // "click": as a pointer click
};

struct Node {
  NodeId id = 0;
  NodeId parent = 0;  // 0 for the root
  Role role = Role::Label;
  std::string name;
  std::string description;  // the tooltip
  std::string value;        // what a one-line field holds (its name is what it asks for)
  std::uint32_t states = kEnabled;
  std::uint32_t actions = 0;
  ScreenRect bounds;  // pixels on the screen, the window's origin added
  int level = 0;     // a heading's level (1..6)
  std::string link;  // a link's destination
  // A table's rows and columns (the header row counted), a cell's place.
  int rows = 0, columns = 0;
  int row = 0, column = 0;
  std::vector<NodeId> children;  // in drawing order

  bool has(State s) const { return (states & s) != 0; }
  bool operator==(const Node&) const = default;
};

// One frame's tree: nodes[0] is the root (the window), every other node's
// parent comes before it.
struct Tree {
  std::vector<Node> nodes;
  NodeId focus = 0;  // the node with the keyboard, 0: none
  const Node* find(NodeId id) const {
    for (const Node& n : nodes)
      if (n.id == id) return &n;
    return nullptr;
  }
};

// What changed from one frame's tree to the next.
struct TreeChanges {
  std::vector<Node> added;    // parents before children
  std::vector<Node> changed;  // the new value of nodes whose fields differ
  std::vector<NodeId> removed;
  std::optional<NodeId> focus;  // the focus moved there
  bool window_activated = false;  // the window got the keyboard from the desktop
  bool empty() const { return added.empty() && changed.empty() && removed.empty() && !focus && !window_activated; }
};

// The kinds of stretch the text is read by.
enum class Boundary : std::uint8_t { Character, WordStart, WordEnd, SentenceStart, SentenceEnd, LineStart, LineEnd };

// Characters [begin, end) of the text.
struct CharSpan {
  std::size_t begin = 0, end = 0;
  bool operator==(const CharSpan&) const = default;
};

// The editor's text node: everything in characters (Unicode scalar values),
// read from the text buffer when asked, never copied per frame. Edits are
// queued and made by the next frame, each one undo step.
class TextSource {
 public:
  virtual ~TextSource() = default;
  virtual std::size_t character_count() const = 0;
  virtual std::string text(CharSpan span) const = 0;  // clamped to the text
  // The stretch of kind `boundary` holding `offset`.
  virtual CharSpan around(std::size_t offset, Boundary boundary) const = 0;
  virtual std::size_t caret() const = 0;
  virtual std::optional<CharSpan> selection() const = 0;  // none while there is only a caret
  // Where the character at `offset` is drawn, while it is on screen.
  virtual std::optional<ScreenRect> character_bounds(std::size_t offset) const = 0;
  // The character drawn at a point of the screen, while it is on the text.
  virtual std::optional<std::size_t> offset_at(ScreenPoint) const { return std::nullopt; }
  virtual void set_selection(CharSpan span) = 0;  // an empty span places the caret
  virtual void insert(std::size_t offset, std::string_view text) = 0;
  virtual void remove(CharSpan span) = 0;
};

// What the text did since the last frame, from the buffer's edit stream.
struct TextEvent {
  enum class Kind : std::uint8_t { Insert, Remove, CaretMoved, SelectionChanged };
  Kind kind = Kind::Insert;
  std::size_t offset = 0;  // characters; the caret for CaretMoved
  std::size_t length = 0;  // characters inserted or removed
  std::string text;        // the characters inserted (for Remove: those removed, when known)
  bool operator==(const TextEvent&) const = default;
};

// An action an assistive technology asked for, done by the next frame as
// that frame's input.
struct ActionRequest {
  NodeId node = 0;
  Action action = kClick;
  bool operator==(const ActionRequest&) const = default;
};

// A key as the window received it, told to assistive technologies, which
// follow what typing and moving do by the keys that caused them (and may
// keep a key for a command of their own).
struct KeyReport {
  std::uint32_t keysym = 0;     // X11's key symbol
  std::uint32_t modifiers = 0;  // X11's state bits: 1 Shift, 4 Control, 8 Alt
  std::string text;             // what it types, or else the key's X11 name ("Down", "Return")
  bool operator==(const KeyReport&) const = default;
};

// The platform's side (an AT-SPI adapter on Linux). Called on the frame's
// thread only.
class Adapter {
 public:
  virtual ~Adapter() = default;
  // An assistive technology listens: only then is a tree built.
  virtual bool listening() const = 0;
  // The tree's changes since the last frame, the text's events, and the
  // full tree they lead to (read, not kept, by the adapter).
  virtual void publish(const Tree& tree, const TreeChanges& changes, const std::vector<TextEvent>& text_events) = 0;
  // The editor's text, for the node of that id; lives as long as the app.
  virtual void set_text_source(NodeId node, TextSource* source) = 0;
  // The actions asked for since the last call.
  virtual std::vector<ActionRequest> take_actions() = 0;
  // The window's top left corner on the screen, in pixels, when known.
  virtual std::optional<ScreenPoint> window_origin() const = 0;
  // Tells a key pressed (and released); true when the assistive technology
  // kept it for itself, so that the window must not act on it.
  virtual bool key(const KeyReport&) { return false; }
};

}  // namespace tl::access
