#pragma once
// The code highlighter, loaded on first use. The library behind it needs Qt,
// whose loading costs about 20 ms and megabytes of memory that an editor
// showing no listing with a language never needs; it lives in a module of
// its own (tintaleaf-syntax.so, beside the executable or in
// ../lib/tintaleaf/), loaded the first time a listing is coloured — on the
// colouring worker, never on a frame.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "contracts/code_highlighter.h"

namespace tl {

class LazyCodeHighlighter final : public CodeHighlighter {
 public:
  LazyCodeHighlighter() : LazyCodeHighlighter(module_paths()) {}
  // Looks for the module at `paths`, in order (tests).
  explicit LazyCodeHighlighter(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  ~LazyCodeHighlighter() override;
  LazyCodeHighlighter(const LazyCodeHighlighter&) = delete;
  LazyCodeHighlighter& operator=(const LazyCodeHighlighter&) = delete;

  // Without the module no language is known: listings stay plain, and the
  // first attempt writes why to the log.
  std::optional<std::string> definition_for(std::string_view language) override;
  HighlightedLines highlight(std::string_view definition, std::span<const std::string_view> lines,
                             const CodeLineState& start) override;
  bool same_state(const CodeLineState& a, const CodeLineState& b) override;

  // True once the module has been loaded (start-up benches, tests).
  bool loaded() const;

  static std::vector<std::string> module_paths();

 private:
  CodeHighlighter* load();

  std::vector<std::string> paths_;
  mutable std::mutex mutex_;  // the state below; calls themselves come from one thread
  bool tried_ = false;
  void* handle_ = nullptr;
  std::unique_ptr<CodeHighlighter> highlighter_;
};

}  // namespace tl
