#pragma once
// The window published to assistive technologies. While one listens (the
// platform adapter says so), each frame records its tree, sends only what
// changed since the last frame, and turns the buffer's edit stream into the
// text node's events; the actions asked for come back as the next frame's
// input. While none listens, nothing of this is built.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/access_tree.h"
#include "document/text_units.h"
#include "imgui.h"

namespace tl {

class EditorApp;
struct FrameInput;
namespace access {
class Recorder;
}

// The editor's text as the text node reads it, from the buffer, in characters.
class EditorText final : public access::TextSource {
 public:
  explicit EditorText(EditorApp& app) : app_(app) {}
  std::size_t character_count() const override;
  std::string text(access::CharSpan span) const override;
  access::CharSpan around(std::size_t offset, access::Boundary boundary) const override;
  std::size_t caret() const override;
  std::optional<access::CharSpan> selection() const override;
  std::optional<ScreenRect> character_bounds(std::size_t offset) const override;
  std::optional<std::size_t> offset_at(ScreenPoint point) const override;
  void set_selection(access::CharSpan span) override;
  void insert(std::size_t offset, std::string_view text) override;
  void remove(access::CharSpan span) override;

 private:
  EditorApp& app_;
};

struct AccessSession {
  AccessSession();
  ~AccessSession();

  std::unique_ptr<access::Recorder> recorder;  // while an assistive technology listens
  access::Tree tree;                           // as last published
  std::unique_ptr<EditorText> text;
  bool text_given = false;  // the adapter has the text source
  // The text and selection as the last published frame left them.
  std::uint64_t revision = 0;
  std::size_t characters = 0;
  std::optional<CharSelection> selection;
  // The text as the screen reader last heard it, kept for a text up to
  // kKeptText bytes so that a removal can say what it removed (a
  // backspace's character). Brought up to date by each frame's edit, never
  // copied again but when the whole text changes.
  std::optional<std::string> heard;
  // Asked for by the adapter between frames, done by the next one.
  struct Edit {
    std::size_t offset = 0, removed = 0;
    std::string inserted;
  };
  std::vector<Edit> edits;
  std::optional<CharSelection> selection_request;
  bool window_activated = false;  // in this frame
  // Where the window was and its scale in the last frame, for the text's bounds.
  ScreenPoint origin;
  float pixels_per_point = 1.0f;
};

// At the start of the draw phase: starts recording when an assistive
// technology listens, and makes the edits and clicks it asked for.
void begin_access_frame(EditorApp& app, const FrameInput& input);
// At the end of the draw phase: publishes what changed.
void end_access_frame(EditorApp& app);

// The text's events from `before` (revision, characters, selection) to now:
// a removal then an insertion covering every edit, then caret and selection.
// `before` is the text then, when it is kept (it names what was removed),
// and becomes the text now.
std::vector<access::TextEvent> text_events_since(const EditorApp& app, std::uint64_t revision,
                                                 std::size_t characters, const std::optional<CharSelection>& selection,
                                                 std::optional<std::string>* before = nullptr);

}  // namespace tl
