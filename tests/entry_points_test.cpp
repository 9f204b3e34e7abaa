// Tables of cases run through every entry point, the string and the buffer
// one, against worst-case styles: 4-byte separators and points, Indian
// grouping, no grouping, minimum grouping.
#include <gtest/gtest.h>
#include <locale.h>
#include <clocale>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "grouping/grouping.hpp"
#include "plain_reference.hpp"

namespace {

using grouping::Pattern;
using grouping::Style;
using testing_support::InsertSeparators;
using testing_support::InStyle;
using testing_support::PlainDigits;

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 Uint128;

// The separator takes four bytes and the point three, so a length computed with the wrong one of
// the two does not fit the text.
const Style kFourByteSeparator{"\xf0\x9f\x98\x80", "\xe2\x80\xa4"};
const Style kFourBytesIndian{"\xf0\x9f\x98\x80", "\xf0\x9f\x99\x82",
                             Pattern::kIndian};
// Grouping starts once two digits stand in front of the last three: 1234 stays whole, 12345
// becomes 12.345.
const Style kMinimumTwo{".", ",", Pattern::kThousands, 2};
const Style kFourBytesEach{"\xf0\x9f\x98\x80", "\xf0\x9f\x99\x82"};
// The minimum counts the digits in front of the last three, whatever the size of the groups there:
// 12345 has two and stays whole, 123456 has three and becomes 1,23,456.
const Style kMinimumThreeIndian{",", ".", Pattern::kIndian, 3};

// One conversion through both of its entry points.
struct Call {
  // Both members must hold the same conversion with the same arguments, since ExpectEverywhere
  // compares them with one expected text.
  std::function<std::string()> as_string;
  std::function<std::to_chars_result(char*, char*)> to_chars;
};

// The lambdas capture by value, so a Call holds its own number and Style. The table below keeps
// its calls in an array long after these parameters are gone, and references to them would dangle.
template <typename Integer>
Call GroupedCall(Integer value, const Style& style) {
  return {[=] { return grouping::Grouped(value, style); },
          [=](char* first, char* last) {
            return grouping::GroupedToChars(first, last, value, style);
          }};
}

// No rounding mode is passed, so these calls test the default one. The expected texts show it:
// exact ties go to the even digit.
template <typename Float>
Call FixedCall(Float value, int decimals, const Style& style) {
  return {[=] { return grouping::Fixed(value, decimals, style); },
          [=](char* first, char* last) {
            return grouping::FixedToChars(first, last, value, decimals, style);
          }};
}

template <typename Float>
Call ShortestCall(Float value, const Style& style) {
  return {[=] { return grouping::Shortest(value, style); },
          [=](char* first, char* last) {
            return grouping::ShortestToChars(first, last, value, style);
          }};
}

// The string result is `expected`, and so is the buffer result in a buffer
// of exactly its size or larger; every smaller buffer is refused whole, and
// nothing at or past the end of any buffer is ever written.
void ExpectEverywhere(const Call& call, const std::string& expected,
                      const std::string& what) {
  // A fatal assertion returns from this helper only, so the calling test goes on with its next
  // case.
  ASSERT_EQ(call.as_string(), expected) << what;
  constexpr std::size_t kGuard = 8;
  // The largest buffer offered is kGuard bytes longer than the text, and the second guard lies
  // behind even that one. For the 9 bytes of 1,234,567 the vector has 25, the sizes run from 0 to
  // 17, and 8 bytes are still left to watch.
  std::vector<char> buffer(expected.size() + 2 * kGuard);
  for (std::size_t size = 0; size <= expected.size() + kGuard; ++size) {
    // Filled again for each size, because the text of the round before would hide or fake a stray
    // write.
    std::fill(buffer.begin(), buffer.end(), '#');
    char* const first = buffer.data();
    const auto result = call.to_chars(first, first + size);
    if (size < expected.size()) {
      ASSERT_EQ(result.ec, std::errc::value_too_large)
          << what << " in " << size;
      // On failure the pointer is the end of the buffer, as std::to_chars has it, and not the
      // place where the writer gave up.
      ASSERT_EQ(result.ptr, first + size) << what;
    } else {
      ASSERT_EQ(result.ec, std::errc{}) << what << " in " << size;
      ASSERT_EQ(std::string(first, result.ptr), expected) << what;
    }
    // A refused call may leave anything inside its buffer, so the check starts at the buffer's
    // end. After a success it starts at the end of the text, and the unused room inside the buffer
    // must be untouched as well.
    const std::size_t written = size < expected.size() ? size : expected.size();
    for (std::size_t i = written; i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], '#') << what << " in " << size << ": byte " << i;
    }
  }
}

