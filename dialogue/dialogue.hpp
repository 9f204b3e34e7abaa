// The demonstration: one fixed dialogue that reads four numbers and shows
// them, and a product, with and without thousands separators.
#pragma once

#include <ostream>

#include "dialogue/number_reader.hpp"

namespace dialogue {

// The two console services the dialogue needs, so that it runs as well on a
// real terminal as over plain streams.
struct Console {
  // Blanks the screen and puts the cursor at its top-left corner.
  void (*clrscr)(std::ostream& out);
  // Waits for one keystroke, not echoed; returns its first byte or
  // LookaheadInput::kEnd.
  int (*getch)(LookaheadInput& in);
};

// Nothing to clear; a keystroke is the next input character.
Console StreamConsole();

// Runs the dialogue once, from the first prompt to the final keystroke.
// Returns false as soon as writing to `out` fails, leaving the rest undone.
bool RunDialogue(LookaheadInput& in, std::ostream& out, const Console& console);

}  // namespace dialogue
