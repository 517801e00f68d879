#pragma once
// The desktop's clipboard and primary selection as two strings that tests
// set and read. A read is answered at once, unless `slow` is set: then it
// waits until the test calls `arrive`, as a large paste from another program
// does.
#include <optional>
#include <utility>
#include <string>

#include "contracts/clipboard.h"

namespace tl::test {

class FakeClipboard final : public Clipboard {
 public:
  std::string clip;  // the clipboard (Ctrl+C, Ctrl+V)
  std::string prim;  // the primary selection (select, middle click)
  bool slow = false;
  std::optional<ClipboardNotice> notice;
  ClipboardTransfer progress;  // what a slow read says has arrived
  int requests = 0;

  void set_text(std::string t) override { clip = std::move(t); }
  void set_primary(std::string t) override { prim = std::move(t); }
  Ticket request(ClipboardKind kind) override {
    ++requests;
    waiting_ = ++last_;
    kind_ = kind;
    arrived_ = !slow;
    return last_;
  }
  std::optional<std::string> collect(Ticket ticket) override {
    if (ticket != waiting_) return std::string();
    if (!arrived_) return std::nullopt;
    waiting_ = 0;
    return kind_ == ClipboardKind::Clipboard ? clip : prim;
  }
  std::optional<ClipboardTransfer> receiving() override {
    if (waiting_ == 0 || arrived_) return std::nullopt;
    return progress;
  }
  std::optional<ClipboardNotice> take_notice() override { return std::exchange(notice, std::nullopt); }

  // The slow read's text arrives (the clipboard's text as it is now).
  void arrive() { arrived_ = true; }

 private:
  Ticket last_ = 0, waiting_ = 0;
  ClipboardKind kind_ = ClipboardKind::Clipboard;
  bool arrived_ = true;
};

}  // namespace tl::test
