// The built program, run as a shell runs it with piped input.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "child_process.hpp"

namespace {

using testing_support::ChildOptions;
using testing_support::RunChild;

// The whole standard output of a run; piped entries are not echoed.
std::string Transcript(const std::string& d, const std::string& f,
                       const std::string& plain, const std::string& grouped) {
  return "Enter an integer: d == " + d +
         "\nEnter a floating-point number: f == " + f +
         "\nMake them over 10,000 for a good demo!\n"
         "Enter an integer: Enter another integer: Using the OLD way:\n" +
         plain + "\n--OR--Using the new, cool way:\n" + grouped + "\n";
}

TEST(Demo, RunsTheWholeDialogueOverPipedInput) {
  const struct {
    const char* name;
    std::string input;
    std::string output;
  } cases[] = {
      {"sample run", "1234567\n12345.678\n12345\n23456\n",
       Transcript("1,234,567", "12,345.678", "12345 x 23456 == 289564320",
                  "12,345 x 23,456 == 289,564,320")},
      {"small numbers on one line", "7 2.5 3 4\n",
       Transcript("7", "2.500", "3 x 4 == 12", "3 x 4 == 12")},
      {"negatives", "-5\n-1234.5\n-5\n3\n",
       Transcript("4,294,967,291", "-1,234.500", "-5 x 3 == -15",
                  "-5 x 3 == -15")},
      {"negative product", "1 1 -12345 23456",
       Transcript("1", "1.000", "-12345 x 23456 == -289564320",
                  "-12,345 x 23,456 == -289,564,320")},
      {"letters", "abc\n",
       Transcript("0", "0.000", "0 x 0 == 0", "0 x 0 == 0")},
      {"letters after a number", "12 x\n",
       Transcript("12", "0.000", "0 x 0 == 0", "0 x 0 == 0")},
      {"empty input", "", Transcript("0", "0.000", "0 x 0 == 0", "0 x 0 == 0")},
      {"out of range", "99999999999 1e999 40000 -40000\n",
       Transcript("4,294,967,295", "  inf", "32767 x -32768 == -1073709056",
                  "32,767 x -32,768 == -1,073,709,056")},
      {"not a number", "0 -nan 1 1",
       Transcript("0", " -nan", "1 x 1 == 1", "1 x 1 == 1")},
  };
  for (const auto& c : cases) {
    ChildOptions options;
    options.input = c.input;
    const auto result = RunChild(GROUPING_DEMO, options);
    EXPECT_EQ(result.out, c.output) << c.name;
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(result.exit_code, 0) << c.name;
  }
}

TEST(Demo, IgnoresArguments) {
  ChildOptions options;
  options.input = "1 2 3 4";
  const auto plain = RunChild(GROUPING_DEMO, options);
  options.arguments = {"--help", "-x", "extra"};
  const auto with_arguments = RunChild(GROUPING_DEMO, options);
  EXPECT_EQ(with_arguments.out, plain.out);
  EXPECT_EQ(with_arguments.exit_code, 0);
}

// Entries far longer than any buffer, and bytes no keyboard sends. Each run
// must end normally with the usual transcript, and memory must not grow with
// the length of an entry: none is ever held whole. A run takes a few MB (twice
// as much under AddressSanitizer), one that held a 50 MB entry would take
// more than 50 MB, and the sampled peak can only come out below the true one:
// a fixed ceiling between the two cannot be crossed by chance.
TEST(Demo, SurvivesHostileInputInBoundedMemory) {
  constexpr long kMemoryCeilingKb = 16 * 1024;
  const std::string digits(50 * 1000 * 1000, '9');
  const std::string letters(50 * 1000 * 1000, 'x');
  const struct {
    const char* name;
    std::string input;
    std::string output;
  } cases[] = {
      {"50 MB of digits for the first integer", digits + "\n2.5 3 4\n",
       Transcript("4,294,967,295", "2.500", "3 x 4 == 12", "3 x 4 == 12")},
      {"50 MB of digits for the decimal", "1\n" + digits + "\n3 4\n",
       Transcript("1", "  inf", "3 x 4 == 12", "3 x 4 == 12")},
      {"50 MB of digits after a point", "1\n0." + digits + "\n3 4\n",
       Transcript("1", "1.000", "3 x 4 == 12", "3 x 4 == 12")},
      {"50 MB of digits for a factor", "1 2 " + digits + " 4\n",
       Transcript("1", "2.000", "32767 x 4 == 131068",
                  "32,767 x 4 == 131,068")},
      {"50 MB of letters, no line break", letters,
       Transcript("0", "0.000", "0 x 0 == 0", "0 x 0 == 0")},
      {"NUL bytes", std::string("\0\0 5 6 7 8", 10),
       Transcript("0", "0.000", "0 x 0 == 0", "0 x 0 == 0")},
      {"bytes that are not UTF-8", "\xff\xfe\xc3 1 2 3 4",
       Transcript("0", "0.000", "0 x 0 == 0", "0 x 0 == 0")},
      {"a NUL after a number", std::string("5\0 6", 4),
       Transcript("5", "0.000", "0 x 0 == 0", "0 x 0 == 0")},
  };
  for (const auto& c : cases) {
    ChildOptions options;
    options.input = c.input;
    const auto result = RunChild(GROUPING_DEMO, options);
    EXPECT_EQ(result.out, c.output) << c.name;
    EXPECT_EQ(result.exit_code, 0) << c.name;
    EXPECT_LT(result.peak_memory_kb, kMemoryCeilingKb)
        << c.name << ": peak " << result.peak_memory_kb << " kB";
  }
}

TEST(Demo, ClosedStandardInputIsTheEndOfInput) {
  ChildOptions options;
  options.close_stdin = true;
  const auto result = RunChild(GROUPING_DEMO, options);
  EXPECT_EQ(result.out, Transcript("0", "0.000", "0 x 0 == 0", "0 x 0 == 0"));
  EXPECT_EQ(result.exit_code, 0);
}

// A failed write is never reported as success.
TEST(Demo, FailsLoudlyWhenStandardOutputCannotBeWritten) {
  const struct {
    const char* name;
    ChildOptions options;
    const char* reason;
  } cases[] = {
      {"full disk",
       {{}, "1 2 3 4\n", false, "/dev/full", false},
       "No space left on device"},
      {"closed standard output",
       {{}, "1 2 3 4\n", false, nullptr, true},
       "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    const auto result = RunChild(GROUPING_DEMO, c.options);
    EXPECT_EQ(result.exit_code, 1) << c.name;
    EXPECT_EQ(result.err,
              std::string("grouping-demo: cannot write to standard output: ") +
                  c.reason + "\n")
        << c.name;
  }
}

TEST(Demo, EndsAtOnceWhenItsReaderStopsEvenWhileItWaitsForAnEntry) {
  int input[2], output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
    signal(SIGPIPE, SIG_DFL);
    execl(GROUPING_DEMO, GROUPING_DEMO, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  // Like `head -c 10`: take a little of the first prompt, then go away.
  char taken[10];
  std::size_t got = 0;
  while (got < sizeof taken) {
    const ssize_t n = read(output[0], taken + got, sizeof taken - got);
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0) << "the prompt ended early";
    got += static_cast<std::size_t>(n);
  }
  close(output[0]);

  // Standard input stays open and empty: the program is waiting for its
  // first entry and must notice by itself that nobody reads it any more.
  int status = 0;
  // Far beyond the moment it takes: only a hang reaches it.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(pid, &status, WNOHANG) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  close(input[1]);
  if (waitpid(pid, &status, WNOHANG) == 0) {  // still waiting: a hang
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "still waiting for input after its reader had gone";
  }
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
}

}  // namespace
