// The library's exact conversions (long_double_text.hpp) with nothing but
// the standard library: for float and double against std::to_chars and
// std::from_chars, which are exact; for long double, in whatever format it
// has here, against exact decimal arithmetic done in the test (the midpoints
// between neighbours, the edges of the range), and every text read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "grouping/grouping.hpp"
#include "grouping/detail/long_double_text.hpp"

namespace {

using grouping::detail::ExactFixedText;
using grouping::detail::ExactFromDecimal;
using grouping::detail::ExactShortestText;

// Returns a copy of the characters written, cut at result.ptr, since the conversion reports its
// end by pointer. A failed conversion marks the test as failed but still returns what lies before
// result.ptr.
template <class Float>
std::string Shortest(Float value) {
  // The text has no exponent, so its length grows with the magnitude. With a 15-bit exponent the
  // largest value has 4933 digits, and the smallest starts with more than 4900 zeros after the
  // point.
  std::vector<char> buffer(6000);
  const auto result =
      ExactShortestText(buffer.data(), buffer.data() + buffer.size(), value);
  EXPECT_EQ(result.ec, std::errc{});
  return std::string(buffer.data(), result.ptr);
}

template <class Float>
std::string FixedText(Float value, int decimals) {
  // The decimals asked for come on top of the 6000 characters, which leave room for the sign, the
  // integer digits and the point.
  std::vector<char> buffer(static_cast<std::size_t>(decimals) + 6000);
  const auto result = ExactFixedText(
      buffer.data(), buffer.data() + buffer.size(), value, decimals);
  EXPECT_EQ(result.ec, std::errc{});
  return std::string(buffer.data(), result.ptr);
}

// The plain text "ddd.ddd" (no sign) read by the library.
template <class Float>
std::errc Read(std::string_view text, Float& value) {
  // The reader takes integer and fraction digits as two separate ranges, so the point must be cut
  // out here. A text without one passes a null fraction range.
  const std::size_t point = text.find('.');
  const char* first = text.data();
  const char* last = first + text.size();
  if (point == std::string_view::npos) {
    return ExactFromDecimal(first, last, nullptr, nullptr, value);
  }
  return ExactFromDecimal(first, first + point, first + point + 1, last, value);
}

template <class Float>
std::string Hex(Float value) {
  // Widening float or double to long double is exact, so one conversion serves all three types.
  // The result appears just in failure messages.
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text,
                                    static_cast<long double>(value),
                                    std::chars_format::hex);
  return std::string(text, result.ptr);
}

// Finite values of every exponent, subnormals among them, and the edges.
template <class Float>
std::vector<Float> Values(std::size_t count, std::uint64_t seed) {
  using Limits = std::numeric_limits<Float>;
  // These fixed values come first and stay even if count is smaller than their number, as the
  // random loop then adds none.
  std::vector<Float> values = {Limits::denorm_min(),
                               2 * Limits::denorm_min(),
                               Limits::min() / 2,
                               std::nextafter(Limits::min(), Float(0)),
                               Limits::min(),
                               Limits::max(),
                               std::nextafter(Limits::max(), Float(0)),
                               Float(1),
                               std::nextafter(Float(1), Float(0)),
                               std::nextafter(Float(1), Float(2)),
                               Float(0.1),
                               Float(2) / 3,
                               Float(1e22),
                               Float(1e23)};
  // Where the common paths hand values over.
  values.insert(
      values.end(),
      {Float(1e15), std::nextafter(Float(1e15), Float(0)),
       std::nextafter(Float(1e15), Float(1e16)), Float(8388608),
       std::nextafter(Float(8388608), Float(0)), Float(4398046511.103),
       Float(4398046511.104), Float(4398046511.105), Float(8796093022207.875),
       Float(8796093022208.125)});
  std::mt19937_64 rng(seed);
  constexpr int kDigits = Limits::digits;
  while (values.size() < count) {
    // The value drawn lies between 2^exponent and 2^(exponent + 1). For float the range is -149 to
    // 127: from the least subnormal, 2^-149, up to the values just under 2^128.
    const int exponent =
        Limits::min_exponent - kDigits +
        static_cast<int>(rng() % static_cast<std::uint64_t>(
                                     Limits::max_exponent -
                                     Limits::min_exponent + kDigits));
    // kDigits random bits, the top one set; a power of two now and then.
    Float significand = std::ldexp(Float(1), kDigits - 1);
    // One draw in eight on average keeps just the top bit. Powers of two matter because, in the
    // normal range, the neighbour below is half as far away as the one above.
    if (rng() % 8 != 0) {
      // Fills the bits under the top one in pieces of up to 32. For double, 52 bits remain: 32 at
      // bit 0, then 20 at bit 32. Each piece fits the significand, so every addition is exact and
      // the sum stays below 2^kDigits.
      for (int bit = 0; bit < kDigits - 1; bit += 32) {
        const auto bits = static_cast<std::uint32_t>(rng());
        const int width = std::min(32, kDigits - 1 - bit);
        significand +=
            std::ldexp(static_cast<Float>(bits >> (32 - width)), bit);
      }
    }
    // Subnormal results have fewer bits than the significand drawn, so ldexp rounds the surplus
    // away here.
    const Float value = std::ldexp(significand, exponent - (kDigits - 1));
    if (std::isfinite(value) && value != 0) values.push_back(value);
  }
  return values;
}

