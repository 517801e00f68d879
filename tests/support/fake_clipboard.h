#pragma once
// The desktop's clipboard and primary selection as two strings that tests
// set and read.
#include <string>

#include "contracts/clipboard.h"

namespace tl::test {

class FakeClipboard final : public Clipboard {
 public:
  std::string clip;  // the clipboard (Ctrl+C, Ctrl+V)
  std::string prim;  // the primary selection (select, middle click)
  std::string text() override { return clip; }
  void set_text(const std::string& t) override { clip = t; }
  std::string primary() override { return prim; }
  void set_primary(const std::string& t) override { prim = t; }
};

}  // namespace tl::test
