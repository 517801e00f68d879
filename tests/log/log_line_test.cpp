#include "log/log_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "log/log_path.h"
#include "log_fixture.h"

namespace tl::test {
namespace {


TEST(LogPath, JoinsTheTemporaryDirectoryWithTheFileName) {
  const std::pair<std::optional<std::string_view>, std::string> cases[] = {
      {std::nullopt, "/tmp/tintaleaf.log"},
      {"/var/tmp", "/var/tmp/tintaleaf.log"},
      {"/var/tmp/", "/var/tmp/tintaleaf.log"},
      {"relativo", "relativo/tintaleaf.log"},
      {"", "tintaleaf.log"},  // set but empty: the working directory
      {"/", "/tintaleaf.log"},
  };
  for (const auto& [temp_dir, expected] : cases) {
    EXPECT_EQ(log_path_for(temp_dir), expected) << (temp_dir ? *temp_dir : "(unset)");
  }
}

TEST(LogPath, FollowsTheEnvironment) {
  {
    const ScopedEnv unset("TMPDIR", std::nullopt);
    EXPECT_EQ(log_path(), "/tmp/tintaleaf.log");
  }
  {
    const ScopedEnv set("TMPDIR", "/srv/temporario");
    EXPECT_EQ(log_path(), "/srv/temporario/tintaleaf.log");
  }
}

using LogLine = LogFixture;

TEST_F(LogLine, WritesToStandardErrorAndAppendsToTheLogFile) {
  write_file(log_file(), "linha antiga\n");
  capture_stderr();
  log_line("falha ao abrir a janela: sem tela");
  log_line("registro: " + log_file());
  const std::string expected = "falha ao abrir a janela: sem tela\nregistro: " + log_file() + "\n";
  EXPECT_EQ(stderr_text(), expected);
  EXPECT_EQ(log_text(), "linha antiga\n" + expected);
}

TEST_F(LogLine, KeepsLineFeedsInsideAMessageAndAddsNoPrefix) {
  log_line("primeira\nsegunda");
  log_line("");
  EXPECT_EQ(log_text(), "primeira\nsegunda\n\n");
}

TEST_F(LogLine, CreatesTheFileReadableByItsOwnerAloneWhateverTheUmask) {
  // The log sits in a shared temporary directory and may hold paths and
  // document names: another user must not read it, even under a permissive
  // umask.
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    ::unlink(log_file().c_str());
    const mode_t old_mask = ::umask(mask);
    log_line("a");
    ::umask(old_mask);
    struct stat info {};
    ASSERT_EQ(::stat(log_file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "umask " << std::oct << mask;
  }
}

TEST_F(LogLine, WithAnEmptyTmpdirWritesIntoTheWorkingDirectory) {
  const ScopedEnv empty("TMPDIR", "");
  const std::string old_dir = std::filesystem::current_path();
  ASSERT_EQ(::chdir(dir().c_str()), 0);
  log_line("aqui");
  ASSERT_EQ(::chdir(old_dir.c_str()), 0);
  EXPECT_EQ(log_text(), "aqui\n");
}

// Whatever stands in the way of the log file, the message still reaches
// standard error and the program carries on.
TEST_F(LogLine, WhenTheLogFileCannotBeWrittenStillReachesStandardError) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"missing TMPDIR", [this] { ::setenv("TMPDIR", path("nao-existe").c_str(), 1); }},
      {"directory at the log path", [this] { ASSERT_EQ(::mkdir(log_file().c_str(), 0700), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    capture_stderr();
    log_line("ainda aqui");
    EXPECT_EQ(stderr_text(), "ainda aqui\n");
    ::setenv("TMPDIR", dir().c_str(), 1);
  }
}

TEST_F(LogLine, LeavesAReadOnlyLogFileAlone) {
  write_file(log_file(), "antiga\n");
  ASSERT_EQ(::chmod(log_file().c_str(), 0444), 0);
  capture_stderr();
  log_line("nova");
  EXPECT_EQ(stderr_text(), "nova\n");
  // The superuser may write to any file, so only others see it unchanged.
  if (::geteuid() != 0) {
    EXPECT_EQ(log_text(), "antiga\n");
  }
}

// In a shared temporary directory another user can plant a link at the log
// path; following it would append to whatever file it names.
TEST_F(LogLine, DoesNotFollowASymbolicLinkAtTheLogPath) {
  write_file(path("alvo"), "intocado\n");
  ASSERT_EQ(::symlink(path("alvo").c_str(), log_file().c_str()), 0);
  capture_stderr();
  log_line("mensagem");
  EXPECT_EQ(stderr_text(), "mensagem\n");
  EXPECT_EQ(read_file(path("alvo")), "intocado\n");
}

// Opening a FIFO for writing would wait for a reader that never comes.
TEST_F(LogLine, DoesNotWaitOnAFifoAtTheLogPath) {
  ASSERT_EQ(::mkfifo(log_file().c_str(), 0600), 0);
  capture_stderr();
  log_line("mensagem");
  EXPECT_EQ(stderr_text(), "mensagem\n");
}

TEST_F(LogLine, WithStandardErrorClosedStillWritesTheLogFile) {
  const int saved = ::dup(STDERR_FILENO);
  ::close(STDERR_FILENO);
  log_line("sem stderr");
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  EXPECT_EQ(log_text(), "sem stderr\n");
}

}  // namespace
}  // namespace tl::test
