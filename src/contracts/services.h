#pragma once
// Everything the editor needs from the desktop, as small interfaces. The shell
// hands in the real ones; tests hand in fakes.
#include <functional>

#include "contracts/clipboard.h"
#include "contracts/code_highlighter.h"
#include "contracts/file_dialogs.h"
#include "contracts/file_watcher.h"
#include "contracts/key_value_storage.h"
#include "contracts/picture_textures.h"
#include "contracts/system_theme.h"
#include "contracts/url_opener.h"
#include "contracts/window_commands.h"

namespace tl {

// The recovery journal's store (recovery/); only its address passes through here.
class JournalStore;
namespace access {
class Adapter;  // contracts/access_tree.h
}

// Handed to EditorApp at construction; every pointer outlives the app.
struct Services {
  FileDialogs* dialogs = nullptr;
  UrlOpener* urls = nullptr;
  SystemThemeSource* system_theme = nullptr;
  KeyValueStorage* storage = nullptr;  // absent: no persistence
  WindowCommands* window = nullptr;
  Clipboard* clipboard = nullptr;
  FileWatcher* file_watcher = nullptr;  // absent: changes are noticed when the window gains focus
  JournalStore* journal = nullptr;      // absent: unsaved text is not kept for recovery
  CodeHighlighter* code_highlighter = nullptr;  // absent: listings are not coloured by language
  PictureTextures* picture_textures = nullptr;  // absent: pictures take their room but show no pixels
  // The files of the pictures in view; absent: a changed picture is noticed
  // when the window gains focus.
  FileWatcher* picture_watcher = nullptr;
  access::Adapter* accessibility = nullptr;     // absent: nothing is published to assistive technologies
  // Asks for a frame from any thread (the preview's blocks were built on a
  // worker); absent: such news shows with the next input.
  std::function<void()> request_frame;
};

}  // namespace tl
