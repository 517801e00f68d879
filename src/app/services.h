#pragma once
// Everything the editor needs from the desktop, as small interfaces. The shell
// hands in the real ones; tests hand in fakes.
#include <optional>
#include <string>
#include <vector>

namespace tl {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" matches every file
};

struct FileDialogRequest {
  std::optional<std::string> title;           // absent: the dialog's own default
  std::vector<FileFilter> filters;
  std::optional<std::string> start_dir;       // absent or empty: none
  std::optional<std::string> suggested_name;  // save dialogs only
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Modal and synchronous: one chosen path, or nothing when cancelled.
  virtual std::optional<std::string> choose_file_to_open(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> choose_file_to_save(const FileDialogRequest& request) = 0;
  // Why the last request showed no dialog at all (the dialogs could not be
  // started), as text for the error window; absent when the user answered or
  // cancelled. Taken once.
  virtual std::optional<std::string> take_failure() { return std::nullopt; }
};

// Hands a destination to the desktop's default handler for it. It opens
// whatever it is given: the editor decides which links get here.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open_url(const std::string& url) = 0;
};

enum class SystemTheme { None, Light, Dark };

class SystemThemeSource {
 public:
  virtual ~SystemThemeSource() = default;
  // The desktop's current light/dark preference; cheap, called every frame.
  virtual SystemTheme current() = 0;
};

class KeyValueStorage {
 public:
  virtual ~KeyValueStorage() = default;
  virtual std::optional<std::string> get_string(const std::string& key) const = 0;
  virtual void set_string(const std::string& key, std::string value) = 0;
  // Asks the storage to write itself out to disk.
  virtual void flush() = 0;
};

class WindowCommands {
 public:
  virtual ~WindowCommands() = default;
  virtual void close() = 0;
  virtual void cancel_close() = 0;
  virtual void set_title(const std::string& title) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string text() = 0;
  virtual void set_text(const std::string& text) = 0;
  // The X11 primary selection (select to copy, middle-click to paste).
  virtual std::string primary() = 0;
  virtual void set_primary(const std::string& text) = 0;
};

// Tells the editor when another program may have touched its file. It only
// says "look again": the editor compares what it finds on disk with what it
// last read or wrote, so spurious news costs a stat and nothing else.
class FileWatcher {
 public:
  virtual ~FileWatcher() = default;
  // Watches these paths from now on (the document's path and, when that is a
  // link, the file it leads to) in place of the ones watched before; an empty
  // list watches nothing.
  virtual void watch(const std::vector<std::string>& paths) = 0;
  // True when something happened to a watched path since the last call.
  // Cheap: called every frame. The shell draws a frame when news arrives.
  virtual bool take_news() = 0;
};

class JournalStore;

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
};

}  // namespace tl