TEST(EntryPoints, WriteTheTablesCasesInEveryStyle) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    Call call;
    std::string expected;
  } cases[] = {
      {GroupedCall(1234567, grouping::kEnglish), "1,234,567"},
      {GroupedCall(1234567, grouping::kGerman), "1.234.567"},
      {GroupedCall(1234567, grouping::kIndian), "12,34,567"},
      {GroupedCall(123456789012LL, grouping::kIndian), "1,23,45,67,89,012"},
      {GroupedCall(-1234567, grouping::kFrench), "-1\u202f234\u202f567"},
      {GroupedCall(1234567u, grouping::kSwiss), "1\u2019234\u2019567"},
      {GroupedCall(1234567, grouping::kUnderscore), "1_234_567"},
      {GroupedCall(-1234567, grouping::kPlain), "-1234567"},
      {GroupedCall(0, grouping::kEnglish), "0"},
      {GroupedCall(999, grouping::kIndian), "999"},
      {GroupedCall(1000, grouping::kIndian), "1,000"},
      {GroupedCall(1234, kMinimumTwo), "1234"},
      {GroupedCall(-9999, kMinimumTwo), "-9999"},
      {GroupedCall(12345, kMinimumTwo), "12.345"},
      {GroupedCall(1234567, kMinimumTwo), "1.234.567"},
      {GroupedCall(12345, kMinimumThreeIndian), "12345"},
      {GroupedCall(123456, kMinimumThreeIndian), "1,23,456"},
      {GroupedCall(1234567, kMinimumThreeIndian), "12,34,567"},
      {GroupedCall(1234567, kFourByteSeparator), "1\U0001F600234\U0001F600567"},
      {GroupedCall(std::numeric_limits<std::int64_t>::min(),
                   grouping::kEnglish),
       "-9,223,372,036,854,775,808"},
      {GroupedCall(std::numeric_limits<std::uint64_t>::max(),
                   grouping::kIndian),
       "1,84,46,74,40,73,70,95,51,615"},
      {GroupedCall(static_cast<signed char>(-128), grouping::kEnglish), "-128"},
      {GroupedCall(static_cast<unsigned short>(65535), grouping::kGerman),
       "65.535"},
      {GroupedCall(static_cast<Int128>(static_cast<Uint128>(1) << 127),
                   grouping::kEnglish),
       "-170,141,183,460,469,231,731,687,303,715,884,105,728"},
      {GroupedCall(~static_cast<Uint128>(0), grouping::kIndian),
       "34,02,82,36,69,20,93,84,63,46,33,74,60,74,31,76,82,11,455"},
      {FixedCall(1234567.891, 2, grouping::kEnglish), "1,234,567.89"},
      {FixedCall(1234567.891, 2, grouping::kGerman), "1.234.567,89"},
      {FixedCall(1234567.891, 2, grouping::kFrench), "1\u202f234\u202f567,89"},
      {FixedCall(1234567.891, 2, grouping::kSwiss), "1\u2019234\u2019567.89"},
      {FixedCall(1234567.891, 2, grouping::kIndian), "12,34,567.89"},
      {FixedCall(1234567.891, 2, grouping::kUnderscore), "1_234_567.89"},
      {FixedCall(1234567.891, 2, grouping::kPlain), "1234567.89"},
      {FixedCall(1234567.891, 2, kFourBytesIndian),
       "12\U0001F60034\U0001F600567\U0001F64289"},
      {FixedCall(1234.5, 0, kMinimumTwo), "1234"},  // ties to even
      {FixedCall(-0.0, 2, grouping::kEnglish), "-0.00"},
      {FixedCall(-0.004, 2, grouping::kGerman), "-0,00"},
      {FixedCall(0.125, 2, grouping::kEnglish), "0.12"},
      {FixedCall(0.375, 2, grouping::kEnglish), "0.38"},
      {FixedCall(999.9999, 3, grouping::kEnglish), "1,000.000"},
      {FixedCall(0.1, 25, grouping::kGerman), "0,1000000000000000055511151"},
      {FixedCall(1e21, 1, grouping::kEnglish),
       "1,000,000,000,000,000,000,000.0"},
      {FixedCall(inf, 2, grouping::kFrench), "inf"},
      {FixedCall(-inf, 2, grouping::kEnglish), "-inf"},
      {FixedCall(nan, 2, grouping::kEnglish), "nan"},
      {FixedCall(-nan, 2, grouping::kEnglish), "-nan"},
      {FixedCall(0.1f, 10, grouping::kEnglish), "0.1000000015"},
      {FixedCall(16777216.0f, 1, grouping::kIndian), "1,67,77,216.0"},
      {FixedCall(0.1L, 25, grouping::kEnglish), "0.1000000000000000000013553"},
      {FixedCall(-1234567.5L, 0, grouping::kSwiss), "-1\u2019234\u2019568"},
      {FixedCall(-std::numeric_limits<long double>::infinity(), 3,
                 grouping::kEnglish),
       "-inf"},
      {ShortestCall(1234567.5, grouping::kEnglish), "1,234,567.5"},
      {ShortestCall(1234567.5, grouping::kGerman), "1.234.567,5"},
      {ShortestCall(0.1f, grouping::kEnglish), "0.1"},
      {ShortestCall(0.1, grouping::kFrench), "0,1"},
      {ShortestCall(1e21, grouping::kEnglish), "1,000,000,000,000,000,000,000"},
      {ShortestCall(1e23, grouping::kEnglish),
       "99,999,999,999,999,991,611,392"},
      {ShortestCall(-0.0, grouping::kEnglish), "-0"},
      {ShortestCall(100.0, grouping::kEnglish), "100"},
      {ShortestCall(-12345.0f, kMinimumTwo), "-12.345"},
      {ShortestCall(1234.0, kMinimumTwo), "1234"},
      {ShortestCall(5e-324, grouping::kEnglish),
       "0." + std::string(323, '0') + "5"},
      {ShortestCall(-inf, grouping::kIndian), "-inf"},
      {ShortestCall(nan, grouping::kIndian), "nan"},
      {ShortestCall(0.1L, grouping::kEnglish), "0.1"},
      {ShortestCall(1234567.25L, kFourByteSeparator),
       "1\U0001F600234\U0001F600567\u202425"},
  };
  int row = 0;
  for (const auto& c : cases) {
    // The row number, counted from 0, is what identifies a failing case, as the table has no
    // names.
    ExpectEverywhere(c.call, c.expected, "row " + std::to_string(row++));
  }
}

// The limits of every type; std::numeric_limits knows the 128-bit types
// only in GNU modes.
template <typename Integer>
constexpr Integer MinOf() {
  // The 128-bit types must be caught first. Where std::numeric_limits has no specialization for
  // them, its min() and max() still compile and quietly return 0.
  if constexpr (std::is_same_v<Integer, Int128>) {
    // The bit is shifted in the unsigned type and then converted, which gives -2^127 without
    // shifting into a sign bit.
    return static_cast<Int128>(static_cast<Uint128>(1) << 127);
  } else if constexpr (std::is_same_v<Integer, Uint128>) {
    return 0;
  } else {
    return std::numeric_limits<Integer>::min();
  }
}

template <typename Integer>
constexpr Integer MaxOf() {
  if constexpr (std::is_same_v<Integer, Int128>) {
    // All ones shifted right by one clears the top bit and leaves 2^127 - 1.
    return static_cast<Int128>(~static_cast<Uint128>(0) >> 1);
  } else if constexpr (std::is_same_v<Integer, Uint128>) {
    return ~static_cast<Uint128>(0);
  } else {
    return std::numeric_limits<Integer>::max();
  }
}

