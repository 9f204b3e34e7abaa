// The writers and readers of wchar_t, char8_t, char16_t and char32_t against
// the char ones, their text converted by a converter of this test's own:
// every integer type and the three floating-point types, every named and
// worst-case style, every buffer size up to the text's.
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "grouping/grouping.hpp"
#include "tests/utf_units.hpp"

namespace {

using grouping::Leniency;
using grouping::Pattern;
using grouping::Style;

// TheUnitsUsersSee takes the surrogate-pair style as kStyles[7], so the order counts: add new
// styles at the end.
const Style kStyles[] = {
    grouping::kEnglish,
    grouping::kGerman,
    grouping::kFrench,
    grouping::kSwiss,
    grouping::kIndian,
    grouping::kUnderscore,
    grouping::kPlain,
    // Outside the BMP: a surrogate pair in UTF-16.
    Style{"\xf0\x9f\x98\x80", "\xf0\x9f\x99\x82"},
    Style{"\xd9\xac", "\xd9\xab", Pattern::kIndian, 2},
    Style{"\xe2\x80\xaf", ".", grouping::Grouping{1}},
};

template <class Char>
std::basic_string<Char> Converted(std::string_view utf8) {
  // One character becomes a different number of units in each type: U+1F600 is four chars, two
  // char16_t units or one char32_t unit. Sizes and offsets of the char text therefore don't carry
  // over to the converted one.
  return testing_support::UnitsOf<Char>(utf8);
}

// Units as hexadecimal numbers, for a failure's message (GoogleTest may be
// built without printers for char8_t).
template <class Char>
std::string Shown(const std::basic_string<Char>& text) {
  std::string shown;
  for (const Char unit : text) {
    // The step through the unsigned type of the same width keeps a signed wchar_t with its top bit
    // set from being sign-extended into a huge unsigned long.
    shown += std::to_string(static_cast<unsigned long>(
                 static_cast<typename std::make_unsigned<Char>::type>(unit))) +
             " ";
  }
  return shown;
}

// Compares inside EXPECT_TRUE, so that GoogleTest never has to print the strings itself. On a
// failure both arguments are evaluated a second time for the message, so they must be free of side
// effects.
#define EXPECT_SAME_UNITS(got, expected)                                  \
  EXPECT_TRUE((got) == (expected)) << Shown(got) << "instead of " \
                                   << Shown(expected)

// The buffer form into buffers of every size from 0 to one unit more than
// the text: refused while too small, as the char forms are, then the text.
template <class Char, class Write>
void ExpectEveryBufferSize(const std::basic_string<Char>& expected,
                           Write write) {
  // Long texts (the largest long doubles) at the edges only.
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size <= expected.size() + 1; ++size) {
    // A text of 100 units is tried at sizes 0 to 47 and 98 to 101: the two sizes just below the
    // text, the exact fit and one unit to spare. Texts shorter than 50 units get every size.
    if (size < 48 || size + 2 >= expected.size()) sizes.push_back(size);
  }
  for (const std::size_t size : sizes) {
    // The extra unit lies past the end that the writer is given, so a write beyond its range
    // changes the '#' there. It also gives size 0 a real pointer instead of an empty vector's.
    std::vector<Char> buffer(size + 1, Char{'#'});
    const auto result = write(buffer.data(), buffer.data() + size);
    EXPECT_EQ(buffer[size], Char{'#'}) << size;
    if (size < expected.size()) {
      EXPECT_EQ(result.ec, std::errc::value_too_large) << size;
      // A refusal reports the end of the buffer, as std::to_chars does, and not the place where
      // the text stopped fitting.
      EXPECT_EQ(result.ptr, buffer.data() + size);
    } else {
      // ASSERT leaves this function on an unexpected error, since result.ptr would then not mark
      // the end of a text that can be compared.
      ASSERT_EQ(result.ec, std::errc{}) << size;
      EXPECT_SAME_UNITS(std::basic_string<Char>(buffer.data(), result.ptr),
                        expected);
    }
  }
}

