#pragma once
// The newest state of the open text, for a thread that must keep it without
// the editor's thread (a termination signal while a frame is busy or a
// dialog blocks it). The text buffer puts its text here after every edit;
// the editor says, whenever it looks, which file the text belongs to and
// whether it is unsaved. A text that changed since the editor last looked
// counts as unsaved: an edit is kept before anyone has judged it.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "document/text_pieces.h"

namespace tl {

class LatestText {
 public:
  struct Snapshot {
    std::shared_ptr<const TextPieces> text;  // absent before the first text
    std::optional<std::string> path;         // absolute; absent for an untitled document
    bool unsaved = false;                    // worth keeping: it is in no file
  };

  // The text buffer, after every change of its text.
  void set_text(std::shared_ptr<const TextPieces> text);
  // The editor: the document's file, and whether the text as it stands now
  // is unsaved (false once it is saved, or the user discarded it).
  void set_document(std::optional<std::string> path, bool unsaved);

  Snapshot get() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const TextPieces> text_;
  std::shared_ptr<const TextPieces> judged_;  // the text set_document spoke of
  std::optional<std::string> path_;
  bool unsaved_ = false;
};

}  // namespace tl