// Every decimal of a finite value's exact binary value.
template <class Float>
int ExactDecimals(Float value) {
  // The last bit of a value is worth 2^(exponent - digits), and a bit worth 2^-n needs n decimals.
  // For float 1, frexp gives exponent 1, so 24 - 1 = 23, an upper bound as trailing zeros count
  // too. Subnormals share the last place of the least normal value, hence the limit at
  // min_exponent: 24 + 125 = 149 decimals for the least float.
  int exponent = 0;
  std::frexp(value, &exponent);
  return std::max(0, std::numeric_limits<Float>::digits -
                         std::max(exponent,
                                  std::numeric_limits<Float>::min_exponent));
}

// Exact decimal arithmetic on plain texts "ddd.ddd" of the same count of
// decimals.
std::string Digits(const std::string& text) {
  // Without its point the text is an integer scaled by 10^decimals. Two such integers can be added
  // only if both texts had the same count of decimals.
  std::string digits = text;
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  return digits;
}

// Undoes Digits. Zeros are put in front until one digit stands before the point: "5" with 2
// decimals becomes "005", then "0.05". With no decimals there is no point at all.
std::string WithPoint(std::string digits, std::size_t decimals) {
  if (digits.size() <= decimals) {
    digits.insert(0, decimals + 1 - digits.size(), '0');
  }
  if (decimals > 0) digits.insert(digits.size() - decimals, ".");
  return digits;
}

// a + b, for texts of the same count of decimals.
std::string Sum(const std::string& a, const std::string& b,
                std::size_t decimals) {
  std::string x = Digits(a);
  std::string y = Digits(b);
  // One place more than the longer number, so the last carry has somewhere to go, as in 99 + 1 =
  // 100.
  const std::size_t size = std::max(x.size(), y.size()) + 1;
  x.insert(0, size - x.size(), '0');
  y.insert(0, size - y.size(), '0');
  std::string sum(size, '0');
  int carry = 0;
  for (std::size_t i = size; i-- > 0;) {
    const int digit = (x[i] - '0') + (y[i] - '0') + carry;
    sum[i] = static_cast<char>('0' + digit % 10);
    carry = digit / 10;
  }
  // Strips leading zeros but keeps decimals + 1 digits. "0.01" + "0.02" gives "0003", loses one
  // zero and ends as "0.03". If all digits are zero the search returns npos, and the second bound
  // applies.
  sum.erase(0, std::min(sum.find_first_not_of('0'), sum.size() - decimals - 1));
  return WithPoint(sum, decimals);
}

