#pragma once
// The editor widget in a host window, one frame per call, with a fake clock
// that moves 1/60 s a frame unless told otherwise.
//
// Every call into the widget's interface is made here, in these few methods;
// the tests speak only to the host, so that a change of that interface is
// met in one place.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/frame_input.h"
#include "editor/keystrokes.h"
#include "look/palette.h"
#include "support/fake_clipboard.h"
#include "support/imgui_context.h"
#include "support/marked_text.h"
#include "ui/editor/text_editor.h"

namespace tl::test {

constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrlShift{.ctrl = true, .shift = true};

using Range = std::pair<std::size_t, std::size_t>;  // (anchor, cursor) in characters

class EditorHost {
 public:
  // --- Driving the widget

  // Draws one frame with these events, `dt` seconds after the last one.
  void frame(std::vector<InputEvent> events = {}, double dt = 1.0 / 60) {
    time += dt;
    ctx.begin_frame(time);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(host_size);
    ImGui::Begin("host", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    input_.events = std::move(events);
    Clipboard* board = use_clipboard ? &clipboard : nullptr;
    if (listing) {
      editor_.draw_listing(kId, text_, input_, ctx.fonts(), dark_palette(), board, time);
    } else {
      editor_.draw(kId, buffer_, input_, ctx.fonts(), dark_palette(), board, time, options);
      text_ = std::string(buffer_.text());
    }
    ImGui::End();
    draw_data_ = ctx.end_frame();
  }
  // One frame per stroke.
  void play(const Input& input) {
    for (const Stroke& stroke : input.strokes) frame({stroke.event}, stroke.dt);
  }
  // A new document (caret at the start, a fresh history), then a frame.
  void set_text(std::string text) {
    text_ = text;
    buffer_.load(std::move(text));
    editor_.reset();
    frame();
  }
  // The text a listing shows (it has no history), then a frame.
  void show(std::string text) {
    text_ = std::move(text);
    frame();
  }
  // Asks for a selection (and the focus) the way the app's requests do, without a frame.
  void request(std::size_t anchor, std::size_t cursor) {
    editor_.set_cursor_range(CharSelection{CharIndex{anchor}, CharIndex{cursor}});
  }
  // The same, then a frame.
  void select(std::size_t anchor, std::size_t cursor) {
    request(anchor, cursor);
    frame();
  }
  // A new document with the selection `notation` marks (see support/marked_text.h).
  void load(std::string_view notation) {
    MarkedText m = marked(notation);
    set_text(std::move(m.text));
    select(m.anchor, m.cursor);
  }
  // The whole text replaced from outside the widget (a formatting command), no frame.
  void replace_text(std::string text) {
    const CharSelection s = editor_.cursor_range().value_or(CharSelection{});
    buffer_.replace_all(std::move(text), ByteSelection{buffer_.byte_of(s.anchor), buffer_.byte_of(s.cursor)},
                        std::nullopt, time);
    text_ = std::string(buffer_.text());
  }
  // Another text put into the buffer behind the widget's back (another
  // document opened), then a frame.
  void change_text_unannounced(std::string text) {
    buffer_.load(std::move(text));
    frame();
  }

  // --- What it shows

  const std::string& text() const { return text_; }
  std::optional<Range> cursor_range() const {
    auto r = editor_.cursor_range();
    if (!r) return std::nullopt;
    return Range{r->anchor.value, r->cursor.value};
  }
  Range range() const {
    auto r = cursor_range();
    EXPECT_TRUE(r.has_value()) << "no caret";
    return r.value_or(Range{999, 999});
  }
  // The text with its selection marked ("a ⟨word⟩ b"), or the text and a note.
  std::string marked_text() const {
    auto r = cursor_range();
    return r ? render_marked(text_, r->first, r->second) : text_ + " (no caret)";
  }
  bool focused() const { return editor_.focused(); }
  const TextEditor::FrameReport& report() const { return editor_.last_frame(); }
  double wake_time() const { return editor_.next_wake_time(); }
  std::optional<CaretRect> caret_rect() const { return editor_.caret_rect(); }
  // Events the widget left in the frame's list for others.
  std::size_t events_left() const { return input_.events.size(); }
  const ImDrawData* draw_data() const { return draw_data_; }

  // A point inside the caret slot before character `index`.
  ImVec2 point_of(std::size_t index) {
    auto p = editor_.screen_position(CharIndex{index});
    EXPECT_TRUE(p.has_value());
    return p ? ImVec2(p->x + 1, p->y + row_height() / 2) : ImVec2(0, 0);
  }
  static float row_height() { return TextEditor::row_height(kMonoSize); }
  std::size_t row_count() const { return editor_.layout().row_count(); }
  // The text of every row, as the widget lays it out.
  std::vector<std::string> rows() {
    editor::TextLayout layout = editor_.layout();
    std::vector<std::string> out;
    for (std::size_t r = 0; r < layout.row_count(); ++r) {
      auto row = layout.row(text_, r);
      out.push_back(text_.substr(row.begin, row.end - row.begin));
    }
    return out;
  }
  // How many 'a's fit in a wrapped row.
  std::size_t columns() const {
    const float advance = editor_.layout().measure().ascii['a'];
    EXPECT_GT(advance, 0);
    return advance > 0 ? static_cast<std::size_t>(editor_.layout().wrap_width() / advance) : 0;
  }
  // The line that character `index` is on.
  std::size_t line_of(std::size_t index) const { return editor_.layout().index().line_at(CharIndex{index}); }

  // --- The mouse

  void mouse(MouseButton button, bool down, ImVec2 at, int clicks = 1, Modifiers mods = {}) {
    ctx.io().MousePos = at;
    frame({MouseButtonEvent{button, down, at.x, at.y, clicks, mods}});
  }
  // Moves the pointer (a drag when a button is held) and draws a frame.
  void move_mouse(ImVec2 at) {
    ctx.io().MousePos = at;
    frame();
  }
  void click_at(ImVec2 at, int clicks = 1, Modifiers mods = {}, MouseButton button = MouseButton::Left) {
    ctx.io().MousePos = at;
    frame({MouseButtonEvent{button, true, at.x, at.y, clicks, mods},
           MouseButtonEvent{button, false, at.x, at.y, clicks, mods}});
  }
  void click(std::size_t index, int clicks = 1, Modifiers mods = {}) { click_at(point_of(index), clicks, mods); }

  ImGuiTestContext ctx;
  ImVec2 host_size{600, 400};
  double time = 1;
  FakeClipboard clipboard;
  bool use_clipboard = true;
  bool listing = false;  // a read-only listing instead of the editor
  TextEditorOptions options;

 private:
  static constexpr ImGuiID kId = 0x5EED;
  std::string text_;  // the buffer's text after the last frame, or the listing's
  editor::TextBuffer buffer_;
  FrameInput input_;
  TextEditor editor_;
  ImDrawData* draw_data_ = nullptr;
};

// A test with the host, after a first frame (from which ImGui knows the widget's window).
class EditorTest : public testing::Test, public EditorHost {
 protected:
  EditorTest() { frame(); }
};

}  // namespace tl::test
