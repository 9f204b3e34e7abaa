/*
 * Runs a scripted console conversation: it asks for an integer and a floating-point number and
 * echoes them formatted, then multiplies two 16-bit integers and shows the result without and with
 * grouping. Reads go through the lookahead input and text through the stream, while clearing the
 * screen and the final key wait are left to the Console's two functions.
 */
#include "dialogue/dialogue.hpp"

#include <cstdint>
#include <string>

#include "grouping/grouping.hpp"

namespace dialogue {
namespace {

// A negative value is "-" and its magnitude grouped.
std::string GroupedSigned(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  if (value >= 0) return grouping::IntString(bits);
  std::string text(1, '-');
  // Negating as unsigned also works for the smallest value, where -value would overflow:
  // -2147483648 gives 2147483648, and -5 gives 5.
  text += grouping::IntString(0 - bits);
  return text;
}

// Always fits: |-32768 * -32768| is 2^30.
std::int32_t Product(std::int16_t n1, std::int16_t n2) {
  return std::int32_t{n1} * std::int32_t{n2};
}

// Each prompt is on the screen before its read waits.
bool Prompt(std::ostream& out, const char* text) {
  out << text;
  out.flush();
  return !out.fail();
}

void ClearNothing(std::ostream&) {}

int TakeOneCharacter(LookaheadInput& in) { return in.Take(); }

}  // namespace

Console StreamConsole() { return {ClearNothing, TakeOneCharacter}; }

// Returns false as soon as the output has failed, before waiting for input whose prompt couldn't
// be shown.
bool RunDialogue(LookaheadInput& in, std::ostream& out,
                 const Console& console) {
  std::uint32_t d = 0;
  double f = 0.0;
  std::int16_t n1 = 0;
  std::int16_t n2 = 0;
  std::string temp;

  console.clrscr(out);
  if (!Prompt(out, "Enter an integer: ")) return false;
  ReadUnsigned32(in, d);
  temp = grouping::IntString(d);
  out << "d == " << temp << '\n';

  if (!Prompt(out, "Enter a floating-point number: ")) return false;
  ReadDouble(in, f);
  temp = grouping::DoubleString(f, 5, 3);
  out << "f == " << temp << '\n';

  out << "Make them over 10,000 for a good demo!\n";
  if (!Prompt(out, "Enter an integer: ")) return false;
  ReadSigned16(in, n1);
  if (!Prompt(out, "Enter another integer: ")) return false;
  ReadSigned16(in, n2);

  out << "Using the OLD way:\n";
  out << n1 << " x " << n2 << " == " << Product(n1, n2) << '\n';
  out << "--OR--";
  out << "Using the new, cool way:\n";
  temp = GroupedSigned(n1);
  out << temp << " x ";
  temp = GroupedSigned(n2);
  out << temp << " == ";
  temp = GroupedSigned(Product(n1, n2));
  out << temp << '\n';
  out.flush();
  if (out.fail()) return false;

  console.getch(in);
  return true;
}

}  // namespace dialogue
