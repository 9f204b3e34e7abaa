#include "dialogue/terminal.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace dialogue {
namespace {

// The bytes of one keystroke arrive together; a gap this long ends it.
constexpr int kKeyGapMilliseconds = 50;
constexpr int kMaxSequenceBytes = 32;

// Signals handled while the terminal is in raw mode: SIGTSTP stops the
// program, the others end it. They are sent by kill or a hangup: with ISIG
// off, Ctrl-C and Ctrl-Z are ordinary keys. Each is blocked while another's
// handler runs, so that no stop puts raw mode back between a fatal handler's
// restore and the end.
constexpr int kHandledSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP};

// Read by the signal handlers, which can reach nothing else.
termios g_saved_modes;
termios g_raw_modes;
struct sigaction g_stop_action;

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kHandledSignals) sigaddset(&set, signal_number);
  return set;
}

extern "C" void RestoreModesAndDie(int signal_number) {
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  // The handler was installed with SA_RESETHAND: the raised signal takes its
  // default action as soon as this returns.
  raise(signal_number);
}

// A stop from outside (kill -TSTP, as job control sends it): stops with the
// terminal as it was found, and once continued puts it back in raw mode. The
// interrupted read then goes on waiting for the key.
extern "C" void RestoreModesAndStop(int) {
  const int saved_errno = errno;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // pending until unblocked: SIGTSTP is blocked in here
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stopped here until SIGCONT
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  sigaction(SIGTSTP, &g_stop_action, nullptr);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_modes);
  errno = saved_errno;
}

// Raw mode for the life of the object: no echo, no line editing, no
// signal keys, no flow control; all else as it was.
class RawMode {
 public:
  RawMode() {
    if (tcgetattr(STDIN_FILENO, &g_saved_modes) != 0) return;
    g_raw_modes = g_saved_modes;
    g_raw_modes.c_lflag &=
        ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    g_raw_modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    g_raw_modes.c_cc[VMIN] = 1;
    g_raw_modes.c_cc[VTIME] = 0;
    const SignalsBlocked blocked;
    struct sigaction fatal_action = {};
    fatal_action.sa_handler = RestoreModesAndDie;
    fatal_action.sa_flags = SA_RESETHAND;
    fatal_action.sa_mask = HandledSignals();
    g_stop_action = {};
    g_stop_action.sa_handler = RestoreModesAndStop;
    g_stop_action.sa_flags = SA_RESTART;
    g_stop_action.sa_mask = HandledSignals();
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
      sigaction(kHandledSignals[i], nullptr, &previous_actions_[i]);
      // A signal ignored on purpose (nohup, a shell without job control)
      // stays ignored.
      if (previous_actions_[i].sa_handler != SIG_IGN) {
        sigaction(
            kHandledSignals[i],
            kHandledSignals[i] == SIGTSTP ? &g_stop_action : &fatal_action,
            nullptr);
      }
    }
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_modes) == 0;
    if (!active_) RestoreHandlers();
  }

  ~RawMode() {
    if (!active_) return;
    // A stop that came after the restore would put raw mode back.
    const SignalsBlocked blocked;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
    RestoreHandlers();
  }

  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool active() const { return active_; }

 private:
  // The handled signals wait while the modes and handlers change together.
  class SignalsBlocked {
   public:
    SignalsBlocked() {
      const sigset_t handled = HandledSignals();
      sigprocmask(SIG_BLOCK, &handled, &previous_mask_);
    }
    ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_mask_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

   private:
    sigset_t previous_mask_;
  };

  void RestoreHandlers() {
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
      sigaction(kHandledSignals[i], &previous_actions_[i], nullptr);
    }
  }

  bool active_ = false;
  struct sigaction previous_actions_[std::size(kHandledSignals)] = {};
};

// One byte from the terminal, or -1 at its end or after `timeout_ms`
// (negative: no time limit) without one.
int ReadByte(int timeout_ms) {
  if (timeout_ms >= 0) {
    pollfd ready = {STDIN_FILENO, POLLIN, 0};
    int polled = 0;
    do {
      polled = poll(&ready, 1, timeout_ms);
    } while (polled < 0 && errno == EINTR);
    if (polled <= 0) return -1;
  }
  unsigned char byte = 0;
  ssize_t got = 0;
  do {
    got = read(STDIN_FILENO, &byte, 1);
  } while (got < 0 && errno == EINTR);
  return got == 1 ? byte : -1;
}

void TakeUtf8Continuation(int lead) {
  const int continuation = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  for (int i = 0; i < continuation; ++i) {
    if (ReadByte(kKeyGapMilliseconds) < 0) return;
  }
}

bool IsUtf8Lead(int byte) { return byte >= 0xC2 && byte <= 0xF4; }

// ESC alone, ESC [ parameters final-byte, ESC O letter, or Alt and a key.
void TakeEscapeSequence() {
  const int introducer = ReadByte(kKeyGapMilliseconds);
  if (introducer == '[') {
    for (int i = 0; i < kMaxSequenceBytes; ++i) {
      const int byte = ReadByte(kKeyGapMilliseconds);
      if (byte < 0 || (byte >= 0x40 && byte <= 0x7E)) return;
    }
  } else if (introducer == 'O') {
    ReadByte(kKeyGapMilliseconds);
  } else if (IsUtf8Lead(introducer)) {
    TakeUtf8Continuation(introducer);
  }
}

int ReadKeystroke() {
  const int first = ReadByte(-1);
  if (first == 0x1B) {
    TakeEscapeSequence();
  } else if (IsUtf8Lead(first)) {
    TakeUtf8Continuation(first);
  }
  return first < 0 ? LookaheadInput::kEnd : first;
}

class StandardInputBuffer : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!WaitForInput()) return traits_type::eof();
    ssize_t got = 0;
    do {
      got = read(STDIN_FILENO, buffer_, sizeof buffer_);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  // False when standard output's pipe has lost its reader.
  static bool WaitForInput() {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {STDOUT_FILENO, 0, 0}};
    while (true) {
      const int ready = poll(watched, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return true;  // let read() report it
      if ((watched[1].revents & POLLERR) != 0) return false;
      if (watched[0].revents != 0) return true;
      watched[1].fd = -1;  // hung up or invalid: leave it to the next write
    }
  }

  char buffer_[65536];
};

// The terminals that line editors treat as unable to move the cursor: no
// TERM at all, an empty one, and the dumb consoles of Emacs and some IDEs,
// which would show the escape bytes as text.
bool CanClear(const char* term) {
  if (term == nullptr) return false;
  const std::string_view name = term;
  return !name.empty() && name != "dumb" && name != "emacs";
}

}  // namespace

std::streambuf& StandardInput() {
  static StandardInputBuffer buffer;
  return buffer;
}

void clrscr(std::ostream& out) {
  if (isatty(STDOUT_FILENO) && CanClear(std::getenv("TERM"))) {
    out << "\x1b[H\x1b[2J";
  }
}

int getch(LookaheadInput& in) {
  if (!isatty(STDIN_FILENO)) return in.Take();
  const RawMode raw;
  if (!raw.active()) return in.Take();
  return ReadKeystroke();
}

}  // namespace dialogue
