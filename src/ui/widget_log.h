#pragma once
// What the window's own controls drew in the current frame: each control's
// text, rectangle and state. A test or a tool attaches a log to the ImGui
// context to find controls by what they show rather than by coordinates;
// with no log attached the controls record nothing.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "imgui.h"

namespace tl {

enum class WidgetKind { Button, Combo, Entry, Text, Separator };

struct WidgetRecord {
  WidgetKind kind = WidgetKind::Text;
  std::string label;  // the visible text
  ImVec2 min;         // screen rectangle
  ImVec2 max;
  bool enabled = true;
  bool selected = false;  // a toggle button shown as selected
  bool focused = false;   // has the keyboard focus (drawn with the focus frame)
  ImU32 color = 0;        // text colour, for texts
  float size = 0;         // text size in points, for texts
  std::string tooltip;    // the tooltip drawn for it in this frame, if any
  ImGuiID window = 0;     // the root window it was drawn in

  ImVec2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
};

class WidgetLog {
 public:
  // Attaches to the current ImGui context, which must outlive the log. The
  // log is emptied at the start of every frame.
  WidgetLog();
  ~WidgetLog();
  WidgetLog(const WidgetLog&) = delete;
  WidgetLog& operator=(const WidgetLog&) = delete;

  const std::vector<WidgetRecord>& records() const { return records_; }
  // The `nth` record (counting from 0) whose label is `label`, or null.
  const WidgetRecord* find(std::string_view label, std::size_t nth = 0) const;
  // Labels of the records of one kind, in drawing order.
  std::vector<std::string> labels(WidgetKind kind) const;

  void clear() { records_.clear(); }
  void add(WidgetRecord record) { records_.push_back(std::move(record)); }
  WidgetRecord* last() { return records_.empty() ? nullptr : &records_.back(); }

 private:
  ImGuiContext* context_ = nullptr;
  ImGuiID hook_ = 0;
  std::vector<WidgetRecord> records_;
};

// The log attached to the current context, if any.
WidgetLog* attached_widget_log();

// Records the last submitted item (its rectangle, window and enabled state)
// when a log is attached.
void record_item(WidgetKind kind, std::string_view label, bool selected = false);

// Records text drawn at an explicit rectangle when a log is attached.
void record_text(std::string_view text, ImVec2 min, ImVec2 max, ImU32 color, float size);

// Notes the tooltip just drawn for the last recorded widget.
void record_tooltip(std::string_view text);

// Notes that the last recorded widget has the keyboard focus.
void record_focus();

// For an attached accessibility recorder (ui/access): the tooltip of the last
// control, whether or not the pointer rests on it; that the last button is a
// toggle; and whether an assistive technology clicked the last item.
void record_description(std::string_view text);
void record_toggle();
void record_value(std::string_view text);
// The last control has the keyboard, though it draws no focus frame (a field being typed in).
void record_access_focus();
bool clicked_by_assistant();

}  // namespace tl
