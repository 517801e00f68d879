#pragma once
// In Split view each pane follows the other: the editor's top row brings its
// block to the preview's top (proportionally inside a tall block), the
// preview's top brings its text to the editor's top, and a caret moved out
// of what the preview shows brings its block into view. The pane the user
// moved leads; the other is told to follow once, and its move is not taken
// for the user's, so nothing bounces back. On by default; the choice is
// kept under a storage key of its own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tl {

class EditorApp;

inline constexpr std::string_view kFollowStorageKey = "tintaleaf.follow";

struct ScrollFollow {
  std::optional<bool> enabled;  // read from the storage when first needed
  // What the panes showed at the end of the last frame looked at; nothing
  // when there is no such frame to compare with.
  std::optional<float> editor_y;
  double preview_y = 0;
  double preview_source = 0;
  std::uint64_t preview_build = 0;
  std::size_t caret = 0;
  int reveal_frames = 0;  // frames left in which the caret's block is brought into view
  // The pane told to follow in the last frame: its move is not the user's.
  enum class Pane { None, Editor, Preview };
  Pane told = Pane::None;
};

bool follow_enabled(EditorApp& app);
// Turns following on or off, keeps the choice and says so in the status bar.
void toggle_follow(EditorApp& app);
// Looks at both panes after they were drawn and tells one to follow the other.
void follow_panes(EditorApp& app);

}  // namespace tl