// The expected text of an integer, built without the library's writers: the magnitude is widened
// to Uint128, so one plain digit routine and one separator routine serve every type, and the sign
// is put in front last.
template <typename Integer>
std::string ReferenceGrouped(Integer value, const Style& style) {
  // Resolved at compile time, so the comparison with zero is not compiled for unsigned types,
  // where it could never hold and would draw a warning.
  if constexpr (MinOf<Integer>() != 0) {
    // For the int -2147483648 the sum value + 1 is -2147483647, its negation 2147483647 still
    // fits, and the last 1 is added in 128 bits to reach 2147483648.
    if (value < 0) {
      // -(value + 1) + 1 never overflows, the most negative value included.
      return "-" +
             InsertSeparators(
                 PlainDigits(static_cast<Uint128>(-(value + 1)) + 1), style);
    }
  }
  return InsertSeparators(PlainDigits(static_cast<Uint128>(value)), style);
}

// Runs the edges of one type through both entry points, then holds MaxGroupedLength to the exact
// size of the longest text, neither short nor over.
template <typename Integer>
void ExpectIntegerLimitsAsReference(const Style& style) {
  // The quotients by ten have one digit fewer than the limits, which moves the separators:
  // 2,147,483,647 becomes 214,748,364. They need the casts because a narrow type is promoted to
  // int in the division, and the list must have a single element type.
  for (const Integer value :
       {MinOf<Integer>(), MaxOf<Integer>(), Integer{0}, Integer{1},
        static_cast<Integer>(MaxOf<Integer>() / 10),
        static_cast<Integer>(MinOf<Integer>() / 10)}) {
    const std::string expected = ReferenceGrouped(value, style);
    ExpectEverywhere(GroupedCall(value, style), expected, "limit " + expected);
  }
  // Either limit can be the longer text: the minimum carries the sign in signed types, and the
  // maximum has the digits in unsigned ones.
  EXPECT_EQ(grouping::MaxGroupedLength<Integer>(style),
            std::max(grouping::Grouped(MinOf<Integer>(), style).size(),
                     grouping::Grouped(MaxOf<Integer>(), style).size()));
}

TEST(EntryPoints, EveryIntegerTypesLimitsInEveryWorstCaseStyle) {
  for (const Style& style :
       {grouping::kEnglish, grouping::kIndian, grouping::kPlain,
        kFourByteSeparator, kFourBytesIndian, kMinimumTwo,
        kMinimumThreeIndian}) {
    ExpectIntegerLimitsAsReference<signed char>(style);
    ExpectIntegerLimitsAsReference<unsigned char>(style);
    ExpectIntegerLimitsAsReference<short>(style);
    ExpectIntegerLimitsAsReference<unsigned short>(style);
    ExpectIntegerLimitsAsReference<int>(style);
    ExpectIntegerLimitsAsReference<unsigned>(style);
    ExpectIntegerLimitsAsReference<long>(style);
    ExpectIntegerLimitsAsReference<unsigned long>(style);
    ExpectIntegerLimitsAsReference<long long>(style);
    ExpectIntegerLimitsAsReference<unsigned long long>(style);
    ExpectIntegerLimitsAsReference<Int128>(style);
    ExpectIntegerLimitsAsReference<Uint128>(style);
  }
}

TEST(EntryPoints, MaxGroupedLengthIsTheLongestText) {
  // The int64_t minimum has 19 digits, 6 separators and a sign, the uint64_t maximum 20 digits and
  // 6 separators: 26 characters both ways.
  static_assert(grouping::MaxGroupedLength<std::int64_t>() == 26);
  static_assert(grouping::MaxGroupedLength<std::uint64_t>() == 26);
  static_assert(grouping::MaxGroupedLength<std::uint32_t>() == 13);
  static_assert(grouping::MaxGroupedLength<std::int8_t>(grouping::kPlain) == 4);
  // 39 digits, of which 36 stand in front of the last three and make 18 pairs, each followed by a
  // separator: 39 + 18 = 57.
  static_assert(grouping::MaxGroupedLength<Uint128>(grouping::kIndian) == 57);
  static_assert(grouping::MaxGroupedLength<std::uint64_t>(grouping::kFrench) ==
                20 + 6 * 3);
  // Separators stop at the minimum: 99999 has none with 3.
  EXPECT_EQ(grouping::MaxGroupedLength<std::uint16_t>(
                Style(",", ".", Pattern::kThousands, 3)),
            5u);
}

// The bounds of the floating-point writers against the longest real texts,
// the largest negative value and the smallest subnormals: never short, and
// at most a few bytes over.
template <class Float>
void ExpectFloatMaxLengthsFitTheLongestTexts(const Style& style) {
  using Limits = std::numeric_limits<Float>;
  // The largest magnitudes have the most digits in front of the point and the smallest the most
  // behind it. All are negative, so the sign counts in each length.
  const Float extremes[] = {-Limits::max(), -Limits::denorm_min(),
                            -Limits::min(), -2 * Limits::denorm_min(),
                            -std::nextafter(Limits::max(), Float{0})};
  // The bounds may exceed the longest of these texts by this many bytes, whatever the widths of
  // the separator and point.
  constexpr std::size_t kFewBytes = 3;
  std::vector<char> buffer;
  std::size_t longest = 0;
  for (const Float value : extremes) {
    const std::string text = grouping::Shortest(value, style);
    longest = std::max(longest, text.size());
    // The buffer has exactly the promised size, so a bound that is too small fails here as a
    // refused conversion and not only in the comparison below.
    buffer.assign(grouping::MaxShortestLength<Float>(style), '\0');
    const auto result = grouping::ShortestToChars(
        buffer.data(), buffer.data() + buffer.size(), value, style);
    ASSERT_EQ(result.ec, std::errc{}) << value;
    EXPECT_EQ(std::string(buffer.data(), result.ptr), text);
  }
  EXPECT_GE(grouping::MaxShortestLength<Float>(style), longest);
  EXPECT_LE(grouping::MaxShortestLength<Float>(style), longest + kFewBytes);

  // The last count goes past the 1074 decimals that the smallest subnormal double has in full, so
  // for double the text ends in padding zeros.
  for (const int decimals : {0, 1, 2, 19, 20, 400, 1100}) {
    longest = 0;
    for (const Float value : extremes) {
      const std::size_t size = grouping::Fixed(value, decimals, style).size();
      longest = std::max(longest, size);
      buffer.assign(grouping::MaxFixedLength<Float>(decimals, style), '\0');
      const auto result = grouping::FixedToChars(
          buffer.data(), buffer.data() + buffer.size(), value, decimals, style);
      ASSERT_EQ(result.ec, std::errc{}) << value << ", " << decimals;
      EXPECT_EQ(std::string(buffer.data(), result.ptr),
                grouping::Fixed(value, decimals, style));
      EXPECT_EQ(static_cast<std::size_t>(result.ptr - buffer.data()), size);
    }
    EXPECT_GE(grouping::MaxFixedLength<Float>(decimals, style), longest)
        << decimals;
    EXPECT_LE(grouping::MaxFixedLength<Float>(decimals, style),
              longest + kFewBytes)
        << decimals;
  }
}

