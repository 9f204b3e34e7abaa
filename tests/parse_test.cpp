// Reading numbers back: round trips through every writer, the strict
// refusals and lenient readings, long and near-halfway texts against
// std::from_chars on the plain text, and what Parse throws.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "grouping/grouping.hpp"
#include "plain_reference.hpp"

namespace {

using grouping::FromChars;
using grouping::Leniency;
using grouping::Parse;
using grouping::Pattern;
using grouping::Style;

// __extension__ keeps pedantic builds from warning about 128-bit integers, which ISO C++ does not
// have.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 Uint128;

// Separator and point take four bytes each in UTF-8, so a reader that assumes one byte, or up to
// three, goes wrong here. Lengths in these tests are bytes, not characters.
const Style kFourBytes{"\xf0\x9f\x98\x80", "\xf0\x9f\x99\x82"};
const Style kMinimumThreeIndian{",", ".", Pattern::kIndian, 3};
// The minimum decides whether a number is grouped at all: 1234 stays "1234" because one digit
// would stand before the separator, while 12345 becomes "12.345". Once grouping starts, it goes on
// as in other styles of threes.
const Style kMinimumTwo{".", ",", Pattern::kThousands, 2};
// Groupings beyond the three patterns: groups of four, 2;2;2;3, and one
// group of three then none.
const Style kFours{",", ".", grouping::Grouping{4}};
// Sizes count from the right and the last one repeats: 1234567890123 is cut into 1 234 567 89 01
// 23, with five separators of three bytes, 28 bytes in all.
const Style kTwosThenThrees{"\xe2\x80\xaf", ".",
                            grouping::Grouping{2, 2, 2, 3}};
// The -1 ends the grouping, so 1234567890 is written "1234567'890" and a second separator is out
// of place.
const Style kOneGroup{"'", ".", grouping::Grouping{3, -1}};
// A convention that groups nothing, with ',' as its point, as bg_BG's.
const Style kNothingGrouped{".", ",", Pattern::kNone};
// The ASCII apostrophe. Strictly it is the one this style reads; leniently U+2019 is taken for it
// too, as the rows of kReadings show.
const Style kTypedApostrophe{"'", "."};

// Pairs a style with a name for failure messages, since a style alone would not tell which pass of
// a loop failed. It points at the style without owning it, so the style has to outlive the table.
struct NamedStyle {
  const char* name;
  const Style* style;
};
// The round trips and the comparisons with the standard library loop over this table, so a style
// added here is covered by them at once. Its separator has to differ from its point, or the
// written texts would be ambiguous.
const NamedStyle kStyles[] = {
    {"kEnglish", &grouping::kEnglish},
    {"kGerman", &grouping::kGerman},
    {"kFrench", &grouping::kFrench},
    {"kSwiss", &grouping::kSwiss},
    {"kIndian", &grouping::kIndian},
    {"kUnderscore", &grouping::kUnderscore},
    {"kPlain", &grouping::kPlain},
    {"4-byte separator and point", &kFourBytes},
    {"Indian, min_grouping_digits 3", &kMinimumThreeIndian},
    {"min_grouping_digits 2", &kMinimumTwo},
    {"groups of four", &kFours},
    {"2;2;2;3", &kTwosThenThrees},
    {"3;-1", &kOneGroup},
};
constexpr Leniency kLeniencies[] = {Leniency::kStrict, Leniency::kLenient};

// The text in a buffer of exactly its size, so that a read past its end is
// caught by the address sanitizer.
class ExactBuffer {
 public:
  // An empty text still gets one allocated byte, so that begin() is a real pointer, while size_
  // stays 0 and begin() equals end().
  explicit ExactBuffer(std::string_view text)
      : size_(text.size()),
        bytes_(new char[text.size() + (text.empty() ? 1 : 0)]) {
    // The data pointer of an empty view may be null, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (!text.empty()) std::memcpy(bytes_.get(), text.data(), text.size());
  }
  // Both pointers die with the buffer. A result that points into it has to be turned into an
  // offset before the buffer goes out of scope, as ReadOf does.
  const char* begin() const { return bytes_.get(); }
  const char* end() const { return bytes_.get() + size_; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

// A plain "-123.45" of any length in `style`, its separators where the
// style's group sizes put them.
std::string InStyle(std::string_view plain, const Style& style) {
  // Takes the sign off first so that it is not counted as a digit, then works on the integer
  // digits and copies the fraction as it stands. Leading zeros get no special treatment: a plain
  // text with many of them would come out with separators that FromChars refuses.
  std::string out;
  if (!plain.empty() && plain.front() == '-') {
    out += '-';
    plain.remove_prefix(1);
  }
  // Without a point, find gives npos, the substr below takes the whole text as integer digits, and
  // no fraction is written at the end.
  const std::size_t point = plain.find('.');
  const std::string_view integer = plain.substr(0, point);
  // The count takes the style's minimum into account, so a number too short to be grouped gets 0
  // and no cuts.
  const int count = style.SeparatorCount(static_cast<int>(integer.size()));
  std::vector<std::size_t> cuts;  // digits to the left of each separator
  std::size_t right = 0;
  for (int i = 0; i < count; ++i) {
    // Group 0 is the rightmost. For "1234567" in groups of three, `right` becomes 3 and then 6,
    // and the cuts are at 4 and 1, which gives "1,234,567". This relies on the count leaving at
    // least one digit in front of the last cut: otherwise the unsigned subtraction would wrap.
    right += static_cast<std::size_t>(style.GroupSize(i));
    cuts.push_back(integer.size() - right);
  }
  for (std::size_t i = 0; i < integer.size(); ++i) {
    // The cuts are stored from right to left, in falling order, so a plain search is used and not
    // one that needs them ascending.
    if (std::find(cuts.begin(), cuts.end(), i) != cuts.end()) {
      out += style.separator();
    }
    out += integer[i];
  }
  if (point != std::string_view::npos) {
    out += style.point();
    out += plain.substr(point + 1);
  }
  return out;
}

template <class Number>
struct Read {
  // What FromChars returned, with its pointer turned into a count of bytes from the start so that
  // it outlives the buffer it pointed into.
  std::errc ec;
  std::size_t used;
  Number value;
};

// Reads from an exact buffer into a number preset to 77. On an error FromChars has to leave the
// number alone, so callers expect to find 77 again; a text that reads as 77 could not show the
// difference.
template <class Number>
Read<Number> ReadOf(std::string_view text, const Style& style,
                    Leniency leniency, Number untouched = Number(77)) {
  const ExactBuffer buffer(text);
  Number value = untouched;
  const auto result =
      FromChars(buffer.begin(), buffer.end(), value, style, leniency);
  // The offset is computed while `buffer` is still alive; the pointer would dangle after the
  // return.
  return {result.ec, static_cast<std::size_t>(result.ptr - buffer.begin()),
          value};
}

// std::to_string has no overload for 128-bit integers, so the digits come from the test support
// code.
std::string Text(Uint128 value) { return testing_support::PlainDigits(value); }

template <class Integer>
std::string Describe(Integer value) {
  if constexpr (sizeof(Integer) > 8) {
    const bool negative = value < 0;
    const auto magnitude = negative ? Uint128{0} - static_cast<Uint128>(value)
                                    : static_cast<Uint128>(value);
    return (negative ? "-" : "") + Text(magnitude);
  } else {
    return std::to_string(value);
  }
}

// The standard traits know no 128-bit types in strict ISO modes.
template <class Integer>
using UnsignedOf = typename grouping::detail::IntegerTraits<Integer>::Unsigned;
template <class Integer>
constexpr bool kSignedType = grouping::detail::IntegerTraits<Integer>::kSigned;

template <class Integer>
std::vector<Integer> IntegerValues() {
  using Unsigned = UnsignedOf<Integer>;
  constexpr bool kSigned = kSignedType<Integer>;
  // An unsigned value of all ones, shifted right by one for a signed type: 255 becomes 127 for
  // signed char. The inner cast matters for types narrower than int, where ~ works on a promoted
  // int and gives -1, which would stay -1 when shifted.
  const auto max = static_cast<Integer>(static_cast<Unsigned>(~Unsigned{0}) >>
                                        (kSigned ? 1 : 0));
  // Computed from max because negating the smallest value would not fit: -127 - 1 is -128 for
  // signed char.
  const auto min = kSigned ? static_cast<Integer>(-max - 1) : Integer{0};
  std::vector<Integer> values = {min, static_cast<Integer>(min + 1),
                                 max, static_cast<Integer>(max - 1),
                                 0,   1};
  if constexpr (kSigned) values.push_back(-1);
  Unsigned power = 1;
  // Comparing with max / 10 before multiplying keeps `power` from overflowing. For signed char the
  // limit is 12, so 1 and 10 are multiplied and the loop stops at 100.
  while (power <= static_cast<Unsigned>(max) / 10) {
    power = static_cast<Unsigned>(power * 10);
    // The number of digits, and often of separators, changes at a power of ten: 999 has none in
    // groups of three, 1000 and 1001 have one.
    for (const Unsigned near : {static_cast<Unsigned>(power - 1), power,
                                static_cast<Unsigned>(power + 1)}) {
      values.push_back(static_cast<Integer>(near));
      if constexpr (kSigned)
        values.push_back(static_cast<Integer>(-static_cast<Integer>(near)));
    }
  }
  std::mt19937_64 rng(12);
  for (int i = 0; i < 200; ++i) {
    // The generator gives 64 bits per call, so two draws are joined to fill the 128-bit types; the
    // cast below keeps the low bits for narrower ones.
    const Uint128 random = static_cast<Uint128>(rng()) << 64 | rng();
    // Uniform bits give nearly the greatest length almost every time. Shifting them right by 0 to
    // width - 1 places spreads the lengths, and stays below the width, where a shift would be
    // undefined.
    auto bits = static_cast<Unsigned>(random);
    // Every length, not only the longest.
    bits = static_cast<Unsigned>(bits >> (rng() % (8 * sizeof(Unsigned))));
    // For signed types a pattern with its top bit still set becomes a negative number, so both
    // signs are drawn.
    values.push_back(static_cast<Integer>(bits));
  }
  return values;
}

template <class Integer>
class IntegerRoundTrip : public ::testing::Test {};
using IntegerTypes =
    ::testing::Types<signed char, unsigned char, short, unsigned short, int,
                     unsigned, long, unsigned long, long long,
                     unsigned long long, Int128, Uint128>;
TYPED_TEST_SUITE(IntegerRoundTrip, IntegerTypes);

// Reads back each written text twice: through Parse, which throws on failure, and through
// FromChars, whose error code and end show that the last byte was reached. Both modes have to
// agree, since lenient reading may accept more but must not change what strict reading accepts.
TYPED_TEST(IntegerRoundTrip, ParseReadsWhatGroupedWrites) {
  for (const auto& [name, style] : kStyles) {
    for (const TypeParam value : IntegerValues<TypeParam>()) {
      const std::string text = grouping::Grouped(value, *style);
      for (const Leniency leniency : kLeniencies) {
        EXPECT_EQ(Parse<TypeParam>(text, *style, leniency), value)
            << name << ": " << text;
        const auto read = ReadOf<TypeParam>(text, *style, leniency);
        EXPECT_EQ(read.ec, std::errc{}) << name << ": " << text;
        EXPECT_EQ(read.used, text.size()) << name << ": " << text;
      }
    }
  }
}

// Builds the nearest values outside the type and some far beyond it, then expects the rule of
// std::from_chars: an error code, the end behind the whole number, and the target untouched.
TYPED_TEST(IntegerRoundTrip, OneBeyondTheTypeIsOutOfRangeAndTakenWhole) {
  using Unsigned = UnsignedOf<TypeParam>;
  constexpr bool kSigned = kSignedType<TypeParam>;
  const auto max = static_cast<Uint128>(static_cast<Unsigned>(~Unsigned{0}) >>
                                        (kSigned ? 1 : 0));
  // One more than the largest, in decimal: 2^128 does not fit 128 bits.
  std::string above = Text(max);
  // Adds one on the decimal text, from the right: a 9 turns to 0 and carries on, and the first
  // other digit is raised, so 127 becomes 128 at once. No type's largest value consists of nines
  // alone, so the carry ends inside the text and the length stays.
  for (std::size_t i = above.size(); i-- > 0;) {
    if (above[i] != '9') {
      ++above[i];
      break;
    }
    above[i] = '0';
  }
  std::vector<std::string> beyond = {above};
  // The negative side reaches one further than the positive, so the first value below it is max +
  // 2 with a minus sign: -129 for signed char, whose smallest is -128.
  if constexpr (kSigned) beyond.push_back("-" + Text(max + 2));
  // Digits far beyond any type, and the largest 128-bit value times ten.
  beyond.push_back(std::string(5000, '9'));
  // A check made after multiplying by ten in 128 bits would see a wrapped product here; the
  // overflow has to be noticed before or during the step.
  beyond.push_back(Text(~Uint128{0}) + "0");
  for (const auto& [name, style] : kStyles) {
    for (const std::string& plain : beyond) {
      const std::string text = InStyle(plain, *style);
      for (const Leniency leniency : kLeniencies) {
        const auto read = ReadOf<TypeParam>(text, *style, leniency);
        EXPECT_EQ(read.ec, std::errc::result_out_of_range)
            << name << ": " << text;
        // The end lies behind the number even though it does not fit, so a caller can skip it and
        // read on.
        EXPECT_EQ(read.used, text.size()) << name;
        EXPECT_EQ(read.value, TypeParam(77)) << name;
      }
      // Parse has to tell a value that is too large from a malformed text by the type of its
      // exception.
      EXPECT_THROW(Parse<TypeParam>(text, *style), std::out_of_range);
    }
  }
  // Leading zeros are digits, not magnitude.
  const std::string padded = std::string(300, '0') + Text(max);
  // A reader that judged the range by the count of digits would refuse this text of more than 300.
  // It has no separators at all, which strict reading accepts for any length.
  EXPECT_EQ(
      ReadOf<TypeParam>(padded, grouping::kEnglish, Leniency::kStrict).value,
      static_cast<TypeParam>(max));
}

template <class Float>
std::vector<Float> FloatValues() {
  using Limits = std::numeric_limits<Float>;
  // The ends of the range come first: both zeros, the smallest normal and subnormal numbers, and
  // the largest. After them come a few ordinary decimals, among them 1e23, which no binary format
  // here holds exactly.
  std::vector<Float> values = {Float(0),
                               -Float(0),
                               Limits::min(),
                               Limits::denorm_min(),
                               -Limits::denorm_min(),
                               Limits::max(),
                               -Limits::max(),
                               Limits::min() / 3,
                               Float(0.1),
                               Float(1234567.891),
                               Float(-2.5),
                               Float(1e23)};
  using Bits =
      std::conditional_t<sizeof(Float) == 8, std::uint64_t, std::uint32_t>;
  std::mt19937_64 rng(21);
  // Random bit patterns, not random numbers, spread the values over the whole range of exponents.
  // Infinities and NaNs are dropped, so the vector holds 600 finite values and callers may write
  // them as digits.
  while (values.size() < 600) {
    const auto bits = static_cast<Bits>(rng());
    Float value;
    // Copying the bytes is the defined way to reinterpret them; reading the integer through a
    // Float pointer would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

// Equal, zeros of the same sign, or both NaN; a long double's padding bytes
// aside.
template <class Float>
bool SameBits(Float a, Float b) {
  // Plain == falls short at two points: NaN differs from itself, and -0 equals 0. The first is
  // settled here, the second by comparing the sign bits below.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

template <class Float>
class FloatRoundTrip : public ::testing::Test {};
using BinaryFloats = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FloatRoundTrip, BinaryFloats);

// Shortest writes just enough digits to tell a value from its neighbours, so a reading off by one
// unit in the last place fails here. The sign of zero has to survive as well.
TYPED_TEST(FloatRoundTrip, ParseOfShortestIsBitIdentical) {
  for (const auto& [name, style] : kStyles) {
    for (const TypeParam value : FloatValues<TypeParam>()) {
      const std::string text = grouping::Shortest(value, *style);
      for (const Leniency leniency : kLeniencies) {
        const auto read = Parse<TypeParam>(text, *style, leniency);
        EXPECT_TRUE(SameBits(read, value)) << name << ": " << text;
      }
    }
  }
}

// What the standard library reads from a plain text: std::from_chars where
// it has it for the type; else glibc's correctly rounded strto*_l in the C
// locale, with std::from_chars' range rule (libc++ has no floating-point
// std::from_chars).
template <class Float>
struct Reference {
  std::errc ec;
  std::size_t used;
  Float value;
};

template <class Float>
Reference<Float> StandardReading(const std::string& plain) {
  // The same 77 as in ReadOf. An out-of-range text leaves it in place on both sides, so callers
  // can compare the values without first looking at the error code.
  Reference<Float> reference{std::errc{}, 0, Float(77)};
#if defined(__cpp_lib_to_chars)
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(),
                                      reference.value);
  reference.ec = result.ec;
  reference.used = static_cast<std::size_t>(result.ptr - plain.data());
#else
  // Made once and kept for the whole run. The explicit C locale makes '.' the decimal point
  // whatever the global locale is.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  char* end = nullptr;
  // The strto functions set errno on an error but do not clear it on success, so an old ERANGE
  // would otherwise be taken for this call's.
  errno = 0;
  Float value;
  if constexpr (std::is_same_v<Float, float>) {
    value = strtof_l(plain.c_str(), &end, c_locale);
  } else if constexpr (std::is_same_v<Float, double>) {
    value = strtod_l(plain.c_str(), &end, c_locale);
  } else {
    value = strtold_l(plain.c_str(), &end, c_locale);
  }
  reference.used = static_cast<std::size_t>(end - plain.c_str());
  // Tells a true zero from an underflow: "0.000" has no nonzero digit and is in range, while a
  // zero read from a text with such a digit means the value was too small.
  const bool nonzero = plain.find_first_of("123456789") != std::string::npos;
  // For float and double errno will not do, because ERANGE may also be set for a subnormal result
  // that is perfectly representable. They go by the result: infinite, or zero from nonzero digits.
  // Long double goes by errno.
  const bool out_of_range = std::is_same_v<Float, long double>
                                ? errno == ERANGE
                                : std::isinf(value) || (value == 0 && nonzero);
  if (out_of_range) {
    reference.ec = std::errc::result_out_of_range;
  } else {
    reference.value = value;
  }
#endif
  return reference;
}

// Whether the standard library reads a long double as one: MinGW's reads the
// double it narrows to, and is no reference there.
template <class Float>
bool StandardReadingIsExact() {
  // 0.1 has no finite binary form, so its nearest double and its nearest long double differ. If
  // the reading equals 0.1L, nothing was narrowed on the way. Where both types have the same
  // precision there is nothing to lose, and the answer is true without a reading.
  if constexpr (std::is_same_v<Float, long double> &&
                LDBL_MANT_DIG > DBL_MANT_DIG) {
    return StandardReading<long double>("0.1").value == 0.1L;
  } else {
    return true;
  }
}

template <class Float>
class FixedRoundTrip : public ::testing::Test {};
using AllFloats = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(FixedRoundTrip, AllFloats);

// Fixed rounds to a number of decimals, so its text need not read back as the value it came from:
// 1234567.891 with two decimals is 1234567.89. The expected value is therefore what the standard
// library reads from the same digits without separators.
TYPED_TEST(FixedRoundTrip, ParseOfFixedIsTheStandardReadingOfThePlainText) {
  if (!StandardReadingIsExact<TypeParam>()) {
    GTEST_SKIP() << "std::from_chars narrows a long double to double here";
  }
  std::vector<long double> values;
  for (const double value : FloatValues<double>()) values.push_back(value);
  values.push_back(0.125L);
  values.push_back(-1e-5L);
  for (const auto& [name, style] : kStyles) {
    // Taking one value in three keeps the product of styles, values and decimals affordable.
    for (std::size_t i = 0; i < values.size(); i += 3) {
      const auto value = static_cast<TypeParam>(values[i]);
      // Many of the doubles lie beyond float's range and turn infinite in the cast; Fixed would
      // give them no digits to compare.
      if (!std::isfinite(value)) continue;
      // 0 decimals leaves no point in the text, and 40 goes far beyond the digits that any of the
      // three types can tell apart.
      for (const int decimals : {0, 2, 3, 17, 40}) {
        const std::string text = grouping::Fixed(value, decimals, *style);
        const std::string plain =
            grouping::Fixed(value, decimals, grouping::kPlain);
        const auto expected = StandardReading<TypeParam>(plain);
        const auto read = ReadOf<TypeParam>(text, *style, Leniency::kStrict);
        EXPECT_EQ(read.ec, expected.ec) << name << ": " << text;
        // The whole text has to be taken even where the reference reports a value out of range.
        EXPECT_EQ(read.used, text.size()) << name << ": " << text;
        EXPECT_TRUE(SameBits(read.value, expected.value))
            << name << ": " << text;
      }
    }
  }
}

// One text read in one style, strictly and leniently. `used` -1: refused,
// {first, errc::invalid_argument}.
struct Reading {
  // Points to a style defined elsewhere, so rows can share one and the table stays cheap to build.
  const Style* style;
  const char* text;
  bool integer;  // read as std::int64_t, else as double
  // Bytes read, not characters: "1\xe2\x80\xaf" followed by "234,5" counts 9, because its
  // separator takes three.
  int strict_used;
  // A double serves integer rows too. The largest value in the table, 1234567890123, is far below
  // 2^53, so the conversion back to an integer is exact.
  double strict_value;
  int lenient_used;
  double lenient_value;
};

// Strict mode fails in two ways. A separator of the style in the wrong place refuses the whole
// text, as "1,23" does, while a byte that is no separator of the style ends the number: "1 234,5"
// in kFrench reads 1 and uses one byte. Lenient mode drops separators wherever digits follow, so
// "1.5" in kGerman reads 15 and a decimal of another convention changes its value. A separator
// after a leading zero is refused in both.
const Reading kReadings[] = {
    // Where Grouped puts them, or none at all.
    {&grouping::kEnglish, "1,234,567", true, 9, 1234567, 9, 1234567},
    {&grouping::kEnglish, "1234567", true, 7, 1234567, 7, 1234567},
    {&grouping::kEnglish, "-1,234.5", false, 8, -1234.5, 8, -1234.5},
    {&grouping::kIndian, "12,34,567", true, 9, 1234567, 9, 1234567},
    {&grouping::kGerman, "1.234,5", false, 7, 1234.5, 7, 1234.5},
    {&kMinimumTwo, "12.345", true, 6, 12345, 6, 12345},
    {&kMinimumTwo, "1234", true, 4, 1234, 4, 1234},
    // Grouped writes no separator behind a leading zero: such a text is a
    // decimal of another convention, refused in either mode.
    {&grouping::kEnglish, "0,001", true, -1, 0, -1, 0},
    {&grouping::kEnglish, "0001,234", true, -1, 0, -1, 0},
    {&grouping::kEnglish, "0,250", true, -1, 0, -1, 0},
    {&grouping::kEnglish, "0,25", false, -1, 0, -1, 0},
    {&grouping::kEnglish, "-0,5", false, -1, 0, -1, 0},
    {&grouping::kGerman, "0.500", false, -1, 0, -1, 0},
    {&grouping::kIndian, "0,00,000", true, -1, 0, -1, 0},
    {&grouping::kEnglish, "0.25", false, 4, 0.25, 4, 0.25},
    {&grouping::kEnglish, "007", true, 3, 7, 3, 7},
    {&grouping::kEnglish, "1,5", false, -1, 0, 3, 15},
    // Wrong first, middle and last groups; the wrong pattern or minimum.
    {&grouping::kEnglish, "1,23", true, -1, 0, 4, 123},
    {&grouping::kEnglish, "1234,567", true, -1, 0, 8, 1234567},
    {&grouping::kEnglish, "12,34,567", true, -1, 0, 9, 1234567},
    {&grouping::kEnglish, "1,2345", true, -1, 0, 6, 12345},
    {&grouping::kEnglish, "1,2345,678", true, -1, 0, 10, 12345678},
    {&grouping::kEnglish, "1,234,56", true, -1, 0, 8, 123456},
    {&grouping::kEnglish, "1,234,56.5", false, -1, 0, 10, 123456.5},
    {&grouping::kIndian, "1,234,567", true, -1, 0, 9, 1234567},
    {&grouping::kGerman, "1.5", false, -1, 0, 3, 15},
    {&kMinimumTwo, "1.234", true, -1, 0, 5, 1234},
    // A style that groups nothing reads no separator.
    {&grouping::kPlain, "1,234", true, 1, 1, 1, 1},
    {&kNothingGrouped, "1.5", false, 1, 1, 1, 1},
    {&kNothingGrouped, "1234,5", false, 6, 1234.5, 6, 1234.5},
    {&kFours, "1,2345,6789", true, 11, 123456789, 11, 123456789},
    {&kFours, "123,456,789", true, -1, 0, 11, 123456789},
    {&kOneGroup, "1234567'890", true, 11, 1234567890, 11, 1234567890},
    {&kOneGroup, "1'234'567'890", true, -1, 0, 13, 1234567890},
    {&kTwosThenThrees,
     "1\xe2\x80\xaf"
     "234\xe2\x80\xaf"
     "567\xe2\x80\xaf"
     "89\xe2\x80\xaf"
     "01\xe2\x80\xaf"
     "23",
     true, 28, 1234567890123, 28, 1234567890123},
    // A separator without a digit after it ends the number before it:
    // doubled, trailing, before a space or the point.
    {&grouping::kEnglish, "1,234, 5", true, 5, 1234, 5, 1234},
    {&grouping::kEnglish, "1,234,", true, 5, 1234, 5, 1234},
    {&grouping::kEnglish, "1,,234", true, 1, 1, 1, 1},
    {&grouping::kEnglish, "1,.5", false, 1, 1, 1, 1},
    // A leading separator, a sign or white space: no number.
    {&grouping::kEnglish, ",123", true, -1, 0, -1, 0},
    {&grouping::kEnglish, "+1", true, -1, 0, -1, 0},
    {&grouping::kEnglish, " 1", false, -1, 0, -1, 0},
    {&grouping::kEnglish, "-", false, -1, 0, -1, 0},
    {&grouping::kEnglish, ".5", false, -1, 0, -1, 0},
    // Points: none in integers, digits after them, no separators there, no
    // exponent.
    {&grouping::kEnglish, "1,234.5", true, 5, 1234, 5, 1234},
    {&grouping::kEnglish, "1,234.567,8", false, 9, 1234.567, 9, 1234.567},
    {&grouping::kEnglish, "1,234.", false, 5, 1234, 5, 1234},
    {&grouping::kEnglish, "1.5e3", false, 3, 1.5, 3, 1.5},
    // Spaces: leniently, any of four for a space separator.
    {&grouping::kFrench,
     "1\xe2\x80\xaf"
     "234,5",
     false, 9, 1234.5, 9, 1234.5},
    {&grouping::kFrench, "1 234,5", false, 1, 1, 7, 1234.5},
    {&grouping::kFrench,
     "1\xc2\xa0"
     "234",
     true, 1, 1, 6, 1234},
    {&grouping::kFrench,
     "1\xe2\x80\x89"
     "234",
     true, 1, 1, 7, 1234},
    {&grouping::kFrench, "12 34", true, 2, 12, 5, 1234},
    {&grouping::kEnglish, "1 234", true, 1, 1, 1, 1},
    // Apostrophes: leniently, any of three for an apostrophe separator.
    {&grouping::kSwiss, "1'234.5", false, 1, 1, 7, 1234.5},
    {&grouping::kSwiss, "1\xca\xbc" "234", true, 1, 1, 6, 1234},
    {&kTypedApostrophe, "1\xe2\x80\x99" "234", true, 1, 1, 7, 1234},
    {&kTypedApostrophe, "1'234", true, 5, 1234, 5, 1234},
    // Not numbers people write, but std::from_chars reads them.
    {&grouping::kEnglish, "-Infinity", false, 9, -HUGE_VAL, 9, -HUGE_VAL},
    {&grouping::kEnglish, "INFINITE", false, 3, HUGE_VAL, 3, HUGE_VAL},
    {&grouping::kEnglish, "inf", true, -1, 0, -1, 0},
};

// Checks one row in one mode. A negative `used` expects the full refusal: invalid_argument, no
// byte taken and the 77 still in place. Otherwise the three parts of the result are compared with
// the row.
template <class Number>
void ExpectReading(const Reading& row, Leniency leniency, int used,
                   double value) {
  const auto read = ReadOf<Number>(row.text, *row.style, leniency);
  const char* mode = leniency == Leniency::kStrict ? "strict" : "lenient";
  if (used < 0) {
    EXPECT_EQ(read.ec, std::errc::invalid_argument) << mode << ": " << row.text;
    EXPECT_EQ(read.used, 0u) << mode << ": " << row.text;
    EXPECT_EQ(read.value, Number(77)) << mode << ": " << row.text;
  } else {
    EXPECT_EQ(read.ec, std::errc{}) << mode << ": " << row.text;
    EXPECT_EQ(read.used, static_cast<std::size_t>(used))
        << mode << ": " << row.text;
    EXPECT_EQ(read.value, static_cast<Number>(value))
        << mode << ": " << row.text;
  }
}

// The row's flag picks the type, and the type changes the result: "1,234.5" ends at the point
// after 5 bytes as an integer, while a double would read its fraction too.
TEST(Reading, StrictRefusesWhatGroupedWouldNotWriteLenientReadsIt) {
  for (const Reading& row : kReadings) {
    if (row.integer) {
      ExpectReading<std::int64_t>(row, Leniency::kStrict, row.strict_used,
                                  row.strict_value);
      ExpectReading<std::int64_t>(row, Leniency::kLenient, row.lenient_used,
                                  row.lenient_value);
    } else {
      ExpectReading<double>(row, Leniency::kStrict, row.strict_used,
                            row.strict_value);
      ExpectReading<double>(row, Leniency::kLenient, row.lenient_used,
                            row.lenient_value);
    }
  }
}

TEST(Reading, NaNsAsTheStandardLibraryReadsThem) {
  // The part in parentheses belongs to the text and has to be counted in `used`, but it does not
  // change the outcome checked here: a NaN whose sign follows the minus.
  for (const char* text : {"nan", "NaN", "-nan", "nan(123_abc)", "nan()"}) {
    const auto read =
        ReadOf<double>(text, grouping::kEnglish, Leniency::kStrict);
    EXPECT_EQ(read.ec, std::errc{}) << text;
    EXPECT_EQ(read.used, std::strlen(text)) << text;
    EXPECT_TRUE(std::isnan(read.value)) << text;
    // NaN compares unequal to everything, so its sign has to be taken from the sign bit.
    EXPECT_EQ(std::signbit(read.value), text[0] == '-') << text;
  }
  // Without its closing parenthesis the bracketed part is not taken, and the reading ends after
  // the three letters.
  EXPECT_EQ(ReadOf<float>("nan(1", grouping::kEnglish, Leniency::kStrict).used,
            3u);
}

TEST(Reading, UnsignedTypesRefuseAMinusSign) {
  // Even "-0" is refused, although its value would fit: the sign decides, not the number, and
  // lenient mode does not relax this.
  for (const char* text : {"-1", "-0", "-1,234"}) {
    const auto read =
        ReadOf<unsigned>(text, grouping::kEnglish, Leniency::kLenient);
    EXPECT_EQ(read.ec, std::errc::invalid_argument) << text;
    EXPECT_EQ(read.used, 0u) << text;
  }
  EXPECT_EQ(ReadOf<int>("-0", grouping::kEnglish, Leniency::kStrict).value, 0);
  // A zero with a minus sign equals 0, so a comparison of values would miss a lost sign.
  EXPECT_TRUE(std::signbit(
      ReadOf<double>("-0", grouping::kEnglish, Leniency::kStrict).value));
}

TEST(Reading, NeverReadsAtOrPastLast) {
  // The bytes past `last` would change the reading if they were read.
  const std::string text = "1,234,567.89";
  // Starts with the empty range and cuts the text at every length, so it ends behind a sign-free
  // digit, a separator, inside a group and behind the point in turn. Each cut has its own
  // allocation.
  for (std::size_t size = 0; size <= text.size(); ++size) {
    const ExactBuffer buffer(std::string_view(text).substr(0, size));
    double value = 0;
    const auto result = FromChars(buffer.begin(), buffer.end(), value,
                                  grouping::kEnglish, Leniency::kLenient);
    EXPECT_LE(result.ptr, buffer.end());
    std::int64_t integer = 0;
    EXPECT_LE(FromChars(buffer.begin(), buffer.end(), integer,
                        grouping::kEnglish, Leniency::kStrict)
                  .ptr,
              buffer.end());
  }
  // "1,2" strictly is refused; "1," reads 1.
  EXPECT_EQ(ReadOf<int>("1,2", grouping::kEnglish, Leniency::kStrict).ec,
            std::errc::invalid_argument);
  // In "1,2" a digit follows the separator, which makes it part of the number and misplaced. In
  // "1," nothing follows, so the number ends before it and is valid.
  EXPECT_EQ(ReadOf<int>("1,", grouping::kEnglish, Leniency::kStrict).used, 1u);
}

// The commonest style (one-byte separator, groups of three) is read by its
// own path: its first 1 to 3 digits, then a group of the separator and three
// digits per 4-byte load. The general reader, which reads long texts, is its
// oracle here.
template <class Integer>
Read<Integer> GeneralReadingOf(std::string_view text, const Style& style,
                               Leniency leniency) {
  const ExactBuffer buffer(text);
  Integer value = Integer(77);
  // Called directly, so the choice of path that FromChars makes is left out and this side of the
  // comparison comes from the general reader alone.
  const auto result = grouping::detail::ReadLongInteger(
      buffer.begin(), buffer.end(), value, style, leniency);
  return {result.ec, static_cast<std::size_t>(result.ptr - buffer.begin()),
          value};
}

// Both sides start from 77, so comparing the values also catches a path that writes to its target
// on an error. An ASSERT that fails leaves this helper but not the test that called it, which goes
// on with its next text.
template <class Integer>
void ExpectAsTheGeneralReader(const std::string& text, const Style& style) {
  for (const Leniency leniency : {Leniency::kStrict, Leniency::kLenient}) {
    const auto read = ReadOf<Integer>(text, style, leniency);
    const auto expected = GeneralReadingOf<Integer>(text, style, leniency);
    ASSERT_EQ(read.ec, expected.ec) << text;
    ASSERT_EQ(read.used, expected.used) << text;
    ASSERT_EQ(read.value, expected.value) << text;
  }
}

// A second one-byte separator next to the comma, so a comma wired into the short path would show.
const Style kApostrophe{'\'', '.'};

// Every digit count from 1 to 20, and the ends of the 64-bit types.
std::vector<std::string> EveryDigitCount() {
  std::vector<std::string> plain;
  std::mt19937_64 rng(7);
  // `low` is the smallest number with the current count of digits and `high` the largest, for
  // instance 100 and 999 at three.
  std::uint64_t low = 1;
  for (int digits = 1; digits <= 20; ++digits) {
    // The largest number of 20 digits does not fit 64 bits, and low * 10 would overflow, so the
    // range ends at the type's own largest value.
    const std::uint64_t high =
        digits == 20 ? std::numeric_limits<std::uint64_t>::max() : low * 10 - 1;
    // At one digit the low end is replaced by 0, which would otherwise be missing, as low starts
    // at 1. Each count gives both ends and one number drawn between them.
    for (const std::uint64_t value :
         {digits == 1 ? 0 : low, high,
          std::uniform_int_distribution<std::uint64_t>(low, high)(rng)}) {
      plain.push_back(std::to_string(value));
    }
    // 10^19 still fits 64 bits and 10^20 does not, so the last multiplication is left out.
    if (digits < 20) low *= 10;
  }
  // The largest value of each 64-bit type and its successor, the smallest signed one and its
  // predecessor, and two texts of 20 and 21 digits that are too large for either type.
  for (const char* edge :
       {"18446744073709551615", "18446744073709551616", "99999999999999999999",
        "100000000000000000000", "9223372036854775807", "9223372036854775808",
        "-9223372036854775808", "-9223372036854775809"}) {
    plain.push_back(edge);
  }
  return plain;
}

TEST(Reading, CommonestStyleAtEveryDigitCountAndTheLimits) {
  for (const std::string& plain : EveryDigitCount()) {
    for (const Style* style : {&grouping::kEnglish, &kApostrophe}) {
      const std::string grouped = InStyle(plain, *style);
      for (const std::string& text : {grouped, plain}) {
        // The narrower types go out of range early, int16_t from five digits on, so the point
        // where a value stops fitting falls at different groups of the same text.
        ExpectAsTheGeneralReader<std::uint64_t>(text, *style);
        ExpectAsTheGeneralReader<std::int64_t>(text, *style);
        ExpectAsTheGeneralReader<std::uint32_t>(text, *style);
        ExpectAsTheGeneralReader<std::int16_t>(text, *style);
      }
      // What std::from_chars reads from the plain digits, in range or not.
      std::uint64_t expected = 0;
      // An expectation that does not depend on this library: the integer form of std::from_chars
      // reads the plain digits, and the grouped text has to give the same error code and value.
      const auto standard =
          std::from_chars(plain.data(), plain.data() + plain.size(), expected);
      const auto read =
          ReadOf<std::uint64_t>(grouped, *style, Leniency::kStrict);
      ASSERT_EQ(read.ec, standard.ec) << grouped;
      // For a text with a minus sign an unsigned type takes no byte. Otherwise the whole text is
      // used, in range or not.
      ASSERT_EQ(read.used, plain[0] == '-' ? 0 : grouped.size()) << grouped;
      // On an error the two targets hold different leftovers, 0 here and 77 in ReadOf, so they are
      // compared after a success.
      if (standard.ec == std::errc{}) {
        ASSERT_EQ(read.value, expected);
      }
    }
  }
  // One beyond each limit, taken whole.
  EXPECT_EQ(ReadOf<std::uint64_t>("18,446,744,073,709,551,616",
                                  grouping::kEnglish, Leniency::kStrict)
                .ec,
            std::errc::result_out_of_range);
  // 19 digits, 6 separators and the sign make 26 bytes.
  EXPECT_EQ(ReadOf<std::int64_t>("-9,223,372,036,854,775,809",
                                 grouping::kEnglish, Leniency::kStrict)
                .used,
            26u);
  EXPECT_EQ(ReadOf<std::int64_t>("-9,223,372,036,854,775,808",
                                 grouping::kEnglish, Leniency::kStrict)
                .value,
            std::numeric_limits<std::int64_t>::min());
}

TEST(Reading, CommonestStyleEndingAtEveryByte) {
  // Every prefix ends the text somewhere in a load: inside the first digits,
  // on a separator, inside a group.
  for (const std::string& plain : EveryDigitCount()) {
    const std::string grouped = InStyle(plain, grouping::kEnglish);
    // What follows the digits varies as well: a point, a separator with nothing behind it, and a
    // byte that is neither, with a digit after it that must not be picked up.
    for (const std::string& text :
         {grouped, grouped + ".5", grouped + ",", grouped + "x1"}) {
      // Each prefix is read from a buffer of its own size, so a load that reaches beyond a short
      // text is an error the address sanitizer sees, not just a wrong number.
      for (std::size_t size = 1; size <= text.size(); ++size) {
        ExpectAsTheGeneralReader<std::uint64_t>(text.substr(0, size),
                                                grouping::kEnglish);
        ExpectAsTheGeneralReader<std::int32_t>(text.substr(0, size),
                                               grouping::kEnglish);
      }
    }
  }
}

TEST(Reading, CommonestStyleWithASeparatorAtEveryPlace) {
  // One separator too many, or one moved, at every offset of the first load
  // and the groups after it: strictly refused unless where Grouped puts it,
  // leniently read on.
  for (const char* plain : {"1", "12", "123", "1234", "12345", "123456",
                            "1234567", "12345678", "1234567890123"}) {
    const std::string grouped = InStyle(plain, grouping::kEnglish);
    for (std::size_t at = 0; at <= grouped.size(); ++at) {
      std::string inserted = grouped;
      // For "1,234" this gives ",1,234", "1,,234", "1,2,34" and so on up to the trailing "1,234,".
      inserted.insert(at, 1, ',');
      ExpectAsTheGeneralReader<std::uint64_t>(inserted, grouping::kEnglish);
      if (at < grouped.size() && grouped[at] == ',') {
        // Taking one separator out gives texts such as "1234,567", whose first group is too long.
        // Putting it back at the other places then gives the right count of separators in the
        // wrong places, which a check by count alone would let through.
        std::string dropped = grouped;
        dropped.erase(at, 1);
        ExpectAsTheGeneralReader<std::uint64_t>(dropped, grouping::kEnglish);
        // Starts at 1, since a separator in front of the first digit was already covered by the
        // insertion above.
        for (std::size_t to = 1; to < dropped.size(); ++to) {
          std::string moved = dropped;
          moved.insert(to, 1, ',');
          ExpectAsTheGeneralReader<std::uint64_t>(moved, grouping::kEnglish);
        }
      }
    }
  }
  // Stated outright, without the general reader: if both paths accepted one of these texts, the
  // comparisons above would still agree.
  for (const char* text : {"1,23", "12,3456", "1234,567", "1,2345", "12,34,567",
                           "0,123", "00,123", "1,234,56"}) {
    EXPECT_EQ(
        ReadOf<std::uint64_t>(text, grouping::kEnglish, Leniency::kStrict).ec,
        std::errc::invalid_argument)
        << text;
  }
}

TEST(Reading, CommonestStyleWholeTextWithEveryByteChanged) {
  // A text that ends at `last` is read in places fixed by its length, from
  // the right: every length from 1 to 27 bytes (21 digits), grouped and
  // plain, each byte changed to a digit, the separator or something else,
  // and the text followed by a digit, a separator or both.
  std::vector<std::string> plain = EveryDigitCount();
  plain.push_back("100000000000000000000");
  plain.push_back("999999999999999999999");
  plain.push_back("0");
  // Zeros alone, as many as one group holds, so that leading zeros are met in a text without a
  // separator.
  plain.push_back("000");
  for (const Style* style : {&grouping::kEnglish, &kApostrophe}) {
    // Both styles here have a separator of one byte, so its first byte is the whole of it.
    const char separator = style->separator()[0];
    for (const std::string& digits : plain) {
      std::vector<std::string> texts;
      // The grouped form and the bare digits are different lengths for the same value, and so meet
      // different places in the text. Short numbers give the same form twice.
      for (const std::string& number : {InStyle(digits, *style), digits}) {
        for (const std::string& text :
             {number, number + "5", number + separator,
              number + separator + "123"}) {
          texts.push_back(text);
        }
        for (std::size_t at = 0; at < number.size(); ++at) {
          // '/' and ':' are the ASCII neighbours of '0' and '9', which a digit test off by one
          // would accept. '\xac' is the comma with its top bit set and would pass a comparison
          // that masks that bit. '\0' and '\xff' are the extremes of a byte.
          for (const char byte : {'0', '9', '/', ':', ',', '\'', '.', 'x', '-',
                                  '\0', '\xff', '\xac'}) {
            std::string changed = number;
            changed[at] = byte;
            texts.push_back(changed);
          }
        }
      }
      for (const std::string& text : texts) {
        // Five types read each text, from 8 to 128 bits. A number of 21 digits overflows the
        // 64-bit types and fits Uint128, so the same text takes both the failing and the
        // successful way.
        ExpectAsTheGeneralReader<std::uint64_t>(text, *style);
        ExpectAsTheGeneralReader<std::int64_t>(text, *style);
        ExpectAsTheGeneralReader<std::uint8_t>(text, *style);
        ExpectAsTheGeneralReader<std::int32_t>(text, *style);
        ExpectAsTheGeneralReader<Uint128>(text, *style);
      }
    }
  }
}

template <class Float>
Read<Float> GeneralFloatReadingOf(std::string_view text, const Style& style,
                                  Leniency leniency) {
  const ExactBuffer buffer(text);
  Float value = Float(77);
  // ReadFloat is called directly with its second template argument set to true and supplies the
  // expected side for what FromChars reads.
  const auto result = grouping::detail::ReadFloat<Float, true>(
      buffer.begin(), buffer.end(), value, style, leniency);
  return {result.ec, static_cast<std::size_t>(result.ptr - buffer.begin()),
          value};
}

// Like ExpectAsTheGeneralReader, but the values are compared byte by byte: this tells -0 from 0
// and accepts equal NaNs. It needs a type without padding bytes, which holds for the float and
// double it is used with and would not for every long double.
template <class Float>
void ExpectAsTheGeneralFloatReader(const std::string& text,
                                   const Style& style) {
  for (const Leniency leniency : {Leniency::kStrict, Leniency::kLenient}) {
    const auto read = ReadOf<Float>(text, style, leniency);
    const auto expected = GeneralFloatReadingOf<Float>(text, style, leniency);
    ASSERT_EQ(read.ec, expected.ec) << text;
    ASSERT_EQ(read.used, expected.used) << text;
    ASSERT_EQ(std::memcmp(&read.value, &expected.value, sizeof(Float)), 0)
        << text;
  }
}

TEST(Reading, CommonestStyleWholeDecimalTextWithEveryByteChanged) {
  // A float's text that ends at `last` is read from its last 8 bytes: the
  // decimals there, the point before them, then the integer digits in front
  // of it. Integer digits of every count to 21, grouped and plain, 1 to 9
  // decimals, each byte
  // changed, and the text followed by a digit, a separator or a point.
  std::vector<std::string> integers = EveryDigitCount();
  integers.push_back("100000000000000000000");
  integers.push_back("0");
  integers.push_back("00");
  // With d decimals the point is the byte d + 1 from the end. For 1 to 7 decimals it lies within
  // the last 8 bytes, and for 8 and 9 it falls in front of them. The zeros in the middle make
  // prefixes that end in zeros as well as in other digits.
  const std::string fraction_digits = "905000017";
  // In kGerman separator and point change places, so a comma or a dot taken for granted in either
  // role is noticed.
  for (const Style* style :
       {&grouping::kEnglish, &kApostrophe, &grouping::kGerman}) {
    const char separator = style->separator()[0];
    const char point = style->point()[0];
    for (std::string integer : integers) {
      // The sign is set aside so that both spellings are built from bare digits and then get it
      // back in front.
      const bool negative = integer[0] == '-';
      if (negative) integer.erase(0, 1);
      const std::string sign = negative ? "-" : "";
      for (const std::string& whole :
           {sign + InStyle(integer, *style), sign + integer}) {
        for (std::size_t decimals = 1; decimals <= fraction_digits.size();
             ++decimals) {
          const std::string number =
              whole + point + fraction_digits.substr(0, decimals);
          std::vector<std::string> texts = {number, number + separator,
                                            number + point,
                                            number + separator + "123"};
          // Changing a byte can also turn the point into a digit or a digit into a second point,
          // so the texts include numbers without a fraction and numbers that end early.
          for (std::size_t at = 0; at < number.size(); ++at) {
            for (const char byte :
                 {'0', '9', '/', ':', ',', '\'', '.', 'x', '-', '\0', '\xff'}) {
              std::string changed = number;
              changed[at] = byte;
              texts.push_back(changed);
            }
          }
          for (const std::string& text : texts) {
            ExpectAsTheGeneralFloatReader<double>(text, *style);
            ExpectAsTheGeneralFloatReader<float>(text, *style);
          }
        }
      }
    }
  }
}

// The plain text's digits with one more unit in the last place, or one
// less.
std::string Nudged(std::string plain, int direction) {
  // Adds one unit to the last digit and carries to the left, stepping over the point: "1.299"
  // becomes "1.300". The minus sign is stepped over too, so a negative number moves away from
  // zero.
  if (direction > 0) {
    std::size_t i = plain.size();
    while (i > 0) {
      --i;
      if (plain[i] < '0' || plain[i] > '9') continue;
      if (plain[i] != '9') {
        ++plain[i];
        return plain;
      }
      plain[i] = '0';
    }
    return plain;  // all nines: not used below
  }
  // The same with a borrow: "1.300" becomes "1.299". The text needs a nonzero digit somewhere to
  // borrow from; one of zeros alone would come back as nines.
  std::size_t i = plain.size();
  while (i > 0) {
    --i;
    if (plain[i] < '0' || plain[i] > '9') continue;
    if (plain[i] != '0') {
      --plain[i];
      return plain;
    }
    plain[i] = '9';
  }
  return plain;
}

// Takes the reference once from the plain text, then expects that same result in each style and
// mode, since separators must not change a value. `plain` has to be without separators and without
// superfluous leading zeros, as InStyle would group those.
template <class Float>
void ExpectStandardReading(const std::string& plain) {
  // Where the standard library narrows a long double, there is nothing to compare with, and the
  // text is passed over.
  if (!StandardReadingIsExact<Float>()) return;
  const auto expected = StandardReading<Float>(plain);
  for (const auto& [name, style] : kStyles) {
    const std::string text = InStyle(plain, *style);
    for (const Leniency leniency : kLeniencies) {
      const auto read = ReadOf<Float>(text, *style, leniency);
      ASSERT_EQ(read.ec, expected.ec) << name << ": " << plain;
      ASSERT_EQ(read.used, text.size()) << name << ": " << plain;
      ASSERT_TRUE(SameBits(read.value, expected.value))
          << name << ": " << plain;
    }
  }
}

TEST(Reading, HalfwayBetweenTwoDoublesAndEitherSideOfIt) {
  // Zero, the subnormals and the step into the normal range come first, then numbers near powers
  // of two and ten. The last entry is one below the largest double, so that its neighbour is still
  // finite.
  std::vector<double> lows = {0.0,
                              std::numeric_limits<double>::denorm_min(),
                              DBL_MIN,
                              1.0,
                              0.1,
                              1e22,
                              9007199254740992.0,
                              1e300,
                              std::nextafter(DBL_MAX, 0.0)};
  std::mt19937_64 rng(5);
  for (int i = 0; i < 40; ++i) {
    // The exponent is drawn evenly from -320 to 300, which reaches into the subnormals; drawing
    // the number itself would give almost nothing but large ones.
    const double magnitude =
        std::pow(10.0, std::uniform_real_distribution<double>(-320, 300)(rng));
    lows.push_back(i % 2 == 0 ? magnitude : -magnitude);
  }
  for (const double low : lows) {
    // The neighbour is taken away from zero, so `high` is the larger in magnitude for negative
    // numbers too.
    const double high = std::nextafter(low, low < 0 ? -HUGE_VAL : HUGE_VAL);
    // The midpoint needs one bit more than a double has, hence the long double. For 2^53, which is
    // 9007199254740992, the next double is two higher and the midpoint is 9007199254740993: the
    // tie goes to the even 9007199254740992, and so does the text nudged down, while the one
    // nudged up reads as 9007199254740994.
    const long double halfway =
        static_cast<long double>(low) +
        (static_cast<long double>(high) - static_cast<long double>(low)) / 2;
    // Every decimal of a double's halfway point, and a long tail of zeros.
    const std::string plain = grouping::Fixed(halfway, 1200, grouping::kPlain);
    ExpectStandardReading<double>(plain);
    ExpectStandardReading<double>(Nudged(plain, 1));
    ExpectStandardReading<double>(Nudged(plain, -1));
    // A single 1 behind 8000 more zeros still lies above the tie, so a reader that stops looking
    // after a fixed number of digits rounds to the wrong side.
    ExpectStandardReading<double>(plain + std::string(8000, '0') + "1");
  }
}

TEST(Reading, HalfwayBetweenTwoFloatsAndEitherSideOfIt) {
  for (const float low : {0.0f, std::numeric_limits<float>::denorm_min(),
                          FLT_MIN, 1.0f, 0.1f, 3e38f, 16777216.0f, -7e-39f}) {
    const float high = std::nextafter(low, low < 0 ? -HUGE_VALF : HUGE_VALF);
    // A float's midpoint needs 25 bits, which a double holds exactly. For 16777216, or 2^24, it is
    // 16777217.
    const double halfway = (static_cast<double>(low) + high) / 2;
    // Half the smallest float is 2^-150 and has 150 decimals, so 200 are enough for an exact text.
    const std::string plain = grouping::Fixed(halfway, 200, grouping::kPlain);
    ExpectStandardReading<float>(plain);
    ExpectStandardReading<float>(Nudged(plain, 1));
    ExpectStandardReading<float>(Nudged(plain, -1));
  }
}

// Strict reading counts the separators of texts of any length, beyond
// INT_MAX digits too.
TEST(Reading, CountsSeparatorsForAnyNumberOfDigits) {
  using grouping::detail::SeparatorCountOf;
  for (const auto& [name, style] : kStyles) {
    for (const int digits : {1, 3, 4, 7, 64, 1000, 999999, INT_MAX - 1,
                             INT_MAX}) {
      // Up to INT_MAX the count has to match the style's own SeparatorCount, which takes an int.
      EXPECT_EQ(SeparatorCountOf(*style, static_cast<std::size_t>(digits)),
                static_cast<std::size_t>(style->SeparatorCount(digits)))
          << name << ": " << digits;
    }
  }
  // Beyond what an int holds, SeparatorCount cannot serve as the reference, so the expected counts
  // are written as formulas.
  const std::size_t huge = std::size_t{5000000000u};
  EXPECT_EQ(SeparatorCountOf(grouping::kEnglish, huge), (huge - 1) / 3);
  // One separator closes the group of three, then one follows per two digits: for 7 digits 1 + 3 /
  // 2 is 2, as in "12,34,567".
  EXPECT_EQ(SeparatorCountOf(grouping::kIndian, huge), 1 + (huge - 4) / 2);
  // Same as for kEnglish: the minimum of two matters for whether a number is grouped, not for how
  // many separators a long one has.
  EXPECT_EQ(SeparatorCountOf(kMinimumTwo, huge), (huge - 1) / 3);
  EXPECT_EQ(SeparatorCountOf(kFours, huge), (huge - 1) / 4);
  // Three separators close the groups of two, which takes 7 digits, and then one follows per three
  // digits: 13 digits give 3 + 6 / 3, or 5.
  EXPECT_EQ(SeparatorCountOf(kTwosThenThrees, huge), 3 + (huge - 7) / 3);
  EXPECT_EQ(SeparatorCountOf(kOneGroup, huge), 1u);
  EXPECT_EQ(SeparatorCountOf(grouping::kPlain, huge), 0u);
}

TEST(Reading, LongTextsAsTheStandardLibraryReadsThem) {
  std::mt19937_64 rng(8);
  // Captures the generator by reference, so successive calls go on in one sequence and do not
  // repeat their digits.
  auto digits = [&](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      text += static_cast<char>('0' + rng() % 10);
    }
    return text;
  };
  // Integer digits from a nonzero one: a separator after a leading zero is
  // refused.
  auto integer_digits = [&](std::size_t count) {
    return std::string(1, static_cast<char>('1' + rng() % 9)) +
           digits(count - 1);
  };
  std::vector<std::string> plains = {
      "1" + std::string(9999, '0'),                         // beyond double
      "0." + std::string(5000, '0') + digits(5000),         // below it
      "0." + std::string(300, '0') + "247" + digits(4000),  // subnormal
      integer_digits(300) + "." + digits(9700),
      "-" + integer_digits(308) + "." + digits(20),
      "0." + std::string(10000, '0'),
      "1." + std::string(9000, '0') + "1",
  };
  for (int i = 0; i < 60; ++i) {
    // Between 1 and 400 integer digits cover both sides of a double's limit of 309, and most of
    // these lengths are beyond float's 39.
    const std::size_t integer = 1 + rng() % 400;
    plains.push_back(integer_digits(integer) + "." + digits(1 + rng() % 2000));
  }
  for (const std::string& plain : plains) {
    // The three types have different ranges and precisions, so one text can be in range for one,
    // out of range for another, and rounded at a different digit in each.
    ExpectStandardReading<double>(plain);
    ExpectStandardReading<float>(plain);
    ExpectStandardReading<long double>(plain);
  }
}

struct Failure {
  const char* text;
  // A row cannot hold a type, so it names one, and the test below turns the name into a template
  // argument.
  const char* type;  // "int", "unsigned", "double", "uint8"
  const Style* style;
  // Picks the exception expected: std::out_of_range if true, std::invalid_argument if false.
  bool out_of_range;
  const char* message;
};

// Positions count bytes from 0 and include the sign, so the first separator of "-1,234,567,89" is
// at byte 2. A missing separator is reported where it should stand: byte 1 in "1234,567", between
// the 1 and the 234. Exponents are not read, so "1e400" fails for its trailing characters and not
// for its range.
const Failure kFailures[] = {
    {"1,23", "int", &grouping::kEnglish, false,
     "grouping: \"1,23\": a separator out of place at byte 1"},
    {"12,34,567", "double", &grouping::kEnglish, false,
     "grouping: \"12,34,567\": a separator out of place at byte 2"},
    {"1234,567", "int", &grouping::kEnglish, false,
     "grouping: \"1234,567\": a separator missing at byte 1"},
    {"-1,234,567,89", "int", &grouping::kIndian, false,
     "grouping: \"-1,234,567,89\": a separator out of place at byte 2"},
    {"1.5", "double", &grouping::kGerman, false,
     "grouping: \"1.5\": a separator out of place at byte 1"},
    {"", "int", &grouping::kEnglish, false,
     "grouping: \"\": no number at byte 0"},
    {"abc", "double", &grouping::kEnglish, false,
     "grouping: \"abc\": no number at byte 0"},
    {"-5", "unsigned", &grouping::kEnglish, false,
     "grouping: \"-5\": a minus sign for an unsigned type at byte 0"},
    {"12 apples", "int", &grouping::kEnglish, false,
     "grouping: \"12 apples\": characters after the number at byte 2"},
    {"1,234,", "int", &grouping::kEnglish, false,
     "grouping: \"1,234,\": a separator without a digit after it at byte 5"},
    {"1,5", "int", &grouping::kGerman, false,
     "grouping: \"1,5\": a point in an integer at byte 1"},
    {"1.", "double", &grouping::kEnglish, false,
     "grouping: \"1.\": a point without a digit after it at byte 1"},
    {"1e5", "double", &grouping::kEnglish, false,
     "grouping: \"1e5\": characters after the number at byte 1"},
    {"300", "uint8", &grouping::kEnglish, true,
     "grouping: \"300\": beyond the range of the type"},
    {"1e400", "double", &grouping::kEnglish, false,
     "grouping: \"1e400\": characters after the number at byte 1"},
    // Not one number comes before out of range.
    {"300 apples", "uint8", &grouping::kEnglish, false,
     "grouping: \"300 apples\": characters after the number at byte 3"},
    // Decimals of another convention.
    {"0,250", "int", &grouping::kEnglish, false,
     "grouping: \"0,250\": a separator after a leading zero at byte 1"},
    {"-0.500", "double", &grouping::kGerman, false,
     "grouping: \"-0.500\": a separator after a leading zero at byte 2"},
    // After the fraction, a separator or a point is only more characters.
    {"1,234.567,8", "double", &grouping::kEnglish, false,
     "grouping: \"1,234.567,8\": characters after the number at byte 9"},
    {"1.5.3", "double", &grouping::kEnglish, false,
     "grouping: \"1.5.3\": characters after the number at byte 3"},
    {"1.5.", "double", &grouping::kEnglish, false,
     "grouping: \"1.5.\": characters after the number at byte 3"},
    // No separator in a style that groups nothing.
    {"1,234", "int", &grouping::kPlain, false,
     "grouping: \"1,234\": characters after the number at byte 1"},
    // The text quoted so that it cannot garble the message: control and
    // reordering characters, bytes that are not UTF-8, quotes.
    {"12\x1b[2J", "int", &grouping::kEnglish, false,
     "grouping: \"12\\u{1b}[2J\": characters after the number at byte 2"},
    {"1\xe2\x80\xae" "2", "int", &grouping::kEnglish, false,
     "grouping: \"1\\u{202e}2\": characters after the number at byte 1"},
    {"\xff\xe2\x82 1", "int", &grouping::kEnglish, false,
     "grouping: \"\\xff\\xe2\\x82 1\": no number at byte 0"},
    {"1\"\\\xe2\x80\xaf", "double", &grouping::kEnglish, false,
     "grouping: \"1\\\"\\\\\xe2\x80\xaf\": characters after the number at byte "
     "1"},
};

// The two exceptions are siblings under std::logic_error, so the order of the handlers does not
// matter. Each one checks that it is the kind the row asks for, then the complete message.
// Anything else thrown passes through and fails the test.
template <class Number>
void ExpectFailure(const Failure& failure) {
  try {
    Parse<Number>(failure.text, *failure.style);
    ADD_FAILURE() << failure.text << ": no exception";
  } catch (const std::out_of_range& error) {
    EXPECT_TRUE(failure.out_of_range) << failure.text;
    EXPECT_STREQ(error.what(), failure.message);
  } catch (const std::invalid_argument& error) {
    EXPECT_FALSE(failure.out_of_range) << failure.text;
    EXPECT_STREQ(error.what(), failure.message);
  }
}

TEST(Parse, SaysWhatIsWrongAndWhere) {
  for (const Failure& failure : kFailures) {
    const std::string_view type = failure.type;
    // A name that matches none of these lines would run no check, so a new type in the table needs
    // a line here.
    if (type == "int") ExpectFailure<int>(failure);
    if (type == "unsigned") ExpectFailure<unsigned>(failure);
    if (type == "double") ExpectFailure<double>(failure);
    if (type == "uint8") ExpectFailure<std::uint8_t>(failure);
  }
  // 400 nines exceed the largest double, about 1.8e308, and the text below is 1e-51, under the
  // smallest float of about 1.4e-45. Too small is out of range just as too large is.
  EXPECT_THROW(Parse<double>(std::string(400, '9')), std::out_of_range);
  EXPECT_THROW(Parse<float>("0." + std::string(50, '0') + "1"),
               std::out_of_range);
  // A NUL does not end the message.
  EXPECT_THROW(
      try { Parse<int>(std::string("12\0x", 4)); } catch (
          const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "grouping: \"12\\u{00}x\": characters after the number "
                     "at byte 2");
        // Thrown on so that EXPECT_THROW still sees the exception once its message has been
        // checked.
        throw;
      },
      std::invalid_argument);
  // A long text is shown cut around the byte named, with its length.
  const std::string head = std::string(40, '1');
  const std::string tail = std::string(20, '2') + std::string(40, '3') + "x" +
                           std::string(40, '4');
  EXPECT_THROW(
      try { Parse<int>(head + tail); } catch (
          const std::invalid_argument& error) {
        // The window holds 60 bytes: 30 before the one named, that byte and 29 after it, so 30 of
        // the 40 threes and 29 of the 40 fours remain. The number in front is far too large for an
        // int, yet the trailing characters are what gets reported.
        EXPECT_STREQ(error.what(),
                     ("grouping: \"..." + std::string(30, '3') + "x" +
                      std::string(29, '4') +
                      "...\" (141 bytes): characters after the number at byte "
                      "100")
                         .c_str());
        throw;
      },
      std::invalid_argument);
}

TEST(Parse, ReadsTheWholeText) {
  EXPECT_EQ(Parse<int>("-1,234"), -1234);
  EXPECT_EQ(Parse<double>("1.234.567,89", grouping::kGerman), 1234567.89);
  EXPECT_EQ(Parse<long>("12,34,567", grouping::kIndian), 1234567);
  // The ordinary space is not this style's own separator; strictly the number would end after the
  // 1, and Parse would throw.
  EXPECT_EQ(Parse<double>("1 234,5", grouping::kFrench, Leniency::kLenient),
            1234.5);
  EXPECT_EQ(Parse<long double>("1,234.5"), 1234.5L);
}

}  // namespace
