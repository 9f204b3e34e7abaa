/*
 * Feeds texts to ReadUnsigned32, ReadSigned16 and ReadDouble through a LookaheadInput over a
 * string stream's buffer, and checks three things: whether a number was read, the value stored,
 * and the characters left for the next read. The tables of short cases go through ExpectReads;
 * NaNs and very long inputs have loops of their own. Rest empties the input, so it comes after the
 * read. Numbers out of range still count as read, with a limit of the range, an infinity or a zero
 * stored.
 */
#include "dialogue/number_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

namespace {

using dialogue::LookaheadInput;

std::string Rest(LookaheadInput& in) {
  std::string rest;
  for (int c = in.Take(); c != LookaheadInput::kEnd; c = in.Take()) {
    rest.push_back(static_cast<char>(c));
  }
  return rest;
}

template <typename Value>
struct ReadCase {
  std::string input;
  bool read;
  Value value;  // what is stored when `read`
  std::string rest;
};

// Runs `read` over each case, starting from a marker value that a failed
// read must leave alone.
template <typename Value, typename Reader>
void ExpectReads(const std::vector<ReadCase<Value>>& cases, Reader read,
                 Value marker) {
  for (const auto& c : cases) {
    std::istringstream stream(c.input);
    LookaheadInput in(*stream.rdbuf());
    Value value = marker;
    EXPECT_EQ(read(in, value), c.read) << '"' << c.input << '"';
    // No case expects 77, the marker the callers pass, so a read that returns true without storing
    // anything fails here too.
    EXPECT_EQ(value, c.read ? c.value : marker) << '"' << c.input << '"';
    EXPECT_EQ(Rest(in), c.rest) << '"' << c.input << '"';
  }
}

TEST(ReadUnsigned32, ReadsAsStrtoulDoes) {
  const std::uint32_t max = 4294967295;
  // A minus sign wraps modulo 2^32: -5 gives 4294967296 - 5 = 4294967291. A magnitude above the
  // maximum gives the maximum whatever the sign, and its remaining digits are still taken. A sign
  // without a digit right after it stays in the input.
  ExpectReads<std::uint32_t>(
      {
          {"  42rest", true, 42, "rest"},
          {"\n\t\v\f\r 7\n", true, 7, "\n"},
          {"+12", true, 12, ""},
          {"-5", true, 4294967291, ""},
          {"-4294967295", true, 1, ""},
          {"0000000000000000000000001", true, 1, ""},
          {"12.5", true, 12, ".5"},
          {"4294967295", true, max, ""},
          {"4294967296", true, max, ""},
          {"99999999999999999999999999 x", true, max, " x"},
          {"-4294967296", true, max, ""},
          // Not a number: only the white space is taken.
          {"  abc", false, 0, "abc"},
          {"-x", false, 0, "-x"},
          {"+ 5", false, 0, "+ 5"},
          {"", false, 0, ""},
          {" \n ", false, 0, ""},
      },
      dialogue::ReadUnsigned32, std::uint32_t{77});
}

TEST(ReadSigned16, SaturatesAtTheEndsOfItsRange) {
  // Both ends saturate, so 70000 gives 32767 and not its low 16 bits, 4464, and the digits are
  // taken to the last one.
  ExpectReads<std::int16_t>(
      {
          {"-5", true, -5, ""},
          {"+0", true, 0, ""},
          {"32767", true, 32767, ""},
          {"32768", true, 32767, ""},
          {"70000 1", true, 32767, " 1"},
          {"-32768", true, -32768, ""},
          {"-32769", true, -32768, ""},
          {"-99999999999999999999999", true, -32768, ""},
          {"x1", false, 0, "x1"},
      },
      dialogue::ReadSigned16, std::int16_t{77});
}

TEST(ReadDouble, ReadsDecimalAndHexadecimalForms) {
  const double inf = std::numeric_limits<double>::infinity();
  // Several cases need more than one character of lookahead: in "1e+x" the `e` and the `+` are
  // both left once no digit follows, and "INFINIT" falls back to "INF". 9007199254740993 is 2^53 +
  // 1, midway between two doubles, and goes to the even one.
  ExpectReads<double>(
      {
          {"12345.678", true, 12345.678, ""},
          {" -1234.5\n", true, -1234.5, "\n"},
          {"+.5", true, 0.5, ""},
          {"5.", true, 5.0, ""},
          {"2E-2", true, 0.02, ""},
          {"1e3x", true, 1000.0, "x"},
          // An exponent marker without digits is left for the next read.
          {"1e", true, 1.0, "e"},
          {"1e+x", true, 1.0, "e+x"},
          {"0x1p4", true, 16.0, ""},
          {"0X1.8P1", true, 3.0, ""},
          {"-0x.8", true, -0.5, ""},
          {"0x1p", true, 1.0, "p"},
          {"0xg", true, 0.0, "xg"},
          {"inf", true, inf, ""},
          {"-Infinity!", true, -inf, "!"},
          {"INFINIT", true, inf, "INIT"},
          {"1e999", true, inf, ""},
          {"-1e999", true, -inf, ""},
          {"1e-400", true, 0.0, ""},
          {"4.9e-324", true, 4.9e-324, ""},
          {"9007199254740993", true, 9007199254740992.0, ""},
          // Not a number.
          {".", false, 0, "."},
          {"-.e1", false, 0, "-.e1"},
          {"in", false, 0, "in"},
          {"e5", false, 0, "e5"},
      },
      dialogue::ReadDouble, 77.0);
}

TEST(ReadDouble, ReadsNotANumberWithOrWithoutItsPayload) {
  const struct {
    const char* input;
    bool negative;
    const char* rest;
  } cases[] = {
      {"nan", false, ""},
      {"-NaN", true, ""},
      {"nan(123_abc)x", false, "x"},
      {"nan(12", false, "(12"},
      {"nan(1 2)", false, "(1 2)"},
  };
  // NaN compares unequal to itself, so isnan and signbit stand in for ==. The bracket is taken
  // when it closes after letters, digits and underscores; in the cases that break this it stays
  // whole, `(` included.
  for (const auto& c : cases) {
    std::istringstream stream(c.input);
    LookaheadInput in(*stream.rdbuf());
    double value = 0;
    ASSERT_TRUE(dialogue::ReadDouble(in, value)) << c.input;
    EXPECT_TRUE(std::isnan(value)) << c.input;
    EXPECT_EQ(std::signbit(value), c.negative) << c.input;
    EXPECT_EQ(Rest(in), c.rest) << c.input;
  }
}

TEST(ReadDouble, RoundsLongMantissasCorrectlyWithoutKeepingThemWhole) {
  // In the last case 3000 hexadecimal zeros are worth 4 bits each, which p-12000 cancels to 1.
  const struct {
    std::string input;
    double value;
  } cases[] = {
      // 2^53 + 1 is a tie, which goes to even; any later non-zero digit,
      // however far out, breaks it upwards.
      {"9007199254740993." + std::string(5000, '0'), 9007199254740992.0},
      {"9007199254740993." + std::string(5000, '0') + "1", 9007199254740994.0},
      {"1" + std::string(300, '0'), 1e300},
      {"1" + std::string(400, '0'), std::numeric_limits<double>::infinity()},
      {"0." + std::string(5000, '0') + "1", 0.0},
      {std::string(5000, '0') + "1.5", 1.5},
      {"0x1" + std::string(3000, '0') + "p-12000", 1.0},
  };
  for (const auto& c : cases) {
    std::istringstream stream(c.input + " next");
    LookaheadInput in(*stream.rdbuf());
    double value = 0;
    ASSERT_TRUE(dialogue::ReadDouble(in, value)) << c.input.substr(0, 40);
    EXPECT_EQ(value, c.value) << c.input.substr(0, 40);
    EXPECT_EQ(Rest(in), " next");
  }
}

// The scale of many digits and a long exponent offset each other; the C
// library's strtod, given the same text whole, is the reference.
TEST(ReadDouble, ReadsLongDigitsWithLongExponentsAsStrtodDoes) {
  // The zeros and the exponent cancel: "0.", 99998 zeros and a 1 is 10^-99999, and e100005 brings
  // it to 10^6. Neither part may be clamped to a double's range before the two are added. In the
  // tie, 0x100000000000008 has 14 digits after the 1, so with the scale taken out it is 1 + 2^-53,
  // midway between 1 and 1 + 2^-52, and the final 1 pushes it up.
  const std::string zeros(99998, '0');
  const std::string many_zeros(300000, '0');
  const struct {
    std::string input;
    double value;
  } cases[] = {
      {"0." + zeros + "1e100005", 1e6},
      {"1" + zeros + "e-100003", 1e-5},
      {"0." + many_zeros + "15e300001", 1.5},
      {"25" + many_zeros + "e-300002", 0.25},
      {"0." + zeros + "1e99999999999999999999999", HUGE_VAL},
      {"1" + zeros + "e-99999999999999999999999", 0.0},
      {"0x0." + many_zeros + "1p1200004", 1.0},
      {"0x1" + many_zeros + "p-1199997", 8.0},
      // A tie but for a last digit far out, which rounds it up.
      {"0x100000000000008" + many_zeros + "1p-1200060", 1 + 0x1p-52},
      {"0x0." + zeros + "1p99999999999999999999999", HUGE_VAL},
  };
  for (const auto& c : cases) {
    std::istringstream stream(c.input + " next");
    LookaheadInput in(*stream.rdbuf());
    double value = 0;
    ASSERT_TRUE(dialogue::ReadDouble(in, value)) << c.input.substr(0, 40);
    EXPECT_EQ(value, std::strtod(c.input.c_str(), nullptr))
        << c.input.substr(0, 40);
    EXPECT_EQ(value, c.value) << c.input.substr(0, 40);
    EXPECT_EQ(Rest(in), " next");
  }
}

}  // namespace