template <class Char, class Integer>
void ExpectInteger(Integer value, const Style& style) {
  // The char text is the reference for everything below: the string form, the buffer form and both
  // readers are held to it or to the value it was made from.
  const std::string text = grouping::Grouped(value, style);
  const auto expected = Converted<Char>(text);
  EXPECT_SAME_UNITS(grouping::Grouped<Char>(value, style), expected);
  ExpectEveryBufferSize<Char>(expected, [&](Char* first, Char* last) {
    return grouping::GroupedToChars(first, last, value, style);
  });
  // The bound is counted for char, but it covers the other types too: no character takes more
  // UTF-16 or UTF-32 units than it takes bytes in UTF-8.
  EXPECT_LE(expected.size(), grouping::MaxGroupedLength<Integer>(style));
  // What the writer produces must pass even the strict reader, be read to its last unit and give
  // the same value back, through FromChars and through Parse.
  for (const Leniency leniency : {Leniency::kStrict, Leniency::kLenient}) {
    Integer read = 0;
    const auto result = grouping::FromChars(
        expected.data(), expected.data() + expected.size(), read, style,
        leniency);
    EXPECT_EQ(result.ec, std::errc{}) << text;
    EXPECT_EQ(result.ptr, expected.data() + expected.size()) << text;
    EXPECT_EQ(read, value) << text;
    EXPECT_EQ(grouping::Parse<Integer>(std::basic_string_view<Char>(expected),
                                       style, leniency),
              value);
  }
}

template <class Char, class Integer>
void ExpectIntegerType(std::mt19937_64& rng) {
  for (const Style& style : kStyles) {
    ExpectInteger<Char>(std::numeric_limits<Integer>::min(), style);
    ExpectInteger<Char>(std::numeric_limits<Integer>::max(), style);
    ExpectInteger<Char>(Integer{0}, style);
    for (int i = 0; i < 20; ++i) {
      // The second draw shifts the first by 0 to 63 bits, so short numbers turn up as well as long
      // ones; an unshifted draw would nearly always have 19 or 20 digits. The cast then keeps the
      // low bits of narrow types. For the 128-bit types these values stay below 2^64, which leaves
      // the longer texts to the two extremes above.
      ExpectInteger<Char>(static_cast<Integer>(rng() >> (rng() % 64)), style);
    }
  }
}

template <class Char, class Float>
void ExpectFloat(Float value, const Style& style) {
  const std::string shortest = grouping::Shortest(value, style);
  const auto expected = Converted<Char>(shortest);
  EXPECT_SAME_UNITS(grouping::Shortest<Char>(value, style), expected);
  ExpectEveryBufferSize<Char>(expected, [&](Char* first, Char* last) {
    return grouping::ShortestToChars(first, last, value, style);
  });
  for (const int decimals : {0, 2, 7}) {
    const auto fixed = Converted<Char>(grouping::Fixed(value, decimals, style));
    EXPECT_SAME_UNITS(grouping::Fixed<Char>(value, decimals, style), fixed);
    ExpectEveryBufferSize<Char>(fixed, [&](Char* first, Char* last) {
      return grouping::FixedToChars(first, last, value, decimals, style);
    });
  }
  // Read as the char reader reads the same text.
  Float read = 0;
  // Neither reading is compared with value itself: whatever the char reader makes of the text, a
  // refusal included, is the expected answer. Both start from 0, so they also agree when neither
  // reader stores anything.
  Float read_from_chars = 0;
  const auto result = grouping::FromChars(
      expected.data(), expected.data() + expected.size(), read, style);
  const auto from_chars = grouping::FromChars(
      shortest.data(), shortest.data() + shortest.size(), read_from_chars,
      style);
  EXPECT_EQ(result.ec, from_chars.ec) << shortest;
  // The two readers count their stopping places in different units, so the part that the char
  // reader consumed is converted before its length is taken. For "1234" in the French style that
  // reader stops at byte 7, as U+202F takes three bytes, while the char16_t reader stops at unit
  // 5.
  EXPECT_EQ(Converted<Char>(std::string_view(
                shortest.data(),
                static_cast<std::size_t>(from_chars.ptr - shortest.data())))
                .size(),
            static_cast<std::size_t>(result.ptr - expected.data()))
      << shortest;
  // NaN is unequal to itself, so two NaNs need a case of their own. 0.0 == -0.0 holds, so the sign
  // bit is compared as well, or a lost minus on zero would pass.
  const bool same =
      (read != read && read_from_chars != read_from_chars) ||
      (read == read_from_chars &&
       std::signbit(read) == std::signbit(read_from_chars));
  EXPECT_TRUE(same) << shortest;
}