TEST(EntryPoints, MaxFloatLengthsFitTheLongestTexts) {
  // Constants, as buffer sizes are.
  static_assert(grouping::MaxShortestLength<double>() > 0);
  static_assert(grouping::MaxFixedLength<float>(2, grouping::kFrench) > 0);
  for (const Style& style :
       {grouping::kEnglish, grouping::kGerman, grouping::kFrench,
        grouping::kSwiss, grouping::kIndian, grouping::kUnderscore,
        grouping::kPlain, kFourByteSeparator, kFourBytesIndian, kMinimumTwo,
        kMinimumThreeIndian,
        // Groups of one behind wide separators: the longest texts of all.
        Style{"\xe2\x80\xaf", ".", grouping::Grouping{1}},
        Style{"\xf0\x9f\x98\x80", "\xf0\x9f\x99\x82", grouping::Grouping{1}},
        Style{"\xe2\x80\x99", ",", grouping::Grouping{1, 2}}}) {
    ExpectFloatMaxLengthsFitTheLongestTexts<float>(style);
    ExpectFloatMaxLengthsFitTheLongestTexts<double>(style);
    ExpectFloatMaxLengthsFitTheLongestTexts<long double>(style);
  }
  // The figures a caller meets first.
  EXPECT_EQ(grouping::Shortest(-std::numeric_limits<double>::max()).size(),
            412u);
  // The largest double has 309 digits and therefore 102 separators. With its sign that makes the
  // 412 characters above. Here the separators take three bytes each, and the point and two
  // decimals add three: 1 + 309 + 306 + 3 = 619.
  EXPECT_EQ(
      grouping::Fixed(-std::numeric_limits<double>::max(), 2, grouping::kFrench)
          .size(),
      619u);
  // A negative count is reported by an exception, in the length function as in the writers.
  EXPECT_THROW(grouping::MaxFixedLength<double>(-1), std::invalid_argument);
}

// 128-bit integers and the minimum grouping, which no printf writes,
// against the plain reference over random values of every digit count.
TEST(EntryPoints, RandomWideIntegersAndMinimumGroupingEqualTheReference) {
  // A fixed seed gives the same values in each run, so a failure can be repeated.
  std::mt19937_64 rng(20261224);
  const Style styles[] = {grouping::kEnglish,
                          grouping::kIndian,
                          kMinimumTwo,
                          Style("_", ".", Pattern::kThousands, 3),
                          Style("_", ".", Pattern::kIndian, 2),
                          kFourBytesIndian};
  for (int i = 0; i < 200000; ++i) {
    const Uint128 bits = (static_cast<Uint128>(rng()) << 64) | rng();
    // A random shift spreads the values over all widths. Without it nearly all of them would have
    // 38 or 39 digits, and short numbers would hardly occur.
    const Uint128 magnitude = bits >> (rng() % 128);
    const Style& style = styles[i % std::size(styles)];
    const std::string digits = InsertSeparators(PlainDigits(magnitude), style);
    ASSERT_EQ(grouping::Grouped(magnitude, style), digits);
    // The low 64 bits make a second value, which goes through the 64-bit type and is compared with
    // the same reference.
    const auto narrow = static_cast<std::uint64_t>(magnitude);
    ASSERT_EQ(grouping::Grouped(narrow, style),
              InsertSeparators(PlainDigits(narrow), style));
    // Only a magnitude below 2^127 fits Int128 and can be negated there. An integer zero has no
    // sign, so its negation is expected as a bare 0.
    if (magnitude >> 127 == 0) {
      ASSERT_EQ(grouping::Grouped(-static_cast<Int128>(magnitude), style),
                magnitude == 0 ? "0" : "-" + digits);
    }
  }
}

// Into a buffer of exactly the text's size with guards on both sides: the
// text and not a byte more, for every count of digits, both signs, every
// separator size, both patterns and every minimum grouping.
template <typename Integer>
void ExpectEveryDigitCountInItsOwnBytes(const Style& style,
                                        std::mt19937_64& rng) {
  constexpr std::size_t kGuard = 16;
  // Magnitudes stop at the type's maximum, so the minimum of a signed type, one further from zero,
  // is not reached here; the limits test has it.
  const auto max = static_cast<Uint128>(MaxOf<Integer>());
  Uint128 low = 1;
  // For Int128 the last round starts at 10^38, and the next multiplication wraps past 2^128 to
  // about 3.19 * 10^38. That is still above the Int128 maximum of about 1.7 * 10^38, so the clamp
  // below holds and the loop ends. It is below the Uint128 maximum, so this loop does not suit
  // that type.
  for (int digits = 1; low <= max; ++digits, low *= 10) {
    const Uint128 high = std::min<Uint128>(low * 10 - 1, max);
    // The smallest and the largest number of this many digits, and a random one between them. The
    // modulus adds one so that the largest can be drawn too.
    for (Uint128 magnitude :
         {low, high, low + static_cast<Uint128>(rng()) % (high - low + 1)}) {
      // With one digit the range 1 to 9 moves down to 0 to 8, which brings in zero.
      if (digits == 1) magnitude -= 1;
      for (const bool negative : {false, true}) {
        // An unsigned type has no negative values, so only the positive round runs for it.
        if (negative && MinOf<Integer>() == 0) continue;
        // The negation wraps in the unsigned type, and the conversion keeps the low bits: for a
        // signed char, 5 becomes 2^128 - 5, whose low byte 251 is -5.
        const auto value = static_cast<Integer>(
            negative ? static_cast<Uint128>(0) - magnitude : magnitude);
        const std::string expected = ReferenceGrouped(value, style);
        std::string buffer(kGuard + expected.size() + kGuard, '#');
        // The writer gets a pointer into the middle of the string, so a store that begins too
        // early lands in the front guard, still inside memory the test owns.
        char* const first = buffer.data() + kGuard;
        const auto result = grouping::GroupedToChars(
            first, first + expected.size(), value, style);
        ASSERT_EQ(result.ec, std::errc{}) << expected;
        // One comparison of the whole string checks the text and both guards together.
        ASSERT_EQ(buffer, std::string(kGuard, '#') + expected +
                              std::string(kGuard, '#'));
      }
    }
  }
}

