#pragma once
// The size of the document's text in the editor and the preview, as a
// percentage of the normal size: Ctrl+= / Ctrl++ and Ctrl+- step it by 10
// points between 50 % and 300 %, Ctrl+0 brings back 100 %, and Ctrl with the
// wheel over either pane steps it too. The level shows in the status bar for
// a moment and is kept under a storage key of its own.
#include <optional>
#include <string_view>

#include "contracts/command.h"

namespace tl {

class EditorApp;
struct FrameInput;

inline constexpr std::string_view kZoomStorageKey = "tintaleaf.zoom";
inline constexpr int kZoomMin = 50, kZoomMax = 300, kZoomStep = 10, kZoomNormal = 100;

struct TextZoom {
  std::optional<int> percent;  // read from the storage when first needed
};

// The level after `step` from `percent` (pure).
int next_zoom(int percent, cmd::ZoomStep step);
// A stored level, when it is one this editor writes (a whole number of
// percent within the bounds, on a step).
std::optional<int> read_zoom(std::string_view stored);

int zoom_percent(EditorApp& app);
// The factor the document's text sizes are multiplied by.
float zoom_factor(EditorApp& app);
// Steps the level, keeps it and shows it ("Zoom: 120%").
void zoom(EditorApp& app, cmd::ZoomStep step);
// Takes the frame's Ctrl+wheel turns over the panes (they then scroll
// nothing) and queues a zoom step for each notch.
void take_zoom_wheel(EditorApp& app, FrameInput& input);

}  // namespace tl
