#pragma once
// Which panes the window shows; a command switches it and the settings keep it.

namespace tl {

enum class ViewMode { Editor, Split, Preview };

}  // namespace tl
