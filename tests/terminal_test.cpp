// The program on a real pseudo-terminal, as a person at a console meets it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Far beyond any wait on a loaded machine: only a hang reaches it.
constexpr auto kHangLimit = 60s;

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool IsRaw(const termios& modes) {
  return (modes.c_lflag & (ECHO | ICANON)) == 0;
}

// Until `size` bytes have come or the pipe has closed, within `deadline`.
bool ReadFully(int fd, void* data, std::size_t size,
               std::chrono::steady_clock::time_point deadline) {
  auto* bytes = static_cast<char*>(data);
  std::size_t got = 0;
  while (got < size && std::chrono::steady_clock::now() < deadline) {
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, 10) <= 0) continue;
    const ssize_t n = read(fd, bytes + got, size - got);
    if (n == 0) break;
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  return got == size;
}

void WriteFully(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// grouping-demo as the foreground job of its own terminal, started by a
// small stand-in for a shell that leads the terminal's session: job control
// stops work only for a process group with a parent in its session. The
// test keeps the terminal's other side open, so its modes can be read at any
// time, before, during and after the run. The program sees `term` as TERM,
// or no TERM at all when it is null.
class DemoOnTerminal {
 public:
  explicit DemoOnTerminal(const char* term = "xterm-256color") : term_(term) {
    int report[2];
    if (openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0 ||
        tcgetattr(terminal_, &modes_before_) != 0 ||
        pipe2(report, O_CLOEXEC) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    shell_ = fork();
    if (shell_ < 0) throw std::runtime_error("fork");
    if (shell_ == 0) RunShell(report[1]);
    close(report[1]);
    report_ = report[0];
    if (!ReadFully(report_, &pid_, sizeof pid_,
                   std::chrono::steady_clock::now() + kHangLimit)) {
      kill(shell_, SIGKILL);
      waitpid(shell_, nullptr, 0);
      close(report_);
      close(master_);
      close(terminal_);
      throw std::runtime_error("the program did not start");
    }
  }

  ~DemoOnTerminal() {
    if (!exited_) {
      kill(pid_, SIGKILL);
      waitpid(shell_, nullptr, 0);
    }
    close(report_);
    close(master_);
    close(terminal_);
  }

  // Everything the screen has received once `text` has appeared.
  std::string ReadUntil(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (screen_.find(text) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      ReadAvailable(100);
    }
    EXPECT_NE(screen_.find(text), std::string::npos) << "never shown: " << text;
    return screen_;
  }

  void ReadAvailable(int timeout_ms) {
    pollfd ready = {master_, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) <= 0) return;
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) screen_.append(buffer, static_cast<std::size_t>(got));
  }

  void Type(const std::string& keys) {
    EXPECT_EQ(write(master_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  void Signal(int signal_number) { kill(pid_, signal_number); }

  bool ModesAsBefore() { return SameModes(ModesNow(), modes_before_); }

  const std::string& screen() const { return screen_; }

  // True once the program has put the terminal in raw mode (no echo, no
  // line editing) to wait for its key; false if it ends first.
  bool WaitsForKey() {
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (std::chrono::steady_clock::now() < deadline && !Ended()) {
      if (IsRaw(ModesNow())) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  // True once the program is stopped, as `ps` shows it (state T); false if
  // it ends first.
  bool IsStopped() {
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (std::chrono::steady_clock::now() < deadline && !Ended()) {
      if (State() == 'T') return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  // The program's wait status, or -1 when it has not ended in time.
  int WaitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (std::chrono::steady_clock::now() < deadline) {
      ReadAvailable(10);
      if (!Ended()) continue;
      int status = 0;
      if (!ReadFully(report_, &status, sizeof status, deadline)) break;
      waitpid(shell_, nullptr, 0);
      exited_ = true;
      return status;
    }
    return -1;
  }

  termios ModesNow() {
    termios now = {};
    tcgetattr(terminal_, &now);
    return now;
  }

  // Bytes typed that no program has read yet: the shell would get them.
  int UnreadInput() {
    int pending = 0;
    ioctl(terminal_, FIONREAD, &pending);
    return pending;
  }

  // Types the four entries of the sample run and waits for the last line.
  void AnswerAllPrompts() {
    ReadUntil("Enter an integer: ");
    Type("1234567\r");
    ReadUntil("number: ");
    Type("12345.678\r");
    ReadUntil("good demo!\r\nEnter an integer: ");
    Type("12345\r");
    ReadUntil("Enter another integer: ");
    Type("23456\r");
    ReadUntil("289,564,320\r\n");
  }

 private:
  // The child: leads the terminal's session, starts the program as its
  // foreground job and reports the program's pid, then its wait status.
  [[noreturn]] void RunShell(int report) {
    setsid();
    ioctl(terminal_, TIOCSCTTY, 0);
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);  // a job in the background may take over
      tcsetpgrp(terminal_, getpid());
      signal(SIGTTOU, SIG_DFL);
      dup2(terminal_, STDIN_FILENO);
      dup2(terminal_, STDOUT_FILENO);
      dup2(terminal_, STDERR_FILENO);
      close(master_);
      close(terminal_);
      if (term_ != nullptr) {
        setenv("TERM", term_, 1);
      } else {
        unsetenv("TERM");
      }
      execl(GROUPING_DEMO, GROUPING_DEMO, static_cast<char*>(nullptr));
      _exit(127);
    }
    WriteFully(report, &program, sizeof program);
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    WriteFully(report, &status, sizeof status);
    _exit(0);
  }

  // True once the shell has reported the program's end.
  bool Ended() const {
    pollfd reported = {report_, POLLIN, 0};
    return poll(&reported, 1, 0) == 1;
  }

  // The program's state letter in /proc, or 0 when it cannot be read.
  char State() const {
    char stat[512];
    const std::string path = "/proc/" + std::to_string(pid_) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    const ssize_t got = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (got <= 0) return 0;
    stat[got] = '\0';
    const char* name_end = std::strrchr(stat, ')');
    return name_end != nullptr && name_end[1] == ' ' ? name_end[2] : 0;
  }

  const char* term_;
  int master_ = -1;
  int terminal_ = -1;
  int report_ = -1;
  pid_t shell_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  termios modes_before_ = {};
  std::string screen_;
};

TEST(Terminal, ClearsEchoesWaitsForOneSilentKeyAndRestoresModes) {
  DemoOnTerminal demo;
  demo.AnswerAllPrompts();
  ASSERT_TRUE(demo.WaitsForKey());
  const std::size_t before_key = demo.screen().size();
  // An arrow key: three bytes, all of which the program must take.
  demo.Type("\x1b[A");
  const int status = demo.WaitForExit();

  const std::string& screen = demo.screen();
  EXPECT_EQ(screen.rfind("\x1b[H\x1b[2J", 0), 0u) << "clear comes first";
  EXPECT_EQ(screen.substr(std::strlen("\x1b[H\x1b[2J")),
            "Enter an integer: 1234567\r\n"
            "d == 1,234,567\r\n"
            "Enter a floating-point number: 12345.678\r\n"
            "f == 12,345.678\r\n"
            "Make them over 10,000 for a good demo!\r\n"
            "Enter an integer: 12345\r\n"
            "Enter another integer: 23456\r\n"
            "Using the OLD way:\r\n"
            "12345 x 23456 == 289564320\r\n"
            "--OR--Using the new, cool way:\r\n"
            "12,345 x 23,456 == 289,564,320\r\n");
  EXPECT_EQ(screen.size(), before_key) << "the key was echoed";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(demo.ModesAsBefore());
  EXPECT_EQ(demo.UnreadInput(), 0) << "part of the key was left for the shell";
}

// The screen is cleared only where TERM names a terminal that can do it;
// elsewhere the dialogue starts at once. The wait for one key is the same on
// every terminal.
TEST(Terminal, ClearsOnlyATerminalThatCan) {
  const struct {
    const char* term;  // or null for no TERM at all
    bool clears;
  } cases[] = {
      {"xterm-256color", true}, {"linux", true},  {"vt100", true},
      {nullptr, false},         {"", false},      {"dumb", false},
      {"emacs", false},
  };
  for (const auto& c : cases) {
    const std::string name = c.term == nullptr ? "no TERM" : c.term;
    DemoOnTerminal demo(c.term);
    const std::string start = c.clears ? "\x1b[H\x1b[2JEnter an integer: "
                                       : "Enter an integer: ";
    EXPECT_EQ(demo.ReadUntil(start), start) << name;
    demo.Type("\x04");
    demo.ReadUntil("cool way:\r\n0 x 0 == 0\r\n");
    ASSERT_TRUE(demo.WaitsForKey()) << name;
    const std::size_t before_key = demo.screen().size();
    demo.Type("q");
    const int status = demo.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << name;
    EXPECT_EQ(demo.screen().size(), before_key) << name << ": the key was echoed";
    EXPECT_EQ(demo.screen().find('\x1b') != std::string::npos, c.clears) << name;
    EXPECT_TRUE(demo.ModesAsBefore()) << name;
  }
}

// However the wait for the key ends, the terminal is left as it was found.
TEST(Terminal, RestoresModesOnEveryWayOutOfTheWaitForAKey) {
  const struct {
    const char* name;
    const char* keys;   // typed, or nothing
    int signal_number;  // sent, or 0
    int exit_code;      // or -1 for death by signal_number
  } cases[] = {
      {"Ctrl-C is the key", "\x03", 0, 0},
      {"a key with Alt", "\x1bx", 0, 0},
      {"an accented letter", "\xc3\xa9", 0, 0},
      {"SIGTERM", nullptr, SIGTERM, -1},
      {"SIGHUP", nullptr, SIGHUP, -1},
      {"SIGINT from kill", nullptr, SIGINT, -1},
      {"SIGQUIT", nullptr, SIGQUIT, -1},
  };
  for (const auto& c : cases) {
    DemoOnTerminal demo;
    demo.AnswerAllPrompts();
    ASSERT_TRUE(demo.WaitsForKey()) << c.name;
    if (c.keys != nullptr) demo.Type(c.keys);
    if (c.signal_number != 0) demo.Signal(c.signal_number);
    const int status = demo.WaitForExit();
    if (c.exit_code >= 0) {
      ASSERT_TRUE(WIFEXITED(status)) << c.name;
      EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << c.name;
      EXPECT_EQ(demo.UnreadInput(), 0) << c.name;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
      EXPECT_EQ(WTERMSIG(status), c.signal_number) << c.name;
    }
    EXPECT_TRUE(demo.ModesAsBefore()) << c.name;
  }
}

// Stopped from outside while it waits for the key, as job control stops it,
// the program leaves the terminal as it found it; continued, it waits for the
// key again in raw mode.
TEST(Terminal, StopsWithModesRestoredAndContinuesInRawMode) {
  DemoOnTerminal demo;
  demo.AnswerAllPrompts();
  ASSERT_TRUE(demo.WaitsForKey());
  demo.Signal(SIGTSTP);
  ASSERT_TRUE(demo.IsStopped());
  EXPECT_TRUE(demo.ModesAsBefore());
  EXPECT_NE(demo.ModesNow().c_lflag & ECHO, 0u);
  EXPECT_NE(demo.ModesNow().c_lflag & ICANON, 0u);

  demo.Signal(SIGCONT);
  ASSERT_TRUE(demo.WaitsForKey());
  const std::size_t before_key = demo.screen().size();
  demo.Type("q");
  const int status = demo.WaitForExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(demo.ModesAsBefore());
  EXPECT_EQ(demo.screen().size(), before_key) << "the key was echoed";
  EXPECT_EQ(demo.UnreadInput(), 0);
}

// At a prompt the terminal is in its usual modes: the end of input (Ctrl-D)
// answers every prompt, and the program still waits for its key.
TEST(Terminal, EndOfInputAtAPromptRunsTheDialogueToItsEnd) {
  DemoOnTerminal demo;
  demo.ReadUntil("Enter an integer: ");
  demo.Type("\x04");
  demo.ReadUntil(
      "0 x 0 == 0\r\n--OR--Using the new, cool way:\r\n0 x 0 == 0\r\n");
  ASSERT_TRUE(demo.WaitsForKey());
  demo.Type("q");
  const int status = demo.WaitForExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(demo.screen().find("d == 0\r\n"), std::string::npos);
  EXPECT_TRUE(demo.ModesAsBefore());
}

}  // namespace
