#pragma once
// Undo and redo as a list of steps made of invertible edits. Consecutive
// typing, or consecutive deleting, merges into one step while it continues
// the step on the same line within a second (and typing stops merging at the
// first space after a word), so undo takes back words rather than letters.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "document/edit_batch.h"
#include "document/text_units.h"

namespace tl::editor {

// Bytes `removed` at `pos` were replaced by `inserted`. Undoing puts `removed`
// back in place of `inserted`.
struct TextEdit {
  std::size_t pos = 0;
  std::string removed;
  std::string inserted;
};

enum class EditKind {
  Typing,    // text typed at the caret
  Deleting,  // one character or word deleted with Backspace or Delete
  Other,     // anything else: never merged
};

struct UndoStep {
  std::vector<TextEdit> edits;  // in the order they were made
  // Or edits made at once ("replace all"): `batch` and the bytes its pieces
  // removed, one after another.
  EditBatch batch;
  std::string batch_removed;
  ByteSelection before;           // selection before the first edit
  ByteSelection after;            // selection after the last edit
  EditKind kind = EditKind::Other;
  double time = 0;  // when the last edit merged into it was made
};

class UndoHistory {
 public:
  // Records an edit already made to the text; drops whatever could be redone.
  void record(TextEdit edit, ByteSelection before, ByteSelection after, EditKind kind, double time);
  // Records a batch already made as a step of its own.
  void record(EditBatch batch, std::string removed, ByteSelection before, ByteSelection after, double time);
  // The next edit starts a new step (the caret moved, focus changed…).
  void seal() { sealed_ = true; }
  // The step to take back (revert its edits last to first), or null.
  const UndoStep* undo();
  // The step to make again (apply its edits in order), or null.
  const UndoStep* redo();
  void clear();

  bool can_undo() const { return applied_ > 0; }
  bool can_redo() const { return applied_ < steps_.size(); }
  std::size_t step_count() const { return steps_.size(); }

 private:
  bool merge(const TextEdit& edit, EditKind kind, double time);
  void push(UndoStep step);
  void drop_redo();
  void trim();
  static std::size_t cost(const UndoStep& s);

  std::deque<UndoStep> steps_;
  std::size_t applied_ = 0;  // steps_[0, applied_) are in the text
  std::size_t bytes_ = 0;    // text held by all steps
  bool sealed_ = true;
};

}  // namespace tl::editor