// (a + b) / 2, one decimal more.
std::string Midpoint(const std::string& a, const std::string& b,
                     std::size_t decimals) {
  // The added zero multiplies the sum by ten, which makes it even, so the halving below leaves no
  // remainder. For "0.1" and "0.2", "03" becomes "030", half of it is "015", and the result is
  // "0.15".
  const std::string sum = Digits(Sum(a, b, decimals)) + '0';
  std::string half(sum.size(), '0');
  int remainder = 0;
  for (std::size_t i = 0; i < sum.size(); ++i) {
    const int digit = remainder * 10 + (sum[i] - '0');
    half[i] = static_cast<char>('0' + digit / 2);
    remainder = digit % 2;
  }
  // This may strip zeros that belong after the point; WithPoint puts them back.
  half.erase(0, std::min(half.find_first_not_of('0'), half.size() - 1));
  return WithPoint(half, decimals + 1);
}

// The text one unit lower in its last digit, then nines: just below it.
std::string JustBelow(std::string text) {
  // Borrows as in subtraction by hand: trailing zeros turn to nines until a nonzero digit can give
  // one up. "2.50" becomes "2.49", then "2.4999999". The text needs a nonzero digit, or the loop
  // would run off its front, and a point, or the added nines would make it larger.
  std::size_t i = text.size() - 1;
  for (; text[i] == '0' || text[i] == '.'; --i) {
    if (text[i] == '0') text[i] = '9';
  }
  --text[i];
  return text + "99999";
}

// Tells whether the last significand bit is clear, which decides ties. Scaling by 2^-least turns
// the value into an integer: float 1 becomes 2^23, even, and its upper neighbour 2^23 + 1, odd.
// The least subnormal becomes 1, odd.
template <class Float>
bool IsEven(Float value) {
  int exponent = 0;
  std::frexp(value, &exponent);
  const int least = std::max(exponent, std::numeric_limits<Float>::min_exponent) -
                    std::numeric_limits<Float>::digits;
  return std::fmod(std::ldexp(value, -least), Float(2)) == 0;
}

// How a text between two neighbours reads: on either side of their midpoint,
// the nearer; at it, the even one; past the largest value, out of range.
template <class Float>
void ExpectMidpointsRound(Float low) {
  using Limits = std::numeric_limits<Float>;
  // For the largest value this is infinity, which has no digits, so the upper end is then built as
  // text from the largest value plus its last place. For float that is (2^128 - 2^104) + 2^104 =
  // 2^128.
  const Float high = std::nextafter(low, Limits::infinity());
  const bool overflows = std::isinf(high);
  // Both ends need the same count of decimals for Sum and Midpoint, so the larger one is used. The
  // largest value and its step are integers and need none.
  const int decimals =
      overflows ? 0 : std::max(ExactDecimals(low), ExactDecimals(high));
  const auto size = static_cast<std::size_t>(decimals);
  // Past the largest value, 2^max_exponent.
  const std::string high_text =
      overflows ? Sum(FixedText(low, 0),
                      FixedText(std::ldexp(Float(1), Limits::max_exponent -
                                                         Limits::digits),
                                0),
                      0)
                : FixedText(high, decimals);
  // Midpoint adds a decimal, so mid always has a point. JustBelow and the long run of zeros
  // further down depend on that.
  const std::string mid = Midpoint(FixedText(low, decimals), high_text, size);
  SCOPED_TRACE(Hex(low) + ", midpoint " + mid.substr(0, 60));
  Float value = 0;
  const std::errc at = Read(mid, value);
  // Neighbours alternate between even and odd, so an odd low means an even high. The largest value
  // has all its bits set and is odd: its tie would go up to 2^max_exponent, which is out of range.
  if (overflows || !IsEven(low)) {
    if (overflows) {
      EXPECT_EQ(at, std::errc::result_out_of_range);
    } else {
      EXPECT_EQ(at, std::errc{});
      EXPECT_EQ(value, high);
    }
  } else {
    EXPECT_EQ(at, std::errc{});
    EXPECT_EQ(value, low);
  }
  // Cleared before each read, so that a result left over from the one before cannot pass the
  // check.
  value = 0;
  EXPECT_EQ(Read(JustBelow(mid), value), std::errc{});
  EXPECT_EQ(value, low);
  // Above it, the last nonzero digit far beyond any the reader keeps.
  const std::string above = mid + std::string(20000, '0') + "1";
  value = 0;
  if (overflows) {
    EXPECT_EQ(Read(above, value), std::errc::result_out_of_range);
  } else {
    EXPECT_EQ(Read(above, value), std::errc{});
    EXPECT_EQ(value, high);
  }
}

