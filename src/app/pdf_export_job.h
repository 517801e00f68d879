#pragma once
// A PDF export from the window, in a process of its own: the program itself
// run as "tintaleaf --export-pdf - TARGET" with the text on its standard
// input and the document's folder as its working folder (for the pictures).
// The window goes on answering while the pages are set, whatever the
// document's size, and the memory the pages take is given back when the
// process ends. A thread of the job feeds the text and reads the progress.
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "files/file_error.h"

namespace tl {

// The environment variable that names the descriptor an export without a
// window reports its progress on ("done total" lines).
inline constexpr const char* kProgressFdVariable = "TINTALEAF_PROGRESS_FD";

class PdfExportJob {
 public:
  PdfExportJob() = default;
  ~PdfExportJob();
  PdfExportJob(const PdfExportJob&) = delete;
  PdfExportJob& operator=(const PdfExportJob&) = delete;

  // The program run for the export: this one unless told (tests run the
  // editor's binary from a test program).
  void set_program(std::string path) { program_ = std::move(path); }
  // Starts the export; false (and nothing started) while one is under way.
  bool start(std::string text, std::string folder, std::string target);
  bool running() const { return started_ && !finished_; }
  // The share done so far, 0 to 1.
  double progress() const { return progress_; }

  struct Outcome {
    std::string target;
    std::optional<FileError> error;  // absent: written
  };
  // The finished export's outcome, once.
  std::optional<Outcome> take();
  // Tests only: waits until the export has finished.
  void wait();

 private:
  void run(std::string text, std::string folder, std::string program);

  std::thread thread_;
  std::atomic<bool> finished_{false};
  std::atomic<double> progress_{0};
  std::atomic<pid_t> child_{0};
  bool started_ = false;
  std::string target_;
  std::optional<std::string> program_;
  std::optional<FileError> error_;
};

// The reason an export without a window gave on standard error, without its
// "tintaleaf: ...: " lead-in.
std::string export_failure_reason(std::string_view said);

}  // namespace tl