TEST(EntryPoints, EveryDigitCountIntoABufferOfItsSize) {
  std::mt19937_64 rng(20261223);
  for (const Style& style :
       {grouping::kEnglish, grouping::kFrench, grouping::kIndian,
        grouping::kPlain, Style("\u00b7", "."), kFourByteSeparator,
        kFourBytesIndian, kMinimumTwo, Style("_", ".", Pattern::kThousands, 3),
        Style("\u00b7", ",", Pattern::kIndian, 2), kMinimumThreeIndian,
        Style(",", ".", grouping::Grouping{4}),
        Style("\u202f", ".", grouping::Grouping{2, 2, 2, 3}),
        Style("\U0001f600", ".", grouping::Grouping{1})}) {
    // The lowest and highest numbers of each digit count repeat in each round; the rounds add new
    // random ones between them.
    for (int round = 0; round < 20; ++round) {
      ExpectEveryDigitCountInItsOwnBytes<signed char>(style, rng);
      ExpectEveryDigitCountInItsOwnBytes<unsigned short>(style, rng);
      ExpectEveryDigitCountInItsOwnBytes<int>(style, rng);
      ExpectEveryDigitCountInItsOwnBytes<unsigned>(style, rng);
      ExpectEveryDigitCountInItsOwnBytes<long long>(style, rng);
      ExpectEveryDigitCountInItsOwnBytes<unsigned long long>(style, rng);
      ExpectEveryDigitCountInItsOwnBytes<Int128>(style, rng);
    }
  }
}

// As a string, for every count of digits, both signs and the bounds of each
// count: a short text in three-digit groups is written by lengths of 1, 2 to
// 3, 4 to 7 and 8 to 15 bytes, each its own way, and a sign moves every
// bound by a digit.
template <typename Integer>
void ExpectEveryDigitCountAsAString(const Style& style, std::mt19937_64& rng) {
  const auto max = static_cast<Uint128>(MaxOf<Integer>());
  Uint128 low = 1;
  for (int digits = 1; low <= max; ++digits, low *= 10) {
    const Uint128 high = std::min<Uint128>(low * 10 - 1, max);
    // For one digit only the lower bound is replaced, so both 0 and 9 are written here.
    for (const Uint128 magnitude :
         {digits == 1 ? Uint128{0} : low, high,
          low + static_cast<Uint128>(rng()) % (high - low + 1)}) {
      for (const bool negative : {false, true}) {
        // A negative zero is the same integer as zero and is left out, as it would only repeat the
        // positive round.
        if (negative && (MinOf<Integer>() == 0 || magnitude == 0)) continue;
        const auto value = static_cast<Integer>(
            negative ? static_cast<Uint128>(0) - magnitude : magnitude);
        const std::string expected = ReferenceGrouped(value, style);
        ASSERT_EQ(grouping::Grouped(value, style), expected);
      }
    }
  }
}

TEST(EntryPoints, EveryDigitCountAsAString) {
  std::mt19937_64 rng(20261224);
  for (const Style& style :
       {grouping::kEnglish, grouping::kGerman, grouping::kFrench,
        grouping::kIndian, grouping::kPlain, kMinimumTwo,
        Style("\u00b7", ".")}) {
    // Each call builds a new string, so this takes the path of the string entry point alone; the
    // buffer one has its own test above.
    for (int round = 0; round < 20; ++round) {
      ExpectEveryDigitCountAsAString<signed char>(style, rng);
      ExpectEveryDigitCountAsAString<unsigned char>(style, rng);
      ExpectEveryDigitCountAsAString<short>(style, rng);
      ExpectEveryDigitCountAsAString<int>(style, rng);
      ExpectEveryDigitCountAsAString<unsigned>(style, rng);
      ExpectEveryDigitCountAsAString<long long>(style, rng);
      ExpectEveryDigitCountAsAString<unsigned long long>(style, rng);
      ExpectEveryDigitCountAsAString<Int128>(style, rng);
    }
  }
}

// Even the buffer entry point throws here instead of returning an error code: a negative count is
// a wrong argument, not a lack of room.
TEST(EntryPoints, NegativeDecimalsAreRefused) {
  char buffer[64];
  EXPECT_THROW(grouping::Fixed(1.5, -1), std::invalid_argument);
  EXPECT_THROW(grouping::Fixed(1.5f, -6), std::invalid_argument);
  EXPECT_THROW(grouping::FixedToChars(buffer, buffer + 64, 1.5L, -1),
               std::invalid_argument);
}

