/*
 * Forwards highlighting calls to an object created by a shared module, which is searched for when
 * a call first needs it. The three overrides all go through load(), which makes one attempt under
 * the mutex and keeps its outcome. If that attempt failed, they return neutral answers.
 */
#include "platform/lazy_code_highlighter.h"

#include <dlfcn.h>
#include <unistd.h>

#include "log/log_line.h"
#include "platform/module_paths.h"

namespace tl {
namespace {

constexpr const char* kModuleName = "tintaleaf-syntax.so";
constexpr const char* kFactory = "tintaleaf_create_code_highlighter";

}  // namespace

std::vector<std::string> LazyCodeHighlighter::module_paths() { return tl::module_paths(kModuleName); }

// The module is never closed: Qt registers itself process-wide on loading
// and cannot be unloaded safely, so it stays mapped until the process ends.
LazyCodeHighlighter::~LazyCodeHighlighter() {
  std::lock_guard lock(mutex_);
  // The object came from the module's factory, so destroying it may run module code, which must
  // still be mapped here.
  highlighter_.reset();
}

bool LazyCodeHighlighter::loaded() const {
  std::lock_guard lock(mutex_);
  return highlighter_ != nullptr;
}

CodeHighlighter* LazyCodeHighlighter::load() {
  std::lock_guard lock(mutex_);
  if (tried_) return highlighter_.get();
  // Set before the search, so a failed one is not repeated: later calls return the null
  // highlighter_ without logging again.
  tried_ = true;
  std::string errors;
  for (const std::string& path : paths_) {
    if (::access(path.c_str(), R_OK) != 0) continue;
    // RTLD_NOW makes an unresolved symbol fail here, while the next path can still be tried,
    // rather than in a later call.
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* error = ::dlerror();
      errors += (errors.empty() ? "" : "; ") + std::string(error ? error : path);
      continue;
    }
    using Factory = CodeHighlighter* (*)();
    auto factory = reinterpret_cast<Factory>(::dlsym(handle_, kFactory));
    if (factory) highlighter_.reset(factory());
    if (highlighter_) return highlighter_.get();
    errors += (errors.empty() ? "" : "; ") + path + ": sem " + kFactory;
  }
  if (errors.empty()) errors = "não encontrado";
  log_line(std::string("não foi possível carregar as cores das listagens (") + kModuleName + "): " + errors);
  return nullptr;
}

std::optional<std::string> LazyCodeHighlighter::definition_for(std::string_view language) {
  CodeHighlighter* h = load();
  return h ? h->definition_for(language) : std::nullopt;
}

HighlightedLines LazyCodeHighlighter::highlight(std::string_view definition, std::span<const std::string_view> lines,
                                                const CodeLineState& start) {
  CodeHighlighter* h = load();
  if (h) return h->highlight(definition, lines, start);
  HighlightedLines plain;
  // One default entry per input line, so results still match lines by index.
  plain.lines.resize(lines.size());
  return plain;
}

bool LazyCodeHighlighter::same_state(const CodeLineState& a, const CodeLineState& b) {
  CodeHighlighter* h = load();
  // With no highlighter, any two states count as equal.
  return h ? h->same_state(a, b) : true;
}

}  // namespace tl