template <class Char, class Float>
void ExpectFloatType(std::mt19937_64& rng) {
  using Limits = std::numeric_limits<Float>;
  for (const Style& style : kStyles) {
    // 1234567.5 needs 22 bits and is therefore exact even in float. -max() has the longest integer
    // part that the type can give, which is what makes ExpectEveryBufferSize skip the middle
    // sizes.
    for (const Float value :
         {Float{0}, -Float{0}, Float{1234567.5}, -Limits::max(),
          Limits::denorm_min(), Limits::infinity(), -Limits::quiet_NaN()}) {
      ExpectFloat<Char>(value, style);
    }
    for (int i = 0; i < 10; ++i) {
      // Shifting by 11 leaves 53 bits, which a double holds exactly. The exponent runs from -60 to
      // 19, so the values range from tiny fractions to just under 2^72.
      ExpectFloat<Char>(
          static_cast<Float>(std::ldexp(static_cast<double>(rng() >> 11),
                                        static_cast<int>(rng() % 80) - 60)),
          style);
    }
  }
}

template <class Char>
void ExpectCharacterType() {
  // The fixed seed repeats the same values in every run. All types below draw from this one
  // generator, so a type added in the middle changes the values of those after it.
  std::mt19937_64 rng(sizeof(Char));
  ExpectIntegerType<Char, signed char>(rng);
  ExpectIntegerType<Char, unsigned char>(rng);
  ExpectIntegerType<Char, short>(rng);
  ExpectIntegerType<Char, unsigned short>(rng);
  ExpectIntegerType<Char, int>(rng);
  ExpectIntegerType<Char, unsigned>(rng);
  ExpectIntegerType<Char, long>(rng);
  ExpectIntegerType<Char, unsigned long>(rng);
  ExpectIntegerType<Char, long long>(rng);
  ExpectIntegerType<Char, unsigned long long>(rng);
#if defined(__SIZEOF_INT128__)
  ExpectIntegerType<Char, grouping::detail::Int128>(rng);
  ExpectIntegerType<Char, grouping::detail::Uint128>(rng);
#endif
  ExpectFloatType<Char, float>(rng);
  ExpectFloatType<Char, double>(rng);
  ExpectFloatType<Char, long double>(rng);
}

TEST(CharacterTypes, WcharTextIsTheCharTextConverted) {
  ExpectCharacterType<wchar_t>();
}
TEST(CharacterTypes, Char16TextIsTheCharTextConverted) {
  ExpectCharacterType<char16_t>();
}
TEST(CharacterTypes, Char32TextIsTheCharTextConverted) {
  ExpectCharacterType<char32_t>();
}
#if defined(__cpp_char8_t)
TEST(CharacterTypes, Char8TextIsTheCharTextConverted) {
  ExpectCharacterType<char8_t>();
}
#endif

// Styles for the writers of units: each shape they write (thousands with a
// separator of one unit or a surrogate pair, Indian groups, none held back
// or some, plain digits) and what they leave to the widening (a surrogate
// pair in Indian groups, other groupings), with points of each size.
const Style kUnitStyles[] = {
    grouping::kEnglish,
    grouping::kFrench,
    grouping::kIndian,
    grouping::kPlain,
    Style{"\xf0\x9f\x98\x80", "\xf0\x9f\x99\x82"},
    Style{"\xf0\x9f\x98\x80", ".", Pattern::kIndian},
    Style{"\xe2\x80\xaf", "\xf0\x9f\x99\x82", Pattern::kIndian},
    Style{"'", "\xd9\xab", Pattern::kThousands, 2},
    Style{"\xd9\xac", ",", Pattern::kThousands, 3},
    Style{".", ",", Pattern::kIndian, 2},
    Style{",", ".", grouping::Grouping{4}},
};

