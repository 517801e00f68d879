/*
 * Keeps the edits made to a text as a bounded queue of steps, with `applied_` parting those in the
 * text from those undone. Recording first drops the undone steps, then grows the newest step or
 * pushes a new one, and trims the oldest. Undo and redo only move `applied_` and hand out a step;
 * the caller changes the text. `sealed_` keeps the next edit from merging, and `bytes_` has to
 * match the summed cost() of the steps.
 */
#include "text/undo_history.h"

namespace tl::editor {
namespace {

constexpr double kMergeWindow = 1.0;  // seconds
// The oldest steps are dropped beyond these (a few pastes of a large document).
constexpr std::size_t kMaxSteps = 10000;
constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

bool has_line_feed(const std::string& s) { return s.find('\n') != std::string::npos; }
bool is_space(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::size_t UndoHistory::cost(const UndoStep& s) {
  std::size_t n = sizeof(UndoStep);
  for (const TextEdit& e : s.edits) n += e.removed.size() + e.inserted.size() + sizeof(TextEdit);
  n += s.batch.pieces.size() * sizeof(EditBatch::Piece) + s.batch.inserted.size() + s.batch_removed.size();
  return n;
}

bool UndoHistory::merge(const TextEdit& edit, EditKind kind, double time) {
  if (sealed_ || kind == EditKind::Other || applied_ == 0 || applied_ != steps_.size()) return false;
  UndoStep& last = steps_.back();
  // `last.time` moves with each merge, so the window runs from the previous edit: typing at 0.0,
  // 0.8 and 1.6 s can all share one step.
  if (last.kind != kind || last.edits.empty() || time - last.time > kMergeWindow || time < last.time) return false;
  TextEdit& prev = last.edits.back();
  if (kind == EditKind::Typing) {
    if (!edit.removed.empty() || has_line_feed(edit.inserted) || has_line_feed(prev.inserted)) return false;
    if (edit.pos != prev.pos + prev.inserted.size()) return false;
    // The first space after a word starts a new step: undo takes back words.
    if (!edit.inserted.empty() && is_space(edit.inserted.front()) &&
        (prev.inserted.empty() || !is_space(prev.inserted.back())))
      return false;
    prev.inserted += edit.inserted;
  } else {
    if (!edit.inserted.empty() || !prev.inserted.empty()) return false;
    if (has_line_feed(edit.removed) || has_line_feed(prev.removed)) return false;
    // With "c" removed at 2, removing "b" at 1 gives 1 + 1 == 2, and the step becomes "bc" at 1.
    if (edit.pos + edit.removed.size() == prev.pos) {  // Backspace
      prev.pos = edit.pos;
      prev.removed.insert(0, edit.removed);
    } else if (edit.pos == prev.pos) {  // Delete
      prev.removed += edit.removed;
    } else {
      return false;
    }
  }
  // The step grew by just these bytes, with no new TextEdit, so `bytes_` still equals what cost()
  // will subtract later.
  bytes_ += edit.removed.size() + edit.inserted.size();
  last.time = time;
  return true;
}

void UndoHistory::record(TextEdit edit, ByteSelection before, ByteSelection after, EditKind kind, double time) {
  drop_redo();
  if (merge(edit, kind, time)) {
    steps_.back().after = after;
    sealed_ = false;
    trim();
    return;
  }
  UndoStep step;
  step.edits.push_back(std::move(edit));
  step.before = before;
  step.after = after;
  step.kind = kind;
  step.time = time;
  push(std::move(step));
}

void UndoHistory::record(EditBatch batch, std::string removed, ByteSelection before, ByteSelection after,
                         double time) {
  drop_redo();
  UndoStep step;
  step.batch = std::move(batch);
  step.batch_removed = std::move(removed);
  step.before = before;
  step.after = after;
  step.time = time;
  push(std::move(step));
  // Has to follow push(), which clears the seal.
  sealed_ = true;  // nothing merges into a batch
}

void UndoHistory::drop_redo() {
  while (steps_.size() > applied_) {
    bytes_ -= cost(steps_.back());
    steps_.pop_back();
  }
}

void UndoHistory::push(UndoStep step) {
  bytes_ += cost(step);
  steps_.push_back(std::move(step));
  applied_ = steps_.size();
  sealed_ = false;
  trim();
}

void UndoHistory::trim() {
  // The newest step stays even when it alone exceeds kMaxBytes, so the last edit can still be
  // undone.
  while (steps_.size() > 1 && (steps_.size() > kMaxSteps || bytes_ > kMaxBytes)) {
    bytes_ -= cost(steps_.front());
    steps_.pop_front();
    --applied_;
  }
}

const UndoStep* UndoHistory::undo() {
  sealed_ = true;
  if (applied_ == 0) return nullptr;
  // With `applied_` at 3 this returns steps_[2] and leaves 2; redo() then returns the same step.
  // The pointer is good only until a later record or clear() drops the step.
  return &steps_[--applied_];
}

const UndoStep* UndoHistory::redo() {
  sealed_ = true;
  if (applied_ >= steps_.size()) return nullptr;
  return &steps_[applied_++];
}

void UndoHistory::clear() {
  steps_.clear();
  applied_ = 0;
  bytes_ = 0;
  sealed_ = true;
}

}  // namespace tl::editor
