// The X11 clipboard against a real X server (a private Xvfb): texts larger
// than one piece go whole between two clipboards (each on its own
// connection, as two programs), a paste over the size cap or from an owner
// that never answers ends with a notice, a selection another program takes
// is no longer answered from our copy, and MULTIPLE answers each pair.
#include "platform/x11_clipboard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Bool) would meet GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tl {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kMiB = std::size_t{1} << 20;

// The editor's own handler (shell/x_error_handlers.h) logs protocol errors
// and carries on; Xlib's default would end the test when a requestor window
// goes away in the middle of a transfer, which the clipboard must survive.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// A private X server for the whole suite; DISPLAY names it.
class XServer : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    XSetErrorHandler(ignore_x_error);
    // The display number is ours to choose: one Xvfb picks by itself can,
    // beside servers starting at the same moment, be one another server
    // holds. A number whose lock another server has makes Xvfb end at once,
    // and the next is tried.
    for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt) {
      if (!start_server(":" + std::to_string(400 + (getpid() + attempt * 37) % 2000))) continue;
      if (Display* d = XOpenDisplay(display_.c_str())) {
        XCloseDisplay(d);
        setenv("DISPLAY", display_.c_str(), 1);
        return;
      }
      stop_server();
      display_.clear();
    }
  }
  static bool start_server(const std::string& display) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      // A test process that ends without its teardown (a crash, a timeout's
      // kill) must not leave the server behind holding the runner's output.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const std::string fd = std::to_string(fds[1]);
      // -noreset: the check that the server answers is its first client, and
      // a server that resets when that one leaves refuses the next for a while.
      execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);  // the display number, once it listens
    close(fds[0]);
    if (n <= 0) {
      stop_server();
      return false;
    }
    display_ = display;
    return true;
  }
  // Asks the server to end, and makes it if it does not within two seconds.
  static void stop_server() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 200; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  static void TearDownTestSuite() { stop_server(); }
  void SetUp() override {
    if (display_.empty()) GTEST_SKIP() << "no Xvfb to run against";
  }

  static std::unique_ptr<X11Clipboard> open(std::size_t paste_bytes = 64 * kMiB, double silence = 5) {
    auto c = X11Clipboard::open({.paste_bytes = paste_bytes, .silence_seconds = silence}, nullptr);
    EXPECT_NE(c, nullptr);
    return c;
  }

  // Reads `kind` through `reader` until it gives `want` (the owner may not
  // have taken the selection yet) or 20 seconds pass; returns the last text.
  static std::string read_until(Clipboard& reader, ClipboardKind kind, const std::string& want) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    std::string got;
    while (Clock::now() < deadline) {
      got = read_once(reader, kind);
      if (got == want) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return got;
  }
  static std::string read_once(Clipboard& reader, ClipboardKind kind) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    const Clipboard::Ticket ticket = reader.request(kind);
    while (Clock::now() < deadline) {
      if (auto text = reader.collect(ticket)) return *text;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the read never ended";
    return {};
  }

  static std::string text_of(std::size_t bytes) {
    std::string t;
    t.reserve(bytes);
    for (std::size_t i = 0; t.size() < bytes; ++i) t += "linha " + std::to_string(i) + " ação\n";
    t.resize(bytes);
    return t;
  }

  static inline pid_t pid_ = -1;
  static inline std::string display_;
};

TEST_F(XServer, TextsLargerThanAPieceGoWholeBetweenTwoClipboards) {
  auto owner = open();
  auto reader = open();
  const std::string large = text_of(3 * kMiB + 7);  // several 1 MiB pieces
  owner->set_text(large);
  EXPECT_EQ(read_until(*reader, ClipboardKind::Clipboard, large).size(), large.size());
  EXPECT_EQ(read_once(*reader, ClipboardKind::Clipboard), large);
  const std::string small = text_of(1000);
  owner->set_primary(small);
  EXPECT_EQ(read_until(*reader, ClipboardKind::Primary, small), small);
  EXPECT_EQ(owner->take_notice(), std::nullopt);
  EXPECT_EQ(reader->take_notice(), std::nullopt);
}

