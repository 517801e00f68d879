/*
 * Fills in the open group's node from the dialog's value, but only if that group is already a
 * dialog or an alert. Detail and note are appended to the message with single spaces, skipping
 * empty ones.
 */
#include "ui/access/dialog_node.h"

#include <string>

#include "ui/access/access_recorder.h"

namespace tl::access {

void describe_dialog(const DialogValue& dialog) {
  Recorder* recorder = attached_recorder();
  if (!recorder) return;
  Node* node = recorder->group();
  if (!node || (node->role != Role::Dialog && node->role != Role::Alert)) return;
  node->role = dialog.alert ? Role::Alert : Role::Dialog;
  node->name = dialog.title;
  std::string description = dialog.message;
  for (const std::string* more : {&dialog.detail, &dialog.note})
    if (!more->empty()) description += (description.empty() ? "" : " ") + *more;
  node->description = std::move(description);
}

}  // namespace tl::access
