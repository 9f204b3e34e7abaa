// The whole dialogue over arbitrary input bytes, in-process: it must run to
// its end with every line of its frame in place, whatever it reads.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "dialogue/dialogue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::istringstream input(
      std::string(reinterpret_cast<const char*>(data), size));
  dialogue::LookaheadInput in(*input.rdbuf());
  std::ostringstream output;
  const bool finished =
      dialogue::RunDialogue(in, output, dialogue::StreamConsole());
  const std::string text = output.str();
  if (!finished || text.rfind("Enter an integer: d == ", 0) != 0 ||
      text.find("\n--OR--Using the new, cool way:\n") == std::string::npos ||
      text.back() != '\n') {
    std::fprintf(stderr, "dialogue broke its frame:\n%s\n", text.c_str());
    std::abort();
  }
  return 0;
}