TEST_F(XServer, PasteOverTheCapEndsEmptyWithANotice) {
  for (std::size_t size : {600 * std::size_t{1024}, 2 * kMiB}) {  // one property; pieces
    auto owner = open();
    auto reader = open(100 * 1024);
    owner->set_text(text_of(size));
    // Until the owner has the selection, reads come back empty without a notice.
    std::optional<ClipboardNotice> notice;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!notice && Clock::now() < deadline) {
      EXPECT_EQ(read_once(*reader, ClipboardKind::Clipboard), "");
      notice = reader->take_notice();
    }
    ASSERT_TRUE(notice.has_value()) << size;
    EXPECT_EQ(notice->problem, ClipboardProblem::PasteTooLarge) << size;
    EXPECT_EQ(notice->limit_bytes, 100u * 1024);
  }
}

TEST_F(XServer, OwnerThatNeverAnswersIsGivenUp) {
  Display* silent = XOpenDisplay(nullptr);
  ASSERT_NE(silent, nullptr);
  const Window w = XCreateSimpleWindow(silent, DefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(silent, XInternAtom(silent, "CLIPBOARD", False), w, CurrentTime);
  XSync(silent, False);
  auto reader = open(64 * kMiB, 0.3);
  EXPECT_EQ(read_once(*reader, ClipboardKind::Clipboard), "");
  const auto notice = reader->take_notice();
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->problem, ClipboardProblem::NoAnswer);
  XCloseDisplay(silent);
}

TEST_F(XServer, SelectionTakenByAnotherProgramIsReadFromIt) {
  auto first = open();
  auto second = open();
  first->set_text("first");
  ASSERT_EQ(read_until(*second, ClipboardKind::Clipboard, "first"), "first");
  second->set_text("second");
  EXPECT_EQ(read_until(*first, ClipboardKind::Clipboard, "second"), "second")
      << "our own copy must go when another program takes the clipboard";
}

// A requestor of its own, speaking Xlib directly: MULTIPLE with one target
// we answer and one we do not.
TEST_F(XServer, MultipleAnswersEachPairAndRefusesWhatItCannot) {
  auto owner = open();
  auto reader = open();
  owner->set_text("várias");
  ASSERT_EQ(read_until(*reader, ClipboardKind::Clipboard, "várias"), "várias");

  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  auto atom = [&](const char* name) { return XInternAtom(d, name, False); };
  const Atom multiple_property = atom("MULTI"), first = atom("P1"), second = atom("P2");
  unsigned long pairs[] = {atom("UTF8_STRING"), first, atom("image/png"), second};
  XChangeProperty(d, w, multiple_property, atom("ATOM_PAIR"), 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(pairs), 4);
  XConvertSelection(d, atom("CLIPBOARD"), atom("MULTIPLE"), multiple_property, w, CurrentTime);
  XFlush(d);
  XEvent event{};
  bool notified = false;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!notified && Clock::now() < deadline) {
    while (XPending(d) && !notified) {
      XNextEvent(d, &event);
      notified = event.type == SelectionNotify;
    }
    if (!notified) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(notified);
  EXPECT_EQ(event.xselection.property, multiple_property);

  auto read_property = [&](Atom property, int& format) {
    Atom type = None;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data);
    std::string out;
    if (data) {
      out.assign(reinterpret_cast<char*>(data), count * (format == 32 ? sizeof(long) : format / 8));
      XFree(data);
    }
    return out;
  };
  int format = 0;
  EXPECT_EQ(read_property(first, format), "várias");
  EXPECT_EQ(format, 8);
  const std::string answered = read_property(multiple_property, format);
  ASSERT_EQ(answered.size(), 4 * sizeof(long));
  const auto* back = reinterpret_cast<const unsigned long*>(answered.data());
  EXPECT_EQ(back[0], atom("UTF8_STRING"));
  EXPECT_EQ(back[2], static_cast<unsigned long>(None)) << "a target we cannot answer is set to None";
  XCloseDisplay(d);
}

}  // namespace
}  // namespace tl
