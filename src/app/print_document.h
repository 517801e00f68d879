#pragma once
// Printing the document: its pages, set as for a PDF, handed to the
// desktop's print dialog (which may also print them to a file).
namespace tl {

class EditorApp;

// The text on screen, saved or not, in the light look. A failure is said
// like a failed save; a cancelled dialog says nothing.
void print_document(EditorApp& app);

}  // namespace tl