template <class Float>
class ExactText : public testing::Test {};
using AllFloats = testing::Types<float, double, long double>;
TYPED_TEST_SUITE(ExactText, AllFloats);

// Each value must come back from its full expansion and from its shortest text.
// ExpectMidpointsRound then tests the gap between the value and its upper neighbour.
TYPED_TEST(ExactText, ExactDigitsReadBackAndMidpointsRoundToEven) {
  using Float = TypeParam;
  // The seed is fixed, so every run sees the same draws and a failure can be repeated.
  std::vector<Float> values = Values<Float>(200, 7);
  for (const Float value : values) {
    const std::string exact = FixedText(value, ExactDecimals(value));
    Float read = 0;
    EXPECT_EQ(Read(exact, read), std::errc{}) << exact.substr(0, 60);
    EXPECT_EQ(read, value) << exact.substr(0, 60);
    read = 0;
    EXPECT_EQ(Read(Shortest(value), read), std::errc{});
    EXPECT_EQ(read, value) << Shortest(value).substr(0, 60);
    ExpectMidpointsRound(value);
  }
  // Between 0 and the least subnormal: below its half nothing but zero.
  const Float least = std::numeric_limits<Float>::denorm_min();
  const int decimals = ExactDecimals(least);
  const std::string half =
      Midpoint(FixedText(Float(0), decimals), FixedText(least, decimals),
               static_cast<std::size_t>(decimals));
  // A failed read must leave its target alone. The 1 set here has to survive both failing reads
  // until it is checked.
  Float read = 1;
  // The exact half is a tie between 0 and the least subnormal, and zero is the even one. Rounding
  // a nonzero text to zero counts as out of range, not as a successful 0.
  EXPECT_EQ(Read(half, read), std::errc::result_out_of_range) << half;
  EXPECT_EQ(Read(JustBelow(half), read), std::errc::result_out_of_range);
  EXPECT_EQ(read, 1);
  // More digits after the exact half put the text just above it, so it rounds up to the least
  // subnormal.
  EXPECT_EQ(Read(half + "0000001", read), std::errc{});
  EXPECT_EQ(read, least);
  EXPECT_EQ(Read("0." + std::string(100000, '0') + "1", read),
            std::errc::result_out_of_range);
  EXPECT_EQ(Read("1" + std::string(5000, '0'), read),
            std::errc::result_out_of_range);
  // A text of zeros alone is a true zero and succeeds, unlike the tiny texts above. Starting from
  // 1 shows that the 0 was really written.
  for (const char* zero : {"0", "000", "0.0", "000.000000"}) {
    read = 1;
    EXPECT_EQ(Read(zero, read), std::errc{});
    EXPECT_EQ(read, 0);
  }
}

// The same digits as the standard library's exact conversions of float and
// double: shortest, with a count of decimals, and read.
template <class Float>
class StandardFloat : public testing::Test {};
using BinaryFloats = testing::Types<float, double>;
TYPED_TEST_SUITE(StandardFloat, BinaryFloats);

