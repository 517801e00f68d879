#pragma once
// A question's node in the accessibility tree, published from its value:
// its title is the dialog's name, what it says (message, detail, note) its
// description, and a failure's window is an alert. Its answers are the
// buttons drawn inside it, each with the click a pointer would make.
#include "contracts/dialog_value.h"

namespace tl::access {

// For the dialog being drawn (the group begin_dialog opened), when a
// recorder is attached.
void describe_dialog(const DialogValue& dialog);

}  // namespace tl::access