// Every digit count of the type: 10^k - 1 and 10^k, with their negatives,
// and both extremes.
template <class Integer>
std::vector<Integer> EveryDigitCount() {
  using Limits = std::numeric_limits<Integer>;
  std::vector<Integer> values = {Limits::min(), Limits::max(), Integer{0},
                                 Integer{1}};
  // Testing against max / 10 before multiplying keeps the product in range. For signed char the
  // limit is 12: power goes from 1 to 10 and on to 100, then the loop ends, having added 9, 10, 99
  // and 100 with their negatives.
  for (Integer power = 1; power <= Limits::max() / 10;) {
    power = static_cast<Integer>(power * 10);
    values.push_back(static_cast<Integer>(power - 1));
    values.push_back(power);
    // Only signed types have the negatives; in an unsigned type -power would wrap to an unrelated
    // large value.
    if constexpr (Limits::is_signed) {
      values.push_back(static_cast<Integer>(-power));
      values.push_back(static_cast<Integer>(1 - power));
    }
  }
  return values;
}

template <class Char, class Integer>
void ExpectEveryDigitCount() {
  for (const Style& style : kUnitStyles) {
    for (const Integer value : EveryDigitCount<Integer>()) {
      ExpectInteger<Char>(value, style);
    }
  }
}

template <class Char>
void ExpectIntegerUnits() {
  ExpectEveryDigitCount<Char, signed char>();
  ExpectEveryDigitCount<Char, unsigned short>();
  ExpectEveryDigitCount<Char, int>();
  ExpectEveryDigitCount<Char, unsigned>();
  ExpectEveryDigitCount<Char, long long>();
  ExpectEveryDigitCount<Char, unsigned long long>();
}

TEST(CharacterTypes, IntegerUnitsOfEveryDigitCount) {
  ExpectIntegerUnits<wchar_t>();
  ExpectIntegerUnits<char16_t>();
  ExpectIntegerUnits<char32_t>();
#if defined(__cpp_char8_t)
  ExpectIntegerUnits<char8_t>();
#endif
}

// Doubles that the short decimal writers take and the ones next to them:
// every digit count below 10^12 and the first past it, ties, and values
// that round up into another digit.
template <class Char>
void ExpectDecimalUnits() {
  // 2.675 is stored slightly below the tie it looks like, while 0.125 is a true tie at two
  // decimals. 999999999999.996 rounds at two decimals to 1000000000000.00, one digit longer than
  // its integer part.
  std::vector<double> values = {0.0,    -0.0,  0.001,   0.005,    0.5,
                                2.675,  -2.675, 9.995,  99.9951,  1e12,
                                999999999999.99, 999999999999.996, 0.125};
  for (double power = 1; power < 1e13; power *= 10) {
    values.push_back(power + 0.25);
    values.push_back(-(power * 1.2345678));
    // Just below a power of ten, rounding can add a digit: 100 - 0.0004 is 99.9996, which gives
    // 100.000 to the nearest at three decimals but keeps its digits at four.
    values.push_back(power - 0.0004);
  }
  for (const Style& style : kUnitStyles) {
    for (const double value : values) {
      for (int decimals = 0; decimals <= 4; ++decimals) {
        for (const grouping::Rounding rounding :
             {grouping::Rounding::kExact, grouping::Rounding::kHalfExpand,
              grouping::Rounding::kCeil}) {
          const auto expected = Converted<Char>(
              grouping::Fixed(value, decimals, style, rounding));
          ExpectEveryBufferSize<Char>(expected, [&](Char* first, Char* last) {
            return grouping::FixedToChars(first, last, value, decimals, style,
                                          rounding);
          });
        }
      }
      // The narrowing can move a value a long way: 1e12 becomes 999999995904 as a float. The
      // expected text is therefore made from the float and not from the double.
      const auto as_float = static_cast<float>(value);
      const auto expected =
          Converted<Char>(grouping::Fixed(as_float, 2, style));
      ExpectEveryBufferSize<Char>(expected, [&](Char* first, Char* last) {
        return grouping::FixedToChars(first, last, as_float, 2, style);
      });
    }
  }
}

