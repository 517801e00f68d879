#pragma once
// The SVG module, loaded the first time an SVG is decoded (tintaleaf-svg.so,
// beside the executable or in ../lib/tintaleaf/). Without it, SVG pictures
// show as not supported.
#include <string>
#include <vector>

#include "pictures/svg_api.h"

namespace tl {

class SvgModule {
 public:
  SvgModule();  // the installed places
  explicit SvgModule(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  SvgModule(const SvgModule&) = delete;
  SvgModule& operator=(const SvgModule&) = delete;
  // Loads the module on the first call; null when it cannot be loaded. Not
  // thread-safe: one thread (the pictures' worker) uses it.
  const TintaleafSvgApi* api();
  bool loaded() const { return api_ != nullptr; }

 private:
  std::vector<std::string> paths_;
  bool tried_ = false;
  const TintaleafSvgApi* api_ = nullptr;
};

}  // namespace tl
