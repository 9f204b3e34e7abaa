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

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// grouping-demo as the foreground program of its own terminal. The test
// keeps the terminal's other side open, so its modes can be read at any
// time, before, during and after the run.
class DemoOnTerminal {
 public:
  DemoOnTerminal() {
    if (openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0 ||
        tcgetattr(terminal_, &modes_before_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      setsid();
      ioctl(terminal_, TIOCSCTTY, 0);
      dup2(terminal_, STDIN_FILENO);
      dup2(terminal_, STDOUT_FILENO);
      dup2(terminal_, STDERR_FILENO);
      close(master_);
      close(terminal_);
      execl(GROUPING_DEMO, GROUPING_DEMO, static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  ~DemoOnTerminal() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(terminal_);
  }

  // Everything the screen has received until `text` appears, or all of it
  // after five seconds.
  std::string ReadUntil(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (screen_.find(text) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      ReadAvailable(100);
    }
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

  // True once the program has turned echo off to wait for its key.
  bool WaitsForKey() {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      termios now = {};
      if (tcgetattr(terminal_, &now) == 0 && (now.c_lflag & ECHO) == 0)
        return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  // The wait status, or -1 when it has not ended within five seconds.
  int WaitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        ReadAvailable(50);
        return status;
      }
      ReadAvailable(10);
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
  int master_ = -1;
  int terminal_ = -1;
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
