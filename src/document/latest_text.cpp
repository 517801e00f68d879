#include "document/latest_text.h"

namespace tl {

void LatestText::set_text(std::shared_ptr<const TextPieces> text) {
  std::lock_guard lock(mutex_);
  text_ = std::move(text);
}

void LatestText::set_document(std::optional<std::string> path, bool unsaved) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
  unsaved_ = unsaved;
  judged_ = text_;
}

LatestText::Snapshot LatestText::get() const {
  std::lock_guard lock(mutex_);
  Snapshot out{text_, path_, unsaved_};
  if (text_ != judged_) {
    // Edited since the editor last looked; an untitled empty text is
    // nothing anyone would want back.
    out.unsaved = path_.has_value() || (text_ && text_->size() > 0);
  }
  if (!text_) out.unsaved = false;
  return out;
}

}  // namespace tl
