// The console services on a POSIX terminal. Everything that depends on the
// platform's console lives behind these two functions.
#pragma once

#include <ostream>
#include <streambuf>

#include "dialogue/number_reader.hpp"

namespace dialogue {

// Standard input, read with no exceptions: a read error, or no standard input
// at all, is the end of the input. While it waits for input it also watches
// standard output, and ends the input as soon as the reader of a pipe there
// has gone, so that the next write ends the program at once.
std::streambuf& StandardInput();

// When standard output is a terminal that can clear (TERM set, and neither
// `dumb` nor `emacs`), blanks it and homes the cursor; writes nothing
// otherwise, so a redirected transcript holds no escape bytes.
void clrscr(std::ostream& out);

// When standard input is a terminal, waits for one keystroke without echo or
// Enter and takes all of it (an arrow key's whole escape sequence, a UTF-8
// character's every byte), with the terminal's modes restored on every way
// out, signals included, and while a stop from outside lasts. Otherwise takes
// one character of `in`, returning at once at the end of the input.
int getch(LookaheadInput& in);

}  // namespace dialogue
