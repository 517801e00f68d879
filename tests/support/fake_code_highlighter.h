#pragma once
// A highlighter for tests: knows the languages it is given, marks the words
// "def" and "return" as keywords and "..." stretches as strings, and counts
// what it is asked. With a gate, every call to highlight waits until the
// test opens it.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "contracts/code_highlighter.h"

namespace tl::test {

class FakeCodeHighlighter final : public CodeHighlighter {
 public:
  explicit FakeCodeHighlighter(std::set<std::string> languages = {"Python"}, bool gated = false)
      : languages_(std::move(languages)), open_(!gated) {}

  std::optional<std::string> definition_for(std::string_view language) override {
    if (languages_.count(std::string(language))) return std::string(language);
    return std::nullopt;
  }

  HighlightedLines highlight(std::string_view, std::span<const std::string_view> lines,
                             const CodeLineState& start) override {
    {
      std::unique_lock lock(mutex_);
      opened_.wait(lock, [this] { return open_; });
    }
    ++calls;
    lines_seen += lines.size();
    {
      std::lock_guard lock(mutex_);
      first_lines.push_back(lines.empty() ? std::string() : std::string(lines[0]));
    }
    HighlightedLines out;
    for (std::string_view line : lines) {
      std::vector<CodeSpan> spans;
      for (std::string_view word : {"def", "return"})
        for (std::size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1))
          spans.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(at + word.size()),
                           CodeRole::Keyword});
      if (auto q = line.find('"'); q != std::string_view::npos)
        if (auto e = line.find('"', q + 1); e != std::string_view::npos)
          spans.push_back({static_cast<std::uint32_t>(q), static_cast<std::uint32_t>(e + 1), CodeRole::String});
      std::sort(spans.begin(), spans.end(), [](const CodeSpan& a, const CodeSpan& b) { return a.begin < b.begin; });
      out.lines.push_back(std::move(spans));
    }
    out.end = start;
    return out;
  }

  bool same_state(const CodeLineState&, const CodeLineState&) override { return true; }

  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }

  std::atomic<int> calls{0};
  std::atomic<std::size_t> lines_seen{0};
  std::vector<std::string> first_lines;  // of each call, in order (read once the worker is idle)

 private:
  std::set<std::string> languages_;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_;
};

}  // namespace tl::test
