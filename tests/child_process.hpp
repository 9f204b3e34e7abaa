// Runs the built program as a child, the way a shell would with pipes.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ChildOptions {
  std::vector<std::string> arguments;  // after the program's name
  std::string input;                   // written to the child's standard input
  bool close_stdin = false;  // start with no standard input at all (<&-)
  const char* stdout_path = nullptr;  // a file instead of a pipe (/dev/full)
  bool close_stdout = false;          // start with no standard output (>&-)
};

struct ChildResult {
  std::string out;
  std::string err;
  int exit_code = -1;  // -1 when ended by a signal
  // The highest peak resident memory seen each time the child took input or
  // gave output: never above its true peak, and below it when the child
  // grew between two looks.
  long peak_memory_kb = 0;
};

ChildResult RunChild(const std::string& program, const ChildOptions& options);

}  // namespace testing_support
