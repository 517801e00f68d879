#include "log/panic_report.h"

#include <signal.h>
#include <sys/resource.h>

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "log/panic.h"
#include "log_fixture.h"

namespace tl::test {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::KilledBySignal;
using ::testing::StartsWith;

TEST(PanicText, NamesThePlaceAndThenTheMessage) {
  EXPECT_EQ(panic_text("src/app/x.cpp:12:5", "índice fora do texto"),
            "pânico ao iniciar o Tintaleaf: panicked at src/app/x.cpp:12:5:\níndice fora do texto");
  EXPECT_EQ(panic_text("src/app/x.cpp:12:5", std::nullopt),
            "pânico ao iniciar o Tintaleaf: panicked at src/app/x.cpp:12:5");
}

TEST(PanicText, LocationIsFileLineColumn) {
  const auto here = std::source_location::current();
  EXPECT_EQ(location_text(here), std::string(here.file_name()) + ":" + std::to_string(here.line()) +
                                     ":" + std::to_string(here.column()));
}

// The reports end the process, so each one runs in a child (a death test)
// with TMPDIR pointing into the fixture's directory; the parent then reads
// the log file the child left behind.
class PanicReport : public LogFixture {
 protected:
  PanicReport() { GTEST_FLAG_SET(death_test_style, "fast"); }
};

// A core dump is of no use to these tests and would litter the directory.
void without_core_dump() {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

void fail_a_check() {
  const bool sum_is_right = 1 + 1 == 3;
  TL_CHECK(sum_is_right, "a soma deu errado");
}
constexpr int kFailingCheckLine = __LINE__ - 2;  // two spaces in: column 3

TEST_F(PanicReport, FailedCheckReportsItsPlaceOnceAndExitsWithFailure) {
  EXPECT_EXIT(
      {
        install_panic_report();
        fail_a_check();
      },
      ExitedWithCode(kPanicExitStatus), "pânico ao iniciar o Tintaleaf: panicked at ");
  EXPECT_EQ(log_text(), "pânico ao iniciar o Tintaleaf: panicked at " + std::string(__FILE__) +
                            ":" + std::to_string(kFailingCheckLine) + ":3:\na soma deu errado\n");
}

[[noreturn]] void throw_runtime_error() { throw std::runtime_error("o arquivo sumiu"); }
[[noreturn]] void throw_int() { throw 42; }

// An exception that meets a noexcept boundary ends in std::terminate without
// being caught anywhere, the same as one escaping main.
template <void (*Throw)()>
void escape() noexcept {
  Throw();
}

TEST_F(PanicReport, UncaughtExceptionIsReportedWithoutTheRuntimeDefaultText) {
  struct Case {
    const char* name;
    void (*run)() noexcept;
    std::string message;
  };
  const Case cases[] = {
      {"std::exception", escape<throw_runtime_error>, "o arquivo sumiu"},
      {"other type", escape<throw_int>, "uncaught exception of type int"},
      {"no exception", []() noexcept { std::terminate(); },
       "std::terminate called without an active exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::truncate(log_file().c_str(), 0) == 0 || errno == ENOENT, true);
    EXPECT_EXIT(
        {
          install_panic_report();
          c.run();
        },
        ExitedWithCode(kPanicExitStatus), "panicked at <unknown>:");
    EXPECT_EQ(log_text(),
              "pânico ao iniciar o Tintaleaf: panicked at <unknown>:\n" + c.message + "\n");
  }
}

TEST_F(PanicReport, UncaughtExceptionLeavesNoRuntimeReportOnStandardError) {
  // The death test's regular expression cannot say "does not contain", so the
  // child sends its standard error to a file that the parent reads.
  EXPECT_EXIT(
      {
        capture_stderr();
        install_panic_report();
        escape<throw_runtime_error>();
      },
      ExitedWithCode(kPanicExitStatus), "");
  const std::string err = read_file(path("stderr.txt"));
  EXPECT_THAT(
      err, HasSubstr("pânico ao iniciar o Tintaleaf: panicked at <unknown>:\no arquivo sumiu\n"));
  EXPECT_THAT(err, ::testing::Not(HasSubstr("terminate called")));
}

TEST_F(PanicReport, FatalSignalIsReportedAndEndsTheProcessByThatSignal) {
  const std::pair<int, std::string> cases[] = {
      {SIGSEGV, "fatal signal SIGSEGV (segmentation fault)"},
      {SIGABRT, "fatal signal SIGABRT (aborted)"},
      {SIGBUS, "fatal signal SIGBUS (bus error)"},
      {SIGFPE, "fatal signal SIGFPE (arithmetic error)"},
      {SIGILL, "fatal signal SIGILL (illegal instruction)"},
  };
  for (const auto& [number, message] : cases) {
    SCOPED_TRACE(message);
    ASSERT_EQ(::truncate(log_file().c_str(), 0) == 0 || errno == ENOENT, true);
    EXPECT_EXIT(
        {
          without_core_dump();
          install_panic_report();
          ::raise(number);
        },
        KilledBySignal(number), "panicked at <unknown>:");
    EXPECT_EQ(log_text(),
              "pânico ao iniciar o Tintaleaf: panicked at <unknown>:\n" + message + "\n");
  }
}

// The report is built from the log path worked out at installation, because
// the handler may not allocate.
TEST_F(PanicReport, AbortIsReportedOnce) {
  EXPECT_EXIT(
      {
        without_core_dump();
        install_panic_report();
        std::abort();
      },
      KilledBySignal(SIGABRT), "");
  EXPECT_EQ(
      log_text(),
      "pânico ao iniciar o Tintaleaf: panicked at <unknown>:\nfatal signal SIGABRT (aborted)\n");
}

volatile bool keep_going = true;

[[gnu::noinline]] int recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (!keep_going) return frame[0];
  return recurse(depth + 1) + frame[0];
}

// Without a stack of its own the handler could not run after an overflow.
TEST_F(PanicReport, StackOverflowIsReported) {
  EXPECT_EXIT(
      {
        without_core_dump();
        install_panic_report();
        recurse(0);
      },
      KilledBySignal(SIGSEGV), "fatal signal SIGSEGV");
  EXPECT_THAT(log_text(), StartsWith("pânico ao iniciar o Tintaleaf: panicked at <unknown>:\n"));
}

TEST_F(PanicReport, TestSwitchFailsACheckOnlyWhenSetToOne) {
  for (const char* value : {"0", "", "yes", "11"}) {
    const ScopedEnv set("TINTALEAF_TEST_PANIC", value);
    maybe_test_panic();
  }
  {
    const ScopedEnv unset("TINTALEAF_TEST_PANIC", std::nullopt);
    maybe_test_panic();
  }
  EXPECT_FALSE(std::filesystem::exists(log_file()));

  const ScopedEnv set("TINTALEAF_TEST_PANIC", "1");
  EXPECT_EXIT(maybe_test_panic(), ExitedWithCode(kPanicExitStatus),
              "pânico ao iniciar o Tintaleaf: panicked at .*panic_report\\.cpp:[0-9]+:[0-9]+:\n");
}

}  // namespace
}  // namespace tl::test
