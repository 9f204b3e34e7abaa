// The built program, run as a shell runs it with piped input.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
