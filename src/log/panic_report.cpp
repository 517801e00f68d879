#include "log/panic_report.h"

#include <cxxabi.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "log/append_line.h"
#include "log/log_line.h"
#include "log/log_path.h"
#include "log/panic.h"

namespace tl {
namespace {

// The log path, worked out when the report is installed. A signal handler
// may not allocate or read the environment safely, so it needs the path
// ready-made; this buffer is the report's only state and is written once,
// before any handler that reads it is installed. Empty: the path did not fit,
// and a signal is reported on standard error only.
char signal_log_path[PATH_MAX];

struct FatalSignal {
  int number;
  std::string_view description;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "fatal signal SIGSEGV (segmentation fault)"},
    {SIGABRT, "fatal signal SIGABRT (aborted)"},
    {SIGBUS, "fatal signal SIGBUS (bus error)"},
    {SIGFPE, "fatal signal SIGFPE (arithmetic error)"},
    {SIGILL, "fatal signal SIGILL (illegal instruction)"},
};

// Builds text in a fixed buffer with async-signal-safe calls only; what does
// not fit is cut off.
class SignalText {
 public:
  void append(std::string_view part) noexcept {
    const std::size_t room = sizeof(buffer_) - size_;
    const std::size_t count = std::min(room, part.size());
    std::memcpy(buffer_ + size_, part.data(), count);
    size_ += count;
  }
  const char* data() const noexcept { return buffer_; }
  std::size_t size() const noexcept { return size_; }

 private:
  char buffer_[512];
  std::size_t size_ = 0;
};

// The place of a fatal signal is not known in any form that could be printed
// from inside the handler (a source location needs debug information and
// allocation), so the report says so instead of naming the handler's own.
void report_fatal_signal(int number) {
  std::string_view description = "fatal signal";
  for (const FatalSignal& fatal : kFatalSignals)
    if (fatal.number == number) description = fatal.description;

  SignalText text;
  text.append(kPanicPrefix);
  text.append(kUnknownLocation);
  text.append(":\n");
  text.append(description);
  text.append("\n");
  write_fully(STDERR_FILENO, text.data(), text.size());
  if (signal_log_path[0] != '\0') append_to_log_file(signal_log_path, text.data(), text.size());

  // Deliver the signal again with its default action, so the process ends
  // with the status the signal stands for (and a core dump where enabled).
  // SA_RESETHAND has already restored the default; the signal is blocked
  // while its handler runs, so it arrives when unblocked.
  ::signal(number, SIG_DFL);
  ::raise(number);
  sigset_t only_this;
  sigemptyset(&only_this);
  sigaddset(&only_this, number);
  ::pthread_sigmask(SIG_UNBLOCK, &only_this, nullptr);
  ::_exit(128 + number);
}

std::string describe_current_exception() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return "std::terminate called without an active exception";
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return "uncaught exception of unknown type";
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return std::string("uncaught exception of type ") + (readable ? readable.get() : type->name());
  }
}

// Where an exception was thrown is lost by the time it escapes: the report
// says "<unknown>" rather than naming this handler.
[[noreturn]] void report_termination() noexcept {
  log_line(panic_text(kUnknownLocation, describe_current_exception()));
  // _Exit rather than abort, which would be reported again as SIGABRT.
  std::_Exit(kPanicExitStatus);
}

void remember_log_path() {
  const std::string path = log_path();
  if (path.size() < sizeof(signal_log_path)) {
    std::memcpy(signal_log_path, path.c_str(), path.size() + 1);
  } else {
    signal_log_path[0] = '\0';
  }
}

// A stack overflow leaves no stack for the SIGSEGV handler to run on, so the
// main thread gets an alternate one. It is mapped, not allocated: the kernel
// holds the only reference, and a leak checker would otherwise count it.
void ensure_alternate_signal_stack() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  const std::size_t size = std::max<std::size_t>(64 * 1024, SIGSTKSZ);
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t alternate{};
  alternate.ss_sp = memory;
  alternate.ss_size = size;
  if (::sigaltstack(&alternate, nullptr) != 0) ::munmap(memory, size);
}

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = report_fatal_signal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: a fault inside the handler itself ends the process with
  // the default action instead of looping.
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  for (const FatalSignal& fatal : kFatalSignals) ::sigaction(fatal.number, &action, nullptr);
}

}  // namespace

void install_panic_report() {
  remember_log_path();
  std::set_terminate(report_termination);
  ensure_alternate_signal_stack();
  install_signal_handlers();
}

void maybe_test_panic() {
  const char* value = std::getenv("TINTALEAF_TEST_PANIC");
  TL_CHECK(value == nullptr || std::string_view(value) != "1",
           "teste do relatório de pânico (TINTALEAF_TEST_PANIC=1)");
}

}  // namespace tl