TEST(EntryPoints, HugeCountsOfDecimalsAreExactAndComplete) {
  const std::string tiny = grouping::Fixed(5e-324, 2000, grouping::kGerman);
  // A zero, the point and 2000 decimals.
  ASSERT_EQ(tiny.size(), 2002u);
  EXPECT_EQ(tiny.substr(0, 2), "0,");
  // The value is about 4.940656 * 10^-324, so 323 zeros follow the point. With the two characters
  // of the prefix the first significant digit stands at index 325.
  EXPECT_EQ(tiny.substr(325, 7), "4940656");
  // The double is 2^-1074 and has exactly 1074 decimals, so from index 2 + 1074 = 1076 on there is
  // nothing but zeros.
  EXPECT_EQ(tiny.find_first_not_of('0', 1076), std::string::npos);
  const std::string max =
      grouping::Fixed(std::numeric_limits<double>::max(), 3, grouping::kIndian);
  // 309 digits, 153 separators for the 306 digits in front of the last three, then the point and
  // three decimals.
  EXPECT_EQ(max.size(), 309 + 153 + 4u);
  // The text has 301 digits, 100 separators of four bytes, a three-byte point and three decimals,
  // 707 bytes in all, and is tried in each smaller buffer too.
  ExpectEverywhere(
      FixedCall(1e300, 3, kFourByteSeparator),
      InStyle(grouping::Fixed(1e300, 3, grouping::kPlain), kFourByteSeparator),
      "1e300");
}

// Shortest writes exactly std::to_chars' shortest fixed digits, which read
// back as the same value.
template <typename Float, typename Bits>
void ExpectShortestAsToChars(Bits bits, const Style& style) {
  // The bits are taken as they come, so infinities, NaNs, subnormals and both signs are among the
  // values.
  const auto value = std::bit_cast<Float>(bits);
  char plain[400];
  const auto end = std::to_chars(plain, plain + sizeof plain, value,
                                 std::chars_format::fixed)
                       .ptr;
  const std::string got = grouping::Shortest(value, style);
  ASSERT_EQ(got, InStyle(std::string_view(plain, end - plain), style))
      << std::hexfloat << value;
  // The comparison of bits below does not suit a NaN, whose text does not carry its payload, so
  // values that are not finite end here.
  if (!std::isfinite(value)) return;
  Float back = 0;
  // The separator must go before the point is replaced. In kMinimumTwo, 12.345,5 becomes 12345,5
  // and then 12345.5; the other way round, the new point would be removed together with the
  // separators.
  const std::string stripped = testing_support::Replaced(
      testing_support::Replaced(got, style.separator(), ""), style.point(),
      ".");
  std::from_chars(stripped.data(), stripped.data() + stripped.size(), back);
  // Comparing bits and not values tells -0 from 0.
  ASSERT_EQ(std::bit_cast<Bits>(back), bits) << got;
}

// Random bit patterns spread the exponents evenly over the whole range of the type, where random
// numbers from an interval would crowd near its upper end.
TEST(EntryPoints, ShortestOfRandomDoublesAndFloatsEqualsToChars) {
  std::mt19937_64 rng(20261225);
  const Style styles[] = {grouping::kEnglish, grouping::kFrench,
                          grouping::kIndian, kMinimumTwo};
  for (int i = 0; i < 1000000; ++i) {
    const Style& style = styles[i % std::size(styles)];
    ExpectShortestAsToChars<double>(rng(), style);
    ExpectShortestAsToChars<float>(static_cast<std::uint32_t>(rng()), style);
  }
}

// Values of up to three decimals, money above all, take a fast path of
// their own in every named style and in any of separators and points of one
// to four bytes: they, their neighbours, the halfway points between such
// values and the powers of two (whose lower neighbour is nearer) are written
// as std::to_chars writes them, with and without a precision, in every
// buffer.
TEST(EntryPoints, FewDecimalsAndTheirNeighboursEqualToChars) {
  std::mt19937_64 rng(20261226);
  // The exponents are drawn evenly, so values near 10^-4 are as common as those near 10^14.
  std::uniform_real_distribution<double> decade(-4.0, 14.0);
  // 13 styles: prime to the 4 values made at a time and the 5 counts of
  // decimals, so that each style gets every kind of value and count.
  const Style styles[] = {grouping::kEnglish,
                          grouping::kGerman,
                          grouping::kFrench,
                          grouping::kSwiss,
                          grouping::kIndian,
                          grouping::kUnderscore,
                          grouping::kPlain,
                          Style("\xc2\xa0", ","),
                          kMinimumTwo,
                          kFourByteSeparator,
                          kFourBytesEach,
                          kFourBytesIndian,
                          kMinimumThreeIndian};
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    const double scale = std::pow(10.0, i % 4);
    // Rounding at the scale gives a value of 0 to 3 decimals, and dividing by twice the scale
    // instead gives half steps between such values. With scale 100, a rounded 12345 becomes 123.45
    // or 61.725, which lies halfway between 61.72 and 61.73.
    const double value = std::round(std::pow(10.0, decade(rng)) * scale) /
                         (i % 8 < 4 ? scale : scale * 2);  // or halfway
    // The next double on each side has nearly the same value but needs many more digits, so it
    // must not be taken for the short one.
    values.insert(values.end(),
                  {value, std::nextafter(value, 0.0),
                   std::nextafter(value, HUGE_VAL), -value});
  }
  for (int exponent = -14; exponent <= 46; ++exponent) {
    const double power = std::ldexp(1.0, exponent);
    values.insert(values.end(), {power, std::nextafter(power, 0.0),
                                 std::nextafter(power, HUGE_VAL)});
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double value = values[i];
    const Style& style = styles[i % std::size(styles)];
    char plain[400];
    const char* end =
        std::to_chars(plain, plain + sizeof plain, value,
                      std::chars_format::fixed)
            .ptr;
    ExpectEverywhere(ShortestCall(value, style),
                     InStyle(std::string_view(plain, end - plain), style),
                     "shortest");
    // The counts run from 0 to 4, one beyond the three decimals of the fast path.
    const int decimals = static_cast<int>(i % 5);
    end = std::to_chars(plain, plain + sizeof plain, value,
                        std::chars_format::fixed, decimals)
              .ptr;
    ExpectEverywhere(FixedCall(value, decimals, style),
                     InStyle(std::string_view(plain, end - plain), style),
                     "fixed");
  }
}

