#pragma once
// Exporting the document as a PDF from the window: the save dialog, then
// the pages set in a process of their own (pdf_export_job.h) while the
// window goes on, with the progress in the status bar.
namespace tl {

class EditorApp;

// Asks where to write the PDF and starts writing it: the text on screen,
// saved or not, in the light look. True when an export started.
bool export_pdf(EditorApp& app);

// Each frame: the progress of an export under way, and its outcome once it
// has ended (said like a save's).
void update_pdf_export(EditorApp& app);

// When the next frame should come for the export's news.
double pdf_export_wake_time(const EditorApp& app);

}  // namespace tl