TYPED_TEST(StandardFloat, ExactConversionsAreTheStandardOnes) {
  using Float = TypeParam;
  std::vector<char> buffer(2000);
  char* const first = buffer.data();
  char* const last = first + buffer.size();
  std::mt19937_64 rng(11);
  for (const Float value : Values<Float>(30000, 3)) {
    for (const Float signed_value : {value, -value}) {
      // Without a precision, to_chars writes the shortest text that reads back, and the fixed
      // format keeps an exponent out of it. The buffer is reused, so each result is copied to a
      // string before the next call.
      const auto standard =
          std::to_chars(first, last, signed_value, std::chars_format::fixed);
      EXPECT_EQ(Shortest(signed_value), std::string(first, standard.ptr))
          << Hex(signed_value);
    }
    // From 0 to 39 decimals, so the text may be cut well short of the exact value or padded with
    // zeros beyond it.
    const int decimals = static_cast<int>(rng() % 40);
    const auto standard =
        std::to_chars(first, last, value, std::chars_format::fixed, decimals);
    EXPECT_EQ(FixedText(value, decimals), std::string(first, standard.ptr))
        << Hex(value) << " with " << decimals;
#if defined(__cpp_lib_to_chars)
    // A text near the value: its digits to a random count of decimals.
    const std::string text(first, standard.ptr);
    // The error codes are compared first, as a value is meaningful just when the read succeeded.
    // Tiny values often give texts such as "0.000", which both readers must take as a plain 0.
    Float expected = 0;
    const auto reference =
        std::from_chars(text.data(), text.data() + text.size(), expected);
    Float read = 0;
    const std::errc ec = Read(text, read);
    EXPECT_EQ(ec, reference.ec) << text;
    if (ec == std::errc{}) {
      EXPECT_EQ(read, expected) << text;
    }
#endif
  }
}

// What Parse and Shortest make of the smallest long doubles: subnormals read
// as themselves, whatever the standard library's std::from_chars says.
TEST(LongDoubleText, SubnormalsRoundTrip) {
  const long double least = std::numeric_limits<long double>::denorm_min();
  // LDBL_MIN - least is the largest subnormal and LDBL_MIN the smallest normal value, so both
  // sides of that border are covered.
  for (const long double value :
       {LDBL_MIN / 2, least, -least, 3 * least, LDBL_MIN - least, LDBL_MIN,
        -LDBL_MIN / 1024}) {
    for (const grouping::Style* style :
         {&grouping::kEnglish, &grouping::kGerman, &grouping::kPlain}) {
      const std::string text = grouping::Shortest(value, *style);
      EXPECT_EQ(grouping::Parse<long double>(text, *style), value)
          << Hex(value);
      // Three decimals beyond the exact expansion add zeros and no rounding, so the text still
      // stands for exactly this value.
      const std::string fixed =
          grouping::Fixed(value, ExactDecimals(value) + 3, *style);
      EXPECT_EQ(grouping::Parse<long double>(fixed, *style), value)
          << Hex(value);
    }
  }
  // -0 and 0 compare equal, so this line cannot see a lost sign; the signbit check after it can.
  EXPECT_EQ(grouping::Parse<long double>("-0"), 0.0L);
  EXPECT_TRUE(std::signbit(grouping::Parse<long double>("-0.000")));
}

TEST(LongDoubleText, EveryValueReadsBackInEveryStyle) {
  for (const long double value : Values<long double>(500, 5)) {
    for (const long double signed_value : {value, -value}) {
      for (const grouping::Style* style :
           {&grouping::kEnglish, &grouping::kFrench, &grouping::kIndian}) {
        const std::string text = grouping::Shortest(signed_value, *style);
        long double read = 0;
        const auto result = grouping::FromChars(
            text.data(), text.data() + text.size(), read, *style);
        EXPECT_EQ(result.ec, std::errc{}) << text.substr(0, 60);
        // The whole text must be consumed. A reader that stopped early, say at a group separator,
        // would show here.
        EXPECT_EQ(result.ptr, text.data() + text.size());
        EXPECT_EQ(read, signed_value) << Hex(signed_value);
      }
    }
  }
}