// Four to 17 decimals of full-precision values, of exact ties (odd
// multiples of 2^-(decimals + 1) end in a 5 there) and of their neighbours,
// near 10^15 and near 10^17 scaled (where the one-pass text stops), in the
// one-byte styles that text serves and in others: as printf rounds them,
// in every buffer.
TEST(EntryPoints, ManyDecimalsEqualToCharsInEveryBuffer) {
  std::mt19937_64 rng(20261227);
  std::uniform_real_distribution<double> decade(-6.0, 16.0);
  const Style styles[] = {grouping::kEnglish, grouping::kGerman,
                          kMinimumTwo, grouping::kIndian, grouping::kPlain};
  for (int i = 0; i < 40000; ++i) {
    // Runs through 4 to 17 decimals.
    const int decimals = 4 + i % 14;
    double value = std::pow(10.0, decade(rng));
    if (i % 3 == 1) {
      // An odd multiple of this unit is an exact tie. With 4 decimals the unit is 1/32, and three
      // of them are 0.09375, halfway between 0.0937 and 0.0938. The factor stays far below 2^53,
      // so the product is exact.
      const double unit = std::ldexp(1.0, -(decimals + 1));
      value = static_cast<double>(2 * (rng() % 100000000) + 1) * unit;
    } else if (i % 3 == 2) {
      // Lies within about 1000 of 10^(17 - decimals). With 4 decimals that is near 10^13, which
      // scaled by 10^4 falls on both sides of 10^17.
      value = std::pow(10.0, 17 - decimals) * (1 - std::ldexp(1.0, -50)) +
              (static_cast<double>(rng() % 2000) - 1000);
    }
    for (const double x :
         {value, std::nextafter(value, 0.0), std::nextafter(value, HUGE_VAL)}) {
      const double signed_x = i % 2 == 0 ? x : -x;
      // std::to_chars with a precision rounds as printf("%.*f") does.
      char plain[400];
      const char* end = std::to_chars(plain, plain + sizeof plain, signed_x,
                                      std::chars_format::fixed, decimals)
                            .ptr;
      const Style& style = styles[i % std::size(styles)];
      ExpectEverywhere(FixedCall(signed_x, decimals, style),
                       InStyle(std::string_view(plain, end - plain), style),
                       "fixed");
    }
  }
}

// A full-precision text is made in a buffer of its own and copied out with
// overlapping stores whose sizes follow its length. Into every buffer from
// the text's size to 40 bytes past it, for every count of integer digits
// (0: below 1) and of decimals, both signs, doubles and floats:
// std::to_chars' text, and not a byte in front of it or past it changed.
template <typename Float>
void ExpectFullPrecisionInEveryBuffer(std::mt19937_64& rng) {
  constexpr std::size_t kRoom = 40;
  constexpr std::size_t kGuard = 16;
  const Style styles[] = {grouping::kEnglish, grouping::kGerman, kMinimumTwo};
  // Counts across all the loops, so successive values take the styles in turn.
  std::size_t index = 0;
  for (int digits = 0; digits <= 15; ++digits) {
    for (int decimals = 0; decimals <= 25; ++decimals) {
      for (int round = 0; round < 3; ++round) {
        // The decimal text is built first, to fix the number of digits on each side of the point.
        // The first integer digit and the last decimal are not zero, because such zeros would not
        // appear in the shortest text.
        std::string plain = digits == 0 ? "0" : "";
        for (int i = 0; i < digits; ++i) {
          plain +=
              static_cast<char>(i == 0 ? '1' + rng() % 9 : '0' + rng() % 10);
        }
        if (decimals > 0) plain += '.';
        for (int i = 0; i < decimals; ++i) {
          plain += static_cast<char>(i + 1 == decimals ? '1' + rng() % 9
                                                       : '0' + rng() % 10);
        }
        Float value{};
        // Rounds to the nearest value of the type, so a float does not keep all of a long text.
        // The expected text is therefore made from the value again and not taken from this string.
        std::from_chars(plain.data(), plain.data() + plain.size(), value);
        // Happens only with no integer digits and no decimals, where the text is a plain 0.
        if (value == 0) continue;
        for (const Float x : {value, -value}) {
          char text[400];
          const char* const end = std::to_chars(text, text + sizeof text, x,
                                                std::chars_format::fixed)
                                      .ptr;
          const Style& style = styles[index++ % std::size(styles)];
          const std::string expected =
              InStyle(std::string_view(text, end - text), style);
          for (std::size_t size = expected.size();
               size <= expected.size() + kRoom; ++size) {
            // A new buffer for each size, so no bytes of an earlier text can stand in for the
            // guards.
            std::string buffer(kGuard + size + kGuard, '#');
            char* const first = buffer.data() + kGuard;
            const auto result =
                grouping::ShortestToChars(first, first + size, x, style);
            ASSERT_EQ(result.ec, std::errc{}) << plain << " in " << size;
            ASSERT_EQ(std::string(first, result.ptr), expected)
                << plain << " in " << size;
            ASSERT_EQ(buffer.substr(0, kGuard), std::string(kGuard, '#'))
                << expected << " in " << size;
            // Takes in the free room inside the buffer as well as the rear guard, so a wide store
            // that ends within the buffer but past the text is caught too.
            ASSERT_EQ(buffer.substr(kGuard + expected.size()),
                      std::string(size - expected.size() + kGuard, '#'))
                << expected << " in " << size;
          }
        }
      }
    }
  }
}

TEST(EntryPoints, FullPrecisionTextsInEveryBufferFromTheirSizeOn) {
  std::mt19937_64 rng(20261228);
  ExpectFullPrecisionInEveryBuffer<double>(rng);
  ExpectFullPrecisionInEveryBuffer<float>(rng);
}

