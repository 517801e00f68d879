#pragma once
#include <string>
#include <vector>

namespace tl {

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

}  // namespace tl
