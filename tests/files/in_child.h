#pragma once
// Runs a piece of a test in a forked child, for what must not touch the test
// program itself: a lowered resource limit, a signal disposition, an
// allocation meant to fail.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace tl::test {

// The text `body` returns in the child, or a description of how the child
// ended without returning one (killed by a signal, say, or by an exception).
inline std::string in_child(const std::function<std::string()>& body) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "pipe failed";
  pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    ::close(pipe_ends[0]);
    // Nothing may leave the child but its answer: an exception caught by the
    // test framework would go on running the remaining tests in the child.
    std::string answer;
    try {
      answer = body();
    } catch (...) {
      answer = "child threw an exception";
    }
    std::size_t done = 0;
    while (done < answer.size()) {
      ssize_t put = ::write(pipe_ends[1], answer.data() + done, answer.size() - done);
      if (put <= 0) ::_exit(1);
      done += static_cast<std::size_t>(put);
    }
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return "child killed by signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return answer;
}

}  // namespace tl::test
