/*
 * Runs an export in a child process and keeps the window's thread free of it. `start` hands the
 * text to a thread, where `run` spawns the program with three pipes: text in, complaints out,
 * progress out. One poll loop serves all three until the child closes both outputs; the exit
 * status then decides between success and `error_`. `target_` and `error_` are plain members, so
 * the thread sets `finished_` last and `take` reads them only after seeing it and joining.
 */
#include "app/pdf_export_job.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

extern char** environ;

namespace tl {
namespace {

constexpr int kProgressFd = 3;

// `readlink` writes no terminating zero, so the string is built from the returned length. An empty
// result makes `run` fail with ENOENT.
std::string this_program() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Storing -1 makes a second close harmless and tells the poll loop that this pipe has ended.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

// "tintaleaf: “a.pdf”: disco cheio\n" gives "disco cheio"; text without that lead-in comes back
// whole, trimmed at its end.
std::string export_failure_reason(std::string_view said) {
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.remove_suffix(1);
  const std::size_t cut = said.find("”: ");
  if (said.rfind("tintaleaf: ", 0) == 0 && cut != std::string_view::npos)
    return std::string(said.substr(cut + std::strlen("”: ")));
  return std::string(said);
}

// Ending the child closes its pipe ends, which lets the poll loop and then the join finish. A
// thread still joinable at destruction would terminate the program.
PdfExportJob::~PdfExportJob() {
  if (const pid_t pid = child_.load(); pid > 0) ::kill(pid, SIGTERM);
  if (thread_.joinable()) thread_.join();
}

bool PdfExportJob::start(std::string text, std::string folder, std::string target) {
  if (running()) return false;
  // A finished export nobody took still has a joinable thread, and assigning over one terminates
  // the program.
  if (thread_.joinable()) thread_.join();
  started_ = true;
  finished_ = false;
  progress_ = 0;
  target_ = target;
  error_.reset();
  std::string exe = program_ ? *program_ : this_program();
  thread_ = std::thread([this, text = std::move(text), folder = std::move(folder), exe = std::move(exe)]() mutable {
    run(std::move(text), std::move(folder), std::move(exe));
    finished_ = true;
  });
  return true;
}

void PdfExportJob::run(std::string text, std::string folder, std::string program) {
  // A process that ended before taking all the text makes the write fail
  // with EPIPE; the signal is held back on this thread and let go with it.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  int input[2] = {-1, -1}, said[2] = {-1, -1}, report[2] = {-1, -1};
  auto fail = [&](int error_number) {
    error_ = FileError{std::string("o programa de exportação não pôde ser iniciado: ") + std::strerror(error_number)};
  };
  if (program.empty()) return fail(ENOENT);
  // Close-on-exec leaves the child only the copies made at 0, 2 and 3. If it also held `input[1]`,
  // it would never see the end of the text.
  if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(said, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0) {
    const int e = errno;
    for (int* p : {input, said, report}) {
      close_fd(p[0]);
      close_fd(p[1]);
    }
    return fail(e);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, said[1], 2);
  posix_spawn_file_actions_adddup2(&actions, report[1], kProgressFd);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, kProgressFdVariable, std::strlen(kProgressFdVariable)) != 0) env_strings.emplace_back(*e);
  env_strings.push_back(std::string(kProgressFdVariable) + "=" + std::to_string(kProgressFd));
  std::vector<char*> envp;
  // Pointers are taken only once `env_strings` has stopped growing, since growth moves the
  // strings.
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string arg0 = "tintaleaf", arg1 = "--export-pdf", arg2 = "-", arg3 = target_;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // With the child's ends closed here, its exit brings end of file on `said` and `report`.
  close_fd(input[0]);
  close_fd(said[1]);
  close_fd(report[1]);
  // `posix_spawn` returns the error number itself rather than setting errno.
  if (spawned != 0) {
    close_fd(input[1]);
    close_fd(said[0]);
    close_fd(report[0]);
    return fail(spawned);
  }
  child_ = pid;

  // The text in, then what the process says, until it has said all.
  std::size_t written = 0;
  std::string err, progress_line;
  ::fcntl(input[1], F_SETFL, O_NONBLOCK);
  while (said[0] >= 0 || report[0] >= 0) {
    std::vector<pollfd> fds;
    if (input[1] >= 0) fds.push_back({input[1], POLLOUT, 0});
    if (said[0] >= 0) fds.push_back({said[0], POLLIN, 0});
    if (report[0] >= 0) fds.push_back({report[0], POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (const pollfd& p : fds) {
      if (!p.revents) continue;
      if (p.fd == input[1]) {
        const ssize_t n = ::write(input[1], text.data() + written, text.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        // Closing the pipe is how the child learns the text is complete. An empty text gets here
        // at once: zero bytes written equals its size.
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == text.size()) {
          close_fd(input[1]);
          std::string().swap(text);  // the window's copy of a long text goes as soon as it is handed over
        }
        continue;
      }
      char buffer[4096];
      const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (p.fd == said[0]) close_fd(said[0]);
        else close_fd(report[0]);
        continue;
      }
      if (p.fd == said[0]) {
        // Past 64 KiB the output is still read but dropped, so the child never blocks on a full
        // pipe.
        if (err.size() < 64 * 1024) err.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      progress_line.append(buffer, static_cast<std::size_t>(n));
      std::size_t end;
      // A read may end mid-line, so the remainder waits for the next one. "3 12" sets the progress
      // to 0.25.
      while ((end = progress_line.find('\n')) != std::string::npos) {
        unsigned long long done = 0, total = 0;
        if (std::sscanf(progress_line.c_str(), "%llu %llu", &done, &total) == 2 && total > 0)
          progress_ = static_cast<double>(done) / static_cast<double>(total);
        progress_line.erase(0, end + 1);
      }
    }
  }
  // Still open if the child closed its outputs before taking all the text.
  close_fd(input[1]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Once reaped, the number may go to another process, so the destructor must no longer find it.
  child_ = 0;
  // Only exit status 0 counts as written; death by a signal is reported as a failure too.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  std::string reason = export_failure_reason(err);
  if (reason.empty()) reason = "o programa de exportação terminou sem escrever o arquivo";
  error_ = FileError{reason};
}

std::optional<PdfExportJob::Outcome> PdfExportJob::take() {
  if (!started_ || !finished_) return std::nullopt;
  if (thread_.joinable()) thread_.join();
  // Clearing this makes a second call return nothing until another `start`.
  started_ = false;
  return Outcome{target_, error_};
}

void PdfExportJob::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tl
