#pragma once
// Questions of the editor's own that wait over frames for the user's answer:
// whether to hand a link to another program, and whether Save As or the
// export may replace a file the save dialog did not ask about. Each is open while its field of
// EditorApp is set (app/dialog_stack.h draws it); drawn after the questions about the file on
// disk, below the error and About windows.
#include <string>

#include "contracts/dialog_value.h"

namespace tl {

class EditorApp;

struct LinkQuestion {
  std::string shown;  // the destination as the user sees it
  std::string url;    // what the desktop is handed on "Abrir"
};

struct ReplaceQuestion {
  std::string target;  // the file written on "Substituir"
  // What is written there: the document (Save As) or its HTML page.
  enum class Writes { Document, Page };
  Writes writes = Writes::Document;
};

// The answers: OpenLink hands the link over, anything else closes the question.
void answer_link_question(EditorApp& app, DialogAction action);
// ReplaceFile writes the file, anything else closes the question.
void answer_replace_question(EditorApp& app, DialogAction action);

}  // namespace tl