// The binary value itself, rounded to the nearest with ties to even, in any
// format.
TEST(LongDoubleText, FixedRoundsHalfwayCasesToEven) {
  // Ties go to the even digit: 0.125 gives 0.12, 0.375 gives 0.38. A negative value that rounds to
  // zero keeps its minus. 999.995 rounds up to 1,000, where the carry adds both a digit and a
  // separator.
  const struct {
    long double value;
    int decimals;
    const char* english;
  } cases[] = {
      {2.5L, 0, "2"},
      {3.5L, 0, "4"},
      {-2.5L, 0, "-2"},
      {0.5L, 0, "0"},
      {-0.5L, 0, "-0"},
      {0.125L, 2, "0.12"},
      {0.375L, 2, "0.38"},
      {0.0625L, 3, "0.062"},
      {0.1875L, 3, "0.188"},
      {0x1p-21L, 20, "0.00000047683715820312"},  // ...203125
      {0x3p-21L, 20, "0.00000143051147460938"},  // ...609375
      {0x1p39L + 0x3p-21L, 20, "549,755,813,888.00000143051147460938"},
      {0.001L, 2, "0.00"},
      {-0.001L, 2, "-0.00"},
      {999.995L, 0, "1,000"},
      {0x1p70L, 2, "1,180,591,620,717,411,303,424.00"},
      {-0.0L, 2, "-0.00"},
      {0.0L, 0, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.value) + " with " + std::to_string(c.decimals));
    EXPECT_EQ(grouping::Fixed(c.value, c.decimals), c.english);
    // The plain style must differ from the English text by its commas alone, so one expected text
    // serves both styles and the direct call to ExactFixedText.
    std::string plain = c.english;
    plain.erase(std::remove(plain.begin(), plain.end(), ','), plain.end());
    EXPECT_EQ(grouping::Fixed(c.value, c.decimals, grouping::kPlain), plain);
    EXPECT_EQ(FixedText(c.value, c.decimals), plain);
  }
}

// The conversions round as they say, whatever rounding the thread has set.
TEST(LongDoubleText, TextsDependOnNoRoundingMode) {
  // Values and reference texts are made before the mode changes, since the arithmetic in Values
  // could itself round differently under another mode.
  const std::vector<long double> values = Values<long double>(200, 9);
  std::vector<std::string> texts;
  for (const long double value : values) {
    texts.push_back(Shortest(value) + " " + FixedText(value, 25));
  }
  const int saved = std::fegetround();
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    // A nonzero return means the mode could not be set here, so there is nothing to test.
    if (std::fesetround(mode) != 0) continue;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string shortest = Shortest(values[i]);
      EXPECT_EQ(shortest + " " + FixedText(values[i], 25), texts[i]);
      long double read = 0;
      EXPECT_EQ(Read(shortest, read), std::errc{});
      EXPECT_EQ(read, values[i]) << shortest.substr(0, 60);
    }
  }
  // The rounding mode belongs to the thread and would carry over into later tests. The EXPECT
  // checks above go on after a failure, so this line is still reached.
  std::fesetround(saved);
}

// A buffer one byte short is refused, and nothing is written past it.
TEST(LongDoubleText, BuffersOfExactlyTheTextsSize) {
  for (const long double value :
       {0.0L, -1234.5L, LDBL_MAX, -LDBL_MIN,
        std::numeric_limits<long double>::denorm_min()}) {
    // -1 stands for the shortest text; the others are counts of decimals. 20000 goes past the
    // exact digits of these values, so the zeros that pad the text are bounds-checked too.
    for (const int decimals : {-1, 0, 3, 20000}) {
      const std::string text =
          decimals < 0 ? Shortest(value) : FixedText(value, decimals);
      // The extra '*' lies one past the end given to the conversion, and it must still be there
      // afterwards.
      std::string buffer(text.size() + 1, '*');
      char* const first = buffer.data();
      const auto written =
          decimals < 0
              ? ExactShortestText(first, first + text.size(), value)
              : ExactFixedText(first, first + text.size(), value, decimals);
      EXPECT_EQ(written.ec, std::errc{});
      EXPECT_EQ(std::string(first, written.ptr), text);
      EXPECT_EQ(buffer.back(), '*');
      // One character less must fail and return the end it was given, as std::to_chars does. For
      // the text "0" the range is empty.
      const auto short_by_one =
          decimals < 0
              ? ExactShortestText(first, first + text.size() - 1, value)
              : ExactFixedText(first, first + text.size() - 1, value, decimals);
      EXPECT_EQ(short_by_one.ec, std::errc::value_too_large);
      EXPECT_EQ(short_by_one.ptr, first + text.size() - 1);
    }
  }
}

}  // namespace
