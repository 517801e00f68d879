#pragma once
// The desktop's file chooser, as the editor asks for it, and its print
// dialog (the same toolkit shows both).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace tl {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" matches every file
};

struct FileDialogRequest {
  std::optional<std::string> title;           // absent: the dialog's own default
  std::vector<FileFilter> filters;
  std::optional<std::string> start_dir;       // absent or empty: none
  std::optional<std::string> suggested_name;  // save dialogs only
};

// Pages to print: how many, the paper they were set on (points), and what
// draws page `index` (from 0) with its top left corner at the context's
// origin, in points.
struct PrintRequest {
  std::string title;  // the job's name
  std::size_t pages = 0;
  double width = 0, height = 0;
  std::function<void(std::size_t index, cairo_t* cr)> draw_page;
};

struct PrintOutcome {
  enum class Result { Printed, Cancelled, Failed };
  Result result = Result::Cancelled;
  std::string error;  // Failed: why
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Modal and synchronous: one chosen path, or nothing when cancelled.
  virtual std::optional<std::string> choose_file_to_open(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> choose_file_to_save(const FileDialogRequest& request) = 0;
  // Why the last request showed no dialog at all (the dialogs could not be
  // started), as text for the error window; absent when the user answered or
  // cancelled. Taken once.
  virtual std::optional<std::string> take_failure() { return std::nullopt; }
  // Modal and synchronous: the print dialog, then the pages printed (or
  // written to a file) as the user chose there.
  virtual PrintOutcome print(const PrintRequest&) {
    return {PrintOutcome::Result::Failed, "Não há diálogo de impressão."};
  }
};

}  // namespace tl
