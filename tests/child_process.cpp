/*
 * Runs a program with pipes on its standard streams, feeds it input while collecting what it
 * prints, and returns its output, exit code and peak memory. RunChild forks, waits on a fourth
 * pipe until exec has happened, then serves all three streams from one poll loop and reaps the
 * child once both outputs have closed. Input and output share the loop because a child blocked on
 * a full output pipe stops reading its input. SIGPIPE is ignored for the whole process meanwhile,
 * so runs must not overlap in several threads.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace testing_support {
namespace {

// Far beyond the longest run, 50 MB through a pipe under a sanitizer on a
// loaded machine: only a hang reaches it.
constexpr auto kHangLimit = std::chrono::minutes(2);

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// The child's peak resident memory so far, from its own address space (the
// rusage of wait4 would also count the test's memory, inherited by fork); 0
// once it has exited.
long PeakMemoryKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // std::stol skips the blanks before the number and stops at the unit behind it.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

}  // namespace

ChildResult RunChild(const std::string& program, const ChildOptions& options) {
  // exec_pipe closes when exec succeeds: from then on the child's memory is
  // its own.
  int in_pipe[2], out_pipe[2], err_pipe[2], exec_pipe[2];
  // Close-on-exec drops the child's spare pipe ends, while the copies that dup2 makes stay open.
  // Otherwise the child would hold the write end of its own input and never see it end.
  Check(pipe2(in_pipe, O_CLOEXEC) == 0 && pipe2(out_pipe, O_CLOEXEC) == 0 &&
            pipe2(err_pipe, O_CLOEXEC) == 0 && pipe2(exec_pipe, O_CLOEXEC) == 0,
        "pipe");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : options.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const pid_t pid = fork();
  Check(pid >= 0, "fork");
  if (pid == 0) {
    if (options.close_stdin) {
      close(STDIN_FILENO);
    } else {
      dup2(in_pipe[0], STDIN_FILENO);
    }
    if (options.close_stdout) {
      close(STDOUT_FILENO);
    } else if (options.stdout_path != nullptr) {
      const int fd = open(options.stdout_path, O_WRONLY);
      if (fd < 0) _exit(127);
      dup2(fd, STDOUT_FILENO);
    } else {
      dup2(out_pipe[1], STDOUT_FILENO);
    }
    dup2(err_pipe[1], STDERR_FILENO);
    // An ignored signal stays ignored across exec, so the default is restored for the program.
    signal(SIGPIPE, SIG_DFL);
    execv(program.c_str(), argv.data());
    // _exit skips the exit handlers and the buffered output that fork copied from the parent.
    _exit(127);
  }
  // While the parent held these write ends, its reads would never report an end.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  close(exec_pipe[1]);
  char ignored;
  while (read(exec_pipe[0], &ignored, 1) < 0 && errno == EINTR) {
  }
  close(exec_pipe[0]);
  // A blocking write of a large input could stall the parent while the child waits for its output
  // to be read.
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

  // The parent must not die when the child stops reading early.
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);

  ChildResult result;
  std::size_t written = 0;
  int input_fd = in_pipe[1];
  if (options.input.empty() || options.close_stdin) {
    close(input_fd);
    input_fd = -1;
  }
  int open_outputs = 2;
  pollfd fds[3] = {{out_pipe[0], POLLIN, 0},
                   {err_pipe[0], POLLIN, 0},
                   {input_fd, POLLOUT, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  char buffer[65536];
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  while (open_outputs > 0) {
    result.peak_memory_kb = std::max(result.peak_memory_kb, PeakMemoryKb(pid));
    fds[2].fd = input_fd;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A negative timeout would make poll wait forever, so an expired deadline counts as 0.
    const int ready =
        poll(fds, 3,
             static_cast<int>(
                 std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (ready == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      for (const pollfd& fd : fds) {
        if (fd.fd >= 0) close(fd.fd);
      }
      sigaction(SIGPIPE, &previous, nullptr);
      Check(false, "the child has hung");
    }
    if (ready < 0) {
      Check(errno == EINTR, "poll");
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_outputs;
      }
    }
    if (input_fd >= 0 && fds[2].revents != 0) {
      const ssize_t put = write(input_fd, options.input.data() + written,
                                options.input.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      // A child that has stopped reading gives EPIPE here; that ends the input but not the run.
      if ((put < 0 && errno != EAGAIN && errno != EINTR) ||
          written == options.input.size()) {
        close(input_fd);
        input_fd = -1;
      }
    }
  }
  if (input_fd >= 0) close(input_fd);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) Check(errno == EINTR, "waitpid");
  sigaction(SIGPIPE, &previous, nullptr);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

}  // namespace testing_support