// With one-byte characters, a short text is made whole only where the
// style has every group of three: each digit count up to 11, in styles that
// group otherwise or leave groups out, as rounding adds a digit, on both
// sides of 15 characters.
TEST(EntryPoints, ShortTextsInOneByteStylesOfEveryGroupingEqualToChars) {
  const Style styles[] = {grouping::kEnglish,
                          grouping::kPlain,
                          grouping::kIndian,
                          kMinimumTwo,
                          Style(",", ".", Pattern::kThousands, 3),
                          kMinimumThreeIndian,
                          Style(",", ".", grouping::Grouping{2}),
                          Style("'", ".", grouping::Grouping{3, 2}),
                          Style(" ", ",", grouping::Grouping{4})};
  // These hold exact ties: 0.0625 and 1.0625 with three decimals, 0.125 with two, 0.5 and 2.5 with
  // none.
  std::vector<double> values = {0.0, 0.0625, 0.125, 0.5, 2.5, 1.0625};
  for (double power = 1e-4; power < 1e11; power *= 10) {
    // The values just under a power gain a digit by rounding: 1000 - 0.0004 is 999.9996 and
    // becomes 1000.000 with three decimals, and 100 - 0.4 becomes 100 with none. The group count
    // must follow the rounded digits.
    values.insert(values.end(), {power, power * 1.2345678, power - 0.0004,
                                 power - 0.004, power - 0.4, power + 0.0005});
  }
  // Iterates over a copy, because push_back may move the elements of the vector and leave the loop
  // with dangling iterators.
  for (const double value : std::vector<double>(values)) {
    values.push_back(-value);
  }
  for (const Style& style : styles) {
    for (const double value : values) {
      for (int decimals = 0; decimals <= 3; ++decimals) {
        char plain[64];
        const char* end =
            std::to_chars(plain, plain + sizeof plain, value,
                          std::chars_format::fixed, decimals)
                .ptr;
        ExpectEverywhere(FixedCall(value, decimals, style),
                         InStyle(std::string_view(plain, end - plain), style),
                         std::to_string(value) + " with " +
                             std::to_string(decimals) + " decimals");
      }
    }
  }
}

// Any style is the kEnglish (or kIndian) text with its characters put in.
TEST(EntryPoints, CustomStylesAreTheEnglishTextWithTheirCharacters) {
  const char* characters[] = {"'",
                              " ",
                              "\xc2\xb7",
                              "\xc2\xa0",
                              "\xe2\x80\xaf",
                              "\xe2\x80\x99",
                              "\xef\xbc\x8c",
                              "\xf0\x9f\x98\x80",
                              ",",
                              "."};
  std::mt19937_64 rng(20261226);
  for (int i = 0; i < 5000; ++i) {
    const char* separator = characters[rng() % std::size(characters)];
    const char* point = characters[rng() % std::size(characters)];
    // Compares the characters and not the two pointers. A text whose separator equals its point
    // could not be told apart.
    if (std::string_view(separator) == point) continue;
    const bool indian = rng() & 1;
    const Style style(separator, point,
                      indian ? Pattern::kIndian : Pattern::kThousands);
    const Style& english = indian ? grouping::kIndian : grouping::kEnglish;
    // Each character is replaced once, in a single pass. With a dot as separator and a comma as
    // point, 1,234.5 becomes 1.234,5, while two replacements one after the other would turn the
    // new dot into a comma as well.
    const auto put_in = [&](const std::string& text) {
      std::string out;
      for (const char c : text) {
        if (c == ',') {
          out += separator;
        } else if (c == '.') {
          out += point;
        } else {
          out += c;
        }
      }
      return out;
    };
    // The shift keeps the sign and leaves numbers of each width, down to 0 and -1.
    const auto integer = static_cast<std::int64_t>(rng()) >> (rng() % 64);
    // A shift of one or more clears the sign bit, and each further one halves the range of
    // exponents, down to the smallest doubles. Without a shift any sign, infinity or NaN can come
    // up.
    const double value = std::bit_cast<double>(rng() >> (rng() % 12));
    const int decimals = static_cast<int>(rng() % 22);
    ExpectEverywhere(GroupedCall(integer, style),
                     put_in(grouping::Grouped(integer, english)), "integer");
    ExpectEverywhere(FixedCall(value, decimals, style),
                     put_in(grouping::Fixed(value, decimals, english)),
                     "fixed");
    ExpectEverywhere(ShortestCall(value, style),
                     put_in(grouping::Shortest(value, english)), "shortest");
  }
}

// Whatever setlocale, the C++ global locale and uselocale say.
TEST(EntryPoints, NoLocaleChangesAnyResult) {
  // The same calls run again under each locale, so the lists can be compared as a whole.
  const auto results = [] {
    return std::vector<std::string>{
        grouping::Grouped(-1234567),
        grouping::Grouped(1234567890123ULL, grouping::kIndian),
        grouping::Fixed(1234567.891, 2),
        grouping::Fixed(1e300, 3, grouping::kGerman),
        grouping::Fixed(0.1L, 30, grouping::kSwiss),
        grouping::Fixed(1234.5L, 1),
        grouping::Shortest(1234567.5),
        grouping::Shortest(1234567.5L),
        grouping::Shortest(0.1f),
        grouping::IntString(1234567),
        grouping::DoubleString(12345.678, 5, 3),
        grouping::DoubleString(1e300, 5, 3)};
  };
  // Taken before this test sets a locale, as the texts all others must equal.
  const auto in_c = results();
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "en_IN.UTF-8"}) {
    locale_t thread_locale = newlocale(LC_ALL_MASK, name, nullptr);
    // Null means that the system lacks this locale. The test must stop here for it, since the
    // std::locale constructor below throws for an unknown name.
    if (thread_locale == nullptr)
      continue;  // the oracle tests say it is missing
    // Copied into a string, because the next setlocale call may overwrite the storage of the
    // returned name.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, name);
    const std::locale previous_global = std::locale::global(std::locale(name));
    // A locale set for the thread takes precedence over the one from setlocale in the C functions,
    // so this is a third setting of its own.
    const locale_t previous_thread = uselocale(thread_locale);
    const auto under = results();
    // The thread must leave the locale before it is freed. setlocale comes last, because setting a
    // named global C++ locale calls it too and could change what was just restored.
    uselocale(previous_thread);
    freelocale(thread_locale);
    std::locale::global(previous_global);
    std::setlocale(LC_ALL, previous.c_str());
    // Compared only after everything is restored, so a failure does not leave a foreign locale to
    // later tests.
    EXPECT_EQ(under, in_c) << name;
  }
}

}  // namespace