TEST(CharacterTypes, DecimalUnitsOfEveryLength) {
  ExpectDecimalUnits<wchar_t>();
  ExpectDecimalUnits<char16_t>();
  ExpectDecimalUnits<char32_t>();
#if defined(__cpp_char8_t)
  ExpectDecimalUnits<char8_t>();
#endif
}

// A word of bytes widened in registers against one unit at a time, stand-ins
// for the separator and point included.
template <class Char, std::size_t kCount>
void ExpectWidenedWords(const Style& style, std::mt19937_64& rng) {
  const grouping::detail::UnitCharacters<Char> characters(style);
  for (int i = 0; i < 200; ++i) {
    std::uint64_t bytes = 0;
    for (int b = 0; b < 8; ++b) {
      // Digits, '-', 0 past a text's end, and the style's stand-ins.
      const unsigned pick = static_cast<unsigned>(rng() % 16);
      unsigned byte = pick < 10 ? '0' + pick : pick < 11 ? '-' : pick - 11;
      if (byte >= 1 && byte <= 4 && characters.stand_ins[byte] == 0) {
        byte = '5';
      }
      // The first character goes into the lowest byte. Widening to 64 bits before the shift
      // matters from b = 4 on, where a 32-bit value would be shifted by its whole width or more.
      bytes |= std::uint64_t{byte} << (8 * b);
    }
    Char widened[8 + 1];
    Char one_by_one[8 + 1];
    // The mark behind the last unit is part of the comparison below, so a register store that
    // writes more than kCount units shows up as a difference.
    widened[kCount] = one_by_one[kCount] = Char{'#'};
    grouping::detail::StoreUnits<kCount>(widened, bytes, characters);
    grouping::detail::StoreUnitsOneByOne<kCount>(one_by_one, bytes,
                                                 characters);
    EXPECT_SAME_UNITS(std::basic_string<Char>(widened, kCount + 1),
                      std::basic_string<Char>(one_by_one, kCount + 1));
  }
}

template <class Char>
void ExpectWidenedWordsOfEverySize() {
  std::mt19937_64 rng(7);
  for (const Style& style : kUnitStyles) {
    ExpectWidenedWords<Char, 1>(style, rng);
    ExpectWidenedWords<Char, 2>(style, rng);
    ExpectWidenedWords<Char, 4>(style, rng);
    ExpectWidenedWords<Char, 8>(style, rng);
  }
}

TEST(CharacterTypes, WordsWidenedAsUnitByUnit) {
  ExpectWidenedWordsOfEverySize<char16_t>();
  ExpectWidenedWordsOfEverySize<char32_t>();
  ExpectWidenedWordsOfEverySize<wchar_t>();
  // The stand-ins' units.
  const grouping::detail::UnitCharacters<char16_t> pair(kUnitStyles[4]);
  // Style 4 has U+1F600 as separator and U+1F642 as point. In UTF-16 bytes 1 and 2 stand for the
  // separator's two halves and 4 for the point's second half; in UTF-32 each character is one
  // unit, found under 1 and 3.
  EXPECT_EQ(pair.separator_units, 2u);
  EXPECT_EQ(pair.UnitOf(1), 0xd83du);
  EXPECT_EQ(pair.UnitOf(2), 0xde00u);
  EXPECT_EQ(pair.UnitOf(4), 0xde42u);
  EXPECT_EQ(pair.UnitOf('7'), u'7');
  const grouping::detail::UnitCharacters<char32_t> single(kUnitStyles[4]);
  EXPECT_EQ(single.separator_units, 1u);
  EXPECT_EQ(single.UnitOf(1), 0x1f600u);
  EXPECT_EQ(single.UnitOf(3), 0x1f642u);
}

