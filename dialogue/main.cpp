#include <cerrno>
#include <cstring>
#include <iostream>

#include "dialogue/dialogue.hpp"
#include "dialogue/terminal.hpp"

int main() {
  // The dialogue flushes where it must; nothing else here uses C stdio.
  std::ios::sync_with_stdio(false);
  dialogue::LookaheadInput input(dialogue::StandardInput());
  const dialogue::Console console{dialogue::clrscr, dialogue::getch};
  errno = 0;
  if (!dialogue::RunDialogue(input, std::cout, console)) {
    const int error = errno;
    std::cerr << "grouping-demo: cannot write to standard output";
    if (error != 0) std::cerr << ": " << std::strerror(error);
    std::cerr << '\n';
    return 1;
  }
  return 0;
}