TEST(CharacterTypes, TheUnitsUsersSee) {
  EXPECT_EQ(grouping::Grouped<wchar_t>(1234567), L"1,234,567");
  EXPECT_EQ(grouping::Fixed<char16_t>(-1234.5, 2, grouping::kFrench),
            u"-1\u202f234,50");
  // The literal is split because a hexadecimal escape takes every hex digit that follows: unsplit,
  // the 234 would become part of \xde00.
  EXPECT_EQ(grouping::Grouped<char16_t>(1234, kStyles[7]),
            u"1\xd83d\xde00" u"234");
  EXPECT_EQ(grouping::Grouped<char32_t>(1234, kStyles[7]), U"1\U0001F600234");
  EXPECT_EQ(grouping::Shortest<char32_t>(0.1 + 0.2), U"0.30000000000000004");
  EXPECT_EQ(grouping::Fixed<wchar_t>(2.675, 2, grouping::kEnglish,
                                     grouping::Rounding::kHalfExpand),
            L"2.68");
  EXPECT_EQ(grouping::Parse<int>(u"1,234,567"), 1234567);
  // The text has U+00A0 where the style writes U+202F; the lenient reader takes it as the
  // separator.
  EXPECT_EQ(grouping::Parse<double>(L"1\u00a0234,5", grouping::kFrench,
                                    Leniency::kLenient),
            1234.5);
  EXPECT_EQ(grouping::Parse<long>(U"12,34,567", grouping::kIndian), 1234567);
#if defined(__cpp_char8_t)
  EXPECT_EQ(grouping::Parse<unsigned>(u8"4\u2019294", grouping::kSwiss), 4294u);
#endif
}

TEST(CharacterTypes, ReadsAsMuchAsTheCharReaderReads) {
  // Strict refusals, the end of the number, and units that are no character.
  const std::u16string misplaced = u"1,23";
  // 77 is a value that no text here contains, so finding it afterwards shows that a refused read
  // leaves its target alone.
  int value = 77;
  auto result = grouping::FromChars(misplaced.data(),
                                    misplaced.data() + misplaced.size(), value);
  EXPECT_EQ(result.ec, std::errc::invalid_argument);
  EXPECT_EQ(result.ptr, misplaced.data());
  EXPECT_EQ(value, 77);
  const std::u16string apples = u"1,234 \xd83c\xdf4e";
  result = grouping::FromChars(apples.data(), apples.data() + apples.size(),
                               value);
  EXPECT_EQ(result.ec, std::errc{});
  EXPECT_EQ(result.ptr - apples.data(), 5);
  EXPECT_EQ(value, 1234);
  const std::u16string lone_surrogate = u"12\xd800" u"3";
  result = grouping::FromChars(lone_surrogate.data(),
                               lone_surrogate.data() + lone_surrogate.size(),
                               value);
  EXPECT_EQ(result.ptr - lone_surrogate.data(), 2);
  EXPECT_EQ(value, 12);
  // 0x110000 is one past U+10FFFF, the last code point, so the number ends before it.
  const std::u32string beyond = U"7\x110000";
  const auto wide = grouping::FromChars(beyond.data(),
                                        beyond.data() + beyond.size(), value);
  EXPECT_EQ(wide.ptr - beyond.data(), 1);
  // A number longer than the stack's room for it.
  const std::u16string long_number = u"1." + std::u16string(3000, u'0') + u"1";
  // The final 1 stands 3001 places after the point, far too small to move a double off 1.0, yet
  // the reader must still consume all 3003 units.
  double one = 0;
  const auto long_result = grouping::FromChars(
      long_number.data(), long_number.data() + long_number.size(), one);
  EXPECT_EQ(long_result.ec, std::errc{});
  EXPECT_EQ(one, 1.0);
  EXPECT_EQ(long_result.ptr, long_number.data() + long_number.size());
  // The message quotes the text as UTF-8, a lone surrogate as U+FFFD.
  try {
    grouping::Parse<int>(u"12\xd800");
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(),
                 "grouping: \"12\xef\xbf\xbd\": characters after the number "
                 "at byte 2");
  }
}

}  // namespace
