// The cases every formatter of Styled values must pass, whatever library
// hosts it: fmt_test.cpp runs them through fmt::format, format_test.cpp
// through std::format. A host adapter is a class with Format, FormatTo,
// FormatToN, FormattedSize (checked format strings), VFormat (a format string
// known at run time), Error (the host's format error) and kMultiByteFill
// (whether the host's text takes a fill of more than one byte).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "grouping/detail/format_options.hpp"
#include "grouping/styled.hpp"
#include "tests/utf_units.hpp"

namespace format_cases {

using grouping::Styled;

// Both sides are finished strings, so a list of cases runs its Format calls while the vector is
// being built, before the first comparison. A Format that throws ends the test with none of that
// list compared.
struct Case {
  std::string got;
  std::string expected;
};

// Uses EXPECT_EQ and goes on after a mismatch, so one run shows the failing cases of a list
// together. The number in the message is the zero-based position in the list, so inserting a case
// shifts those after it.
inline void ExpectCases(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
  }
}

// U+FF0C fullwidth comma, U+FF0E fullwidth full stop: two columns each.
inline constexpr grouping::Style kFullwidth{"\uff0c", "\uff0e"};

// As ar-EG writes numbers: Arabic-Indic digits, U+061C ALM (no column)
// before the minus.
inline constexpr grouping::Style kEgyptian{
    "\u066c", "\u066b", grouping::Pattern::kThousands, 1,
    grouping::Digits(
        U"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"),
    "\u061c-"};

// Holds no state: the tests reach the host adapter through TypeParam and call its static members.
// As a type-parameterized suite it runs nothing by itself; a source file has to instantiate it
// with an adapter type.
template <class Host>
class FormatCases : public testing::Test {};
TYPED_TEST_SUITE_P(FormatCases);

// When centring leaves an odd number of columns, the extra one goes to the right: 1,234 takes 5 of
// 8 columns, so 3 are left, 1 before the text and 2 after it.
TYPED_TEST_P(FormatCases, FillAlignAndWidth) {
  using H = TypeParam;
  ExpectCases({
      {H::Format("{}", Styled(1234567)), "1,234,567"},
      {H::Format("{:>12.2}", Styled(-1234.5, grouping::kGerman)),
       "   -1.234,50"},
      {H::Format("{:*<10}", Styled(12345u, grouping::kFrench)),
       "12\u202f345****"},
      {H::Format("{:}", Styled(1234)), "1,234"},
      // Numbers go right by default, as built-in numbers do.
      {H::Format("{:8}", Styled(1234)), "   1,234"},
      {H::Format("{:<8}", Styled(1234)), "1,234   "},
      {H::Format("{:>8}", Styled(1234)), "   1,234"},
      {H::Format("{:^8}", Styled(1234)), " 1,234  "},
      {H::Format("{:^9}", Styled(1234)), "  1,234  "},
      // A fill that is itself an alignment.
      {H::Format("{:<>8}", Styled(1234)), "<<<1,234"},
      // A width the text already fills, or more than fills.
      {H::Format("{:9}", Styled(1234567)), "1,234,567"},
      {H::Format("{:3}", Styled(1234567)), "1,234,567"},
      {H::Format("{:*^1}", Styled(-1.5)), "-1.5"},
      {H::Format("{0:>6}|{0:<6}|{1:^7.1}", Styled(123), Styled(4.25)),
       "   123|123   |  4.2  "},
  });
}

// Fills of 2, 3 and 4 bytes, where the host takes them for its own text:
// libc++ before 17 takes one byte only, for built-in numbers as for these.
TYPED_TEST_P(FormatCases, MultiByteFills) {
  using H = TypeParam;
  // The condition depends on the template parameter, so the branch not taken is never
  // instantiated. That matters because Format checks its string at compile time, and a host
  // without such fills would fail to build on the first branch.
  if constexpr (H::kMultiByteFill) {
    ExpectCases({
        {H::Format("{:é^9}", Styled(1234)), "éé1,234éé"},
        {H::Format("{:€<11}", Styled(1234567)), "1,234,567€€"},
        {H::Format("{:😀>7}", Styled(1234)), "😀😀1,234"},
        {H::Format("{:\u202f>7}", Styled(1234)), "\u202f\u202f1,234"},
        {H::Format("{:é<+{}d}", Styled(1234), 8), "+1,234éé"},
    });
  } else {
    // The string goes through VFormat here so that the refusal comes at run time as an exception
    // and can be caught.
    EXPECT_THROW(static_cast<void>(H::VFormat("{:é^9}", Styled(1234))),
                 typename H::Error);
    // The same fill on a plain int must be refused too. If the host starts to accept it, this
    // check fails and shows that kMultiByteFill is out of date.
    EXPECT_THROW(static_cast<void>(H::VFormat("{:é^9}", 1234)),
                 typename H::Error);
  }
}

// Every 3-byte separator is one column, an East Asian wide one two.
TYPED_TEST_P(FormatCases, WidthsCountColumns) {
  using H = TypeParam;
  // Padding is worked out from columns, not bytes. 12345 in French style is 5 digits and a 3-byte
  // separator: 8 bytes but 6 columns, so a width of 8 adds two spaces, where a byte count would
  // add none. With the fullwidth comma, 7 digits and two separators of 2 columns make 11, so a
  // width of 12 adds one space.
  ExpectCases({
      {H::Format("{:>8}", Styled(12345, grouping::kFrench)), "  12\u202f345"},
      {H::Format("{:>12}", Styled(-1234567, grouping::kFrench)),
       "  -1\u202f234\u202f567"},
      {H::Format("{:_<13.1f}", Styled(-1234567.25, grouping::kSwiss)),
       "-1\u2019234\u2019567.2_"},
      {H::Format("{:*^14}", Styled(1234567u, grouping::kSwiss)),
       "**1\u2019234\u2019567***"},
      {H::Format("{:>{}}|{:<{}.2f}", Styled(1234567, grouping::kFrench), 11,
                 Styled(12345.5, grouping::kSwiss), 10),
       "  1\u202f234\u202f567|12\u2019345.50 "},
      {H::Format("{:>12}", Styled(1234567, kFullwidth)),
       " 1\uff0c234\uff0c567"},
      // The mark takes no column.
      {H::Format("{:>12}", Styled(-1234567, kEgyptian)),
       "  \u061c-\u0661\u066c\u0662\u0663\u0664\u066c\u0665\u0666\u0667"},
      {H::Format("{:*<{}.1f}", Styled(-2.5, kEgyptian), 6),
       "\u061c-\u0662\u066b\u0665**"},
      {H::Format("{:+}|{:+}", Styled(-5, kEgyptian), Styled(5, kEgyptian)),
       "\u061c-\u0665|+\u0665"},
  });
}

TYPED_TEST_P(FormatCases, Sign) {
  using H = TypeParam;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A value rounded to nothing keeps its minus: -0.01 with one decimal is -0.0, and negative zero
  // is written -0 even under '+'. Infinity and NaN take the plus or the space as finite numbers
  // do.
  ExpectCases({
      {H::Format("{:+}", Styled(1234)), "+1,234"},
      {H::Format("{:+}", Styled(-1234)), "-1,234"},
      {H::Format("{:-}", Styled(1234)), "1,234"},
      {H::Format("{:-}", Styled(-1234)), "-1,234"},
      {H::Format("{: }", Styled(1234)), " 1,234"},
      {H::Format("{: }", Styled(-1234)), "-1,234"},
      {H::Format("{:+}", Styled(0)), "+0"},
      {H::Format("{:+}", Styled(4294967295u)), "+4,294,967,295"},
      {H::Format("{:+}", Styled(std::numeric_limits<std::int64_t>::min())),
       "-9,223,372,036,854,775,808"},
      {H::Format("{:+.2f}", Styled(1234.5, grouping::kGerman)), "+1.234,50"},
      {H::Format("{: .2f}", Styled(-1234.5)), "-1,234.50"},
      {H::Format("{:+}", Styled(0.0)), "+0"},
      {H::Format("{:+}", Styled(-0.0)), "-0"},
      {H::Format("{:+.1}", Styled(-0.01)), "-0.0"},
      {H::Format("{:+}|{: }|{:+}", Styled(inf), Styled(nan), Styled(-inf)),
       "+inf| nan|-inf"},
      // The sign is part of the text the width pads.
      {H::Format("{:*>8}", Styled(1234)), "***1,234"},
      {H::Format("{:*>+8}", Styled(1234)), "**+1,234"},
      {H::Format("{:*<+8}", Styled(1234)), "+1,234**"},
      {H::Format("{:^ 9}", Styled(12.5f)), "   12.5  "},
  });
}

TYPED_TEST_P(FormatCases, TypesDAndF) {
  using H = TypeParam;
  // A precision without f means decimals here, not significant digits as for a built-in double:
  // {:.2} of 1234.5 is 1,234.50. Exact ties go to the even digit by default, so 2.5 with no
  // decimals is 2, and 1234567.0625 with three ends in 062.
  ExpectCases({
      {H::Format("{:d}", Styled(1234567)), "1,234,567"},
      {H::Format("{:>10d}", Styled(-12345, grouping::kIndian)), "   -12,345"},
      {H::Format("{:+d}", Styled(static_cast<short>(1234))), "+1,234"},
      // f without a precision is 6 decimals, as in printf and std::format.
      {H::Format("{:f}", Styled(1234.5)), "1,234.500000"},
      {H::Format("{:f}", Styled(0.1f)), "0.100000"},
      {H::Format("{:.2f}", Styled(1234567.891, grouping::kGerman)),
       "1.234.567,89"},
      {H::Format("{:.0f}", Styled(2.5)), "2"},
      {H::Format("{:.2}", Styled(1234.5)), "1,234.50"},
      {H::Format("{}", Styled(1234.5)), "1,234.5"},
      {H::Format("{:.3f}", Styled(1234567.0625L)), "1,234,567.062"},
      {H::Format("{:>8f}", Styled(-std::numeric_limits<double>::infinity())),
       "    -inf"},
  });
}

TYPED_TEST_P(FormatCases, DynamicWidthAndPrecision) {
  using H = TypeParam;
  // With automatic numbering a field takes its value first, then its width, then its precision, so
  // {:>{}.{}f} reads -1234.5, 12 and 1 in that order. Two fields in one string go on counting:
  // value, width, value, precision. With explicit indexes the numbers may stand before the value
  // they lay out.
  ExpectCases({
      {H::Format("{:>{}}", Styled(1234), 8), "   1,234"},
      {H::Format("{:*^{}}", Styled(1234), 9), "**1,234**"},
      {H::Format("{:.{}f}", Styled(1234.5), 3), "1,234.500"},
      {H::Format("{:.{}}", Styled(1234.5), 0), "1,234"},
      {H::Format("{:>{}.{}f}", Styled(-1234.5), 12, 1), "    -1,234.5"},
      // Any integer type holds a width or a precision.
      {H::Format("{:>{}}|{:.{}}", Styled(1), 3L, Styled(1.0), 2ull), "  1|1.00"},
      // A width of 0 pads nothing.
      {H::Format("{:>{}}", Styled(1234), 0), "1,234"},
      // Indexed, in any order, and more than once.
      {H::Format("{0:>{1}}", Styled(1234), 8), "   1,234"},
      {H::Format("{1:>{0}.{2}f}|{1:<{0}}", 10, Styled(1234.5), 2),
       "  1,234.50|1,234.5   "},
      {H::Format("{2:.{0}f}|{3:>{1}}", 1, 6, Styled(0.25), Styled(-42)),
       "0.2|   -42"},
      // A table, as a caller lays one out.
      {H::Format("{:<{}}|{:>{}.{}f}", Styled(12), 5, Styled(1234567.5), 14, 2),
       "12   |  1,234,567.50"},
  });
}

// In kPlain, with the options both take, a Styled value is written as the
// host writes the built-in number.
TYPED_TEST_P(FormatCases, PlainStyleEqualsBuiltInNumbers) {
  using H = TypeParam;
  // The calls below pass 10 and 3 after the value. Formats with nested braces take their width
  // from them, and the others leave them unused, which the format libraries allow.
  const char* const integer_formats[] = {
      "{}",     "{:d}",    "{:+}",   "{: }",     "{:-d}",   "{:8}",
      "{:<8}",  "{:*^9}",  "{:>+8}", "{:_<+7d}", "{:>{}}",  "{0:^{1}}",
  };
  // Each of these ends in f, because only there do both sides mean the same thing. Without it a
  // built-in double may switch to an exponent, where a Styled value writes its digits out, and
  // {:.2} would count significant digits for the built-in one.
  const char* const float_formats[] = {
      "{:.2f}",  "{:f}",      "{:+.3f}",  "{: .0f}",     "{:.1f}",
      "{:12.2f}", "{:<12.2f}", "{:*^+13f}", "{:>{}.{}f}", "{:.{}f}",
  };
  const long long integers[] = {0, 7, -7, 999, -1234567,
                                std::numeric_limits<long long>::min()};
  // Chosen for the edges: negative zero must keep its sign, 1e15 / 7 has a fraction that must be
  // rounded, and 5e-324, the smallest positive double, comes out as zeros at these precisions.
  const double floats[] = {0.0, -0.0, 2.5, -1234.5678, 1e15 / 7, 5e-324};
  for (const char* format : integer_formats) {
    for (const long long value : integers) {
      // The expected text comes from the host itself, so the comparison holds for whichever
      // library is under test and follows it if its own output changes.
      EXPECT_EQ(H::VFormat(format, Styled(value, grouping::kPlain), 10, 3),
                H::VFormat(format, value, 10, 3))
          << format << " " << value;
    }
  }
  for (const char* format : float_formats) {
    for (const double value : floats) {
      EXPECT_EQ(H::VFormat(format, Styled(value, grouping::kPlain), 14, 3),
                H::VFormat(format, value, 14, 3))
          << format << " " << value;
    }
  }
}

TYPED_TEST_P(FormatCases, EveryNamedStyle) {
  using H = TypeParam;
  const struct {
    grouping::Style style;
    const char* integer;
    const char* fixed;
  } cases[] = {
      {grouping::kEnglish, "-1,234,567", "-1,234,567.89"},
      {grouping::kGerman, "-1.234.567", "-1.234.567,89"},
      {grouping::kFrench, "-1\u202f234\u202f567", "-1\u202f234\u202f567,89"},
      {grouping::kSwiss, "-1\u2019234\u2019567", "-1\u2019234\u2019567.89"},
      {grouping::kIndian, "-12,34,567", "-12,34,567.89"},
      {grouping::kUnderscore, "-1_234_567", "-1_234_567.89"},
      {grouping::kPlain, "-1234567", "-1234567.89"},
  };
  // Three routes must meet in the same fixed text: -1234567.891 rounded to two decimals, with and
  // without f, and the shortest digits of -1234567.89, which already has just two. A new named
  // style needs its own row in the table above.
  for (const auto& c : cases) {
    EXPECT_EQ(H::Format("{}", Styled(-1234567, c.style)), c.integer);
    EXPECT_EQ(H::Format("{:.2}", Styled(-1234567.891, c.style)), c.fixed);
    EXPECT_EQ(H::Format("{:.2f}", Styled(-1234567.891, c.style)), c.fixed);
    EXPECT_EQ(H::Format("{}", Styled(-1234567.89, c.style)), c.fixed);
  }
}

TYPED_TEST_P(FormatCases, EveryIntegerType) {
  using H = TypeParam;
  // The minimum of a signed type has no positive counterpart in that type, so these cases catch a
  // formatter that negates the value before taking its digits. The long long minimum is a minus,
  // 19 digits and 6 separators, 26 columns, so a width of 27 adds one space. The largest 128-bit
  // value has 39 digits and 12 separators, 51 columns, which leaves 9 dots of 60.
  ExpectCases({
      {H::Format("{}", Styled(static_cast<signed char>(-128))), "-128"},
      {H::Format("{}", Styled(static_cast<unsigned char>(255))), "255"},
      {H::Format("{}", Styled(std::numeric_limits<short>::min())), "-32,768"},
      {H::Format("{}", Styled(std::numeric_limits<unsigned short>::max())),
       "65,535"},
      {H::Format("{}", Styled(std::numeric_limits<int>::min())),
       "-2,147,483,648"},
      {H::Format("{}", Styled(std::numeric_limits<unsigned>::max())),
       "4,294,967,295"},
      {H::Format("{}", Styled(0L)), "0"},
      {H::Format("{}", Styled(std::numeric_limits<std::int64_t>::min())),
       "-9,223,372,036,854,775,808"},
      {H::Format("{}", Styled(std::numeric_limits<std::uint64_t>::max())),
       "18,446,744,073,709,551,615"},
      {H::Format("{:>27}", Styled(std::numeric_limits<long long>::min())),
       " -9,223,372,036,854,775,808"},
#if defined(__SIZEOF_INT128__)
      {H::Format("{}", Styled(static_cast<grouping::detail::Int128>(
                           grouping::detail::Uint128{1} << 127))),
       "-170,141,183,460,469,231,731,687,303,715,884,105,728"},
      {H::Format("{:.>60}", Styled(~grouping::detail::Uint128{0},
                                   grouping::kGerman)),
       ".........340.282.366.920.938.463.463.374.607.431.768.211.455"},
#endif
  });
}

TYPED_TEST_P(FormatCases, FloatsShortestOrFixed) {
  using H = TypeParam;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const long double long_inf = std::numeric_limits<long double>::infinity();
  // Without a precision the digits are the fewest that read back as the same value in its own
  // type, so 0.1f is 0.1 and not the longer digits it would have as a double. Large values are
  // written out, not given an exponent. A precision has no effect on infinity or NaN, but the
  // sign, the width and the fill still apply, and a negative NaN keeps its minus.
  ExpectCases({
      {H::Format("{}", Styled(1234.5f)), "1,234.5"},
      {H::Format("{}", Styled(0.1f)), "0.1"},
      {H::Format("{:.3}", Styled(1234.5f)), "1,234.500"},
      {H::Format("{:.0}", Styled(2.5f)), "2"},
      {H::Format("{}", Styled(0.1 + 0.2)), "0.30000000000000004"},
      {H::Format("{}", Styled(1e21)), "1,000,000,000,000,000,000,000"},
      {H::Format("{}", Styled(-0.0)), "-0"},
      {H::Format("{:.2}", Styled(-0.0)), "-0.00"},
      {H::Format("{:.0}", Styled(2.5)), "2"},
      {H::Format("{:.0}", Styled(3.5)), "4"},
      {H::Format("{:.2}", Styled(1.005)), "1.00"},  // 1.00499999999999989...
      {H::Format("{}", Styled(1234567.25L)), "1,234,567.25"},
      {H::Format("{:.1}", Styled(2.25L)), "2.2"},
      {H::Format("{:.3}", Styled(1234567.0625L, grouping::kGerman)),
       "1.234.567,062"},
      {H::Format("{:>6}", Styled(inf)), "   inf"},
      {H::Format("{:<6.2}", Styled(-inf)), "-inf  "},
      {H::Format("{}", Styled(nan)), "nan"},
      {H::Format("{:.2}", Styled(-nan)), "-nan"},
      {H::Format("{:*^7}", Styled(-long_inf)), "*-inf**"},
      {H::Format("{}", Styled(static_cast<float>(inf))), "inf"},
  });
}

// A precision rounds as the Styled value's rounding says; with none, the
// shortest digits are written whatever it says.
TYPED_TEST_P(FormatCases, FloatsRoundedAsStyled) {
  using H = TypeParam;
  using grouping::Rounding;
  // The auto parameter keeps the argument's own type, so a float or a long double passed here
  // would not be turned into a double, which could change its shortest digits.
  const auto half_expand = [](auto value) {
    return Styled(value, grouping::kEnglish, Rounding::kHalfExpand);
  };
  // Half-expand works on the shortest decimal digits, not on the exact binary value. The double
  // written 2.675 lies slightly below the tie, so the default gives 2.67, yet half-expand sees
  // 2.675 and gives 2.68. In the same way 1e23 is stored slightly below its name, and truncating
  // still writes a 1 and 23 zeros. Floor moves away from zero for a negative value: -1234.45
  // becomes -1.234,5.
  ExpectCases({
      {H::Format("{:.2f}", half_expand(2.675)), "2.68"},
      {H::Format("{:.2f}", half_expand(1.005)), "1.01"},
      {H::Format("{:.2f}", Styled(2.675, grouping::kEnglish)), "2.67"},
      {H::Format("{:.2}|{}", half_expand(-0.001), half_expand(2.675)),
       "-0.00|2.675"},
      {H::Format("{:>10.1f}", Styled(-1234.45f, grouping::kGerman,
                                     Rounding::kFloor)),
       "  -1.234,5"},
      {H::Format("{:+.{}f}", Styled(2.5L, grouping::kEnglish,
                                    Rounding::kHalfEven), 0),
       "+2"},
      {H::Format("{:.2f}", Styled(1e23, grouping::kEnglish, Rounding::kTrunc)),
       "100,000,000,000,000,000,000,000.00"},
      {H::Format("{:f}", Styled(0.0000005, grouping::kEnglish, Rounding::kCeil)),
       "0.000001"},
  });
  // Past the formatter's stack buffer, as a string.
  EXPECT_EQ(H::Format("{:.1500}", half_expand(0.5)),
            "0.5" + std::string(1499, '0'));
}

// Texts past the formatter's stack buffer are made as strings instead.
TYPED_TEST_P(FormatCases, TextsLongerThanTheFormattersBuffer) {
  using H = TypeParam;
  // The length here is set by the precision alone, so these two cases run the same way whatever
  // the width of long double. The second adds a sign and a dynamic precision to the long text.
  EXPECT_EQ(H::Format("{:.1500}", Styled(1.0)), "1." + std::string(1500, '0'));
  EXPECT_EQ(H::Format("{:+.{}f}", Styled(1.0), 1500),
            "+1." + std::string(1500, '0'));
  const long double largest = std::numeric_limits<long double>::max();
  // Fixed makes its text without the host's formatter, so the two ways to the same digits are held
  // against each other.
  EXPECT_EQ(H::Format("{:.2}", Styled(-largest)), grouping::Fixed(-largest, 2));
  const std::string shortest = grouping::Shortest(largest, grouping::kFrench);
  // Where long double is the same as double, its maximum has 309 digits and 102 separators of 3
  // bytes, 615 bytes in all. The skip returns from the test, but the checks above it have already
  // run.
  if (shortest.size() <= grouping::detail::kFormatterBufferSize) {
    // Where a long double is no wider than a double.
    GTEST_SKIP() << "no long double has a shortest text over "
                 << grouping::detail::kFormatterBufferSize << " bytes here: "
                 << shortest;
  }
  EXPECT_EQ(H::Format("{}", Styled(largest, grouping::kFrench)), shortest);
  EXPECT_EQ(H::Format("{: }", Styled(largest, grouping::kFrench)),
            " " + shortest);
  // Each 3-byte separator is still one column.
  std::size_t columns = 0;
  // Counts the bytes that do not continue a UTF-8 character: continuation bytes have 10 as their
  // top bits, so masking with 0xc0 gives 0x80. This equals the column count only because each
  // character in this text is one column wide.
  for (const char byte : shortest) columns += (byte & 0xc0) != 0x80 ? 1 : 0;
  // Has to be an ASSERT: 8000 - columns below is unsigned, and with a larger count it would wrap
  // and ask for an enormous string. An 80-bit long double gives 4,933 digits and 1,644 separators,
  // 6,577 columns, which still leaves room for padding.
  ASSERT_LT(columns, 8000u);
  EXPECT_EQ(H::Format("{:>8000}", Styled(largest, grouping::kFrench)),
            std::string(8000 - columns, ' ') + shortest);
}

TYPED_TEST_P(FormatCases, FormatToAndFormattedSize) {
  using H = TypeParam;
  // The number takes 13 columns, so a width of 15 adds two spaces. In bytes the text is 19,
  // because both separators take 3, and the size checks below rely on that difference.
  const std::string expected = "  +1\u202f234\u202f567,50";
  std::string text;
  H::FormatTo(std::back_inserter(text), "{:>+{}.{}f}",
              Styled(1234567.5, grouping::kFrench), 15, 2);
  EXPECT_EQ(text, expected);

  std::vector<char> chars;
  H::FormatTo(std::back_inserter(chars), "{:>+15.2}",
              Styled(1234567.5, grouping::kFrench));
  EXPECT_EQ(std::string(chars.begin(), chars.end()), expected);

  char array[8];
  // The array is smaller than the text on purpose. The limit counts chars, so the 8 bytes kept are
  // two spaces, +1, the 3-byte separator and the 2.
  const auto truncated = H::FormatToN(array, sizeof array, "{:>+15.2}",
                                      Styled(1234567.5, grouping::kFrench));
  // The size is that of the whole text, 19, not of the part that was written. The cast is there
  // because std::format_to_n reports it as a signed type.
  EXPECT_EQ(static_cast<std::size_t>(truncated.size), expected.size());
  // The array gets no terminating null, so its end has to be taken from the returned iterator.
  EXPECT_EQ(std::string(array, truncated.out), expected.substr(0, 8));

  EXPECT_EQ(H::FormattedSize("{:>+15.2}", Styled(1234567.5, grouping::kFrench)),
            expected.size());
  // The text is 7 columns and 9 bytes, so 13 stars fill it to 20 columns and make 22 bytes.
  EXPECT_EQ(H::FormattedSize("{1:*<{0}}", 20, Styled(-12345, grouping::kSwiss)),
            20 + 2u);  // the separator is 3 bytes, 1 column
}

// Each refusal names what it refuses.
TYPED_TEST_P(FormatCases, RefusesWhatTheGrammarHasNot) {
  using H = TypeParam;
  // These strings must reach the host at run time: as checked format strings they would stop the
  // build. The message need only occur somewhere in the host's error, so a host may add words
  // around it. 2147483648 is one more than the largest 32-bit int.
  const struct {
    const char* format;
    const char* message;
  } on_integers[] = {
      {"{:.2}", "an integer takes no precision"},
      {"{:<8.0}", "an integer takes no precision"},
      {"{:.{}}", "an integer takes no precision"},
      {"{:.2d}", "an integer takes no precision"},
      {"{:#}", "'#'"},
      {"{:+#d}", "'#'"},
      {"{:0}", "'0'"},
      {"{:08}", "'0'"},
      {"{:+08d}", "'0'"},
      {"{:L}", "'L'"},
      {"{:>8Ld}", "'L'"},
      {"{:f}", "'f' is for floating point"},
      {"{:x}", "type 'x'"},
      {"{:X}", "type 'X'"},
      {"{:b}", "type 'b'"},
      {"{:o}", "type 'o'"},
      {"{:c}", "type 'c'"},
      {"{:s}", "type 's'"},
      {"{:>8e}", "type 'e'"},
      {"{:{<5}", "'{' cannot be the fill"},
      {"{:2147483648}", "too big"},
      {"{:{x}}", "{} or {n}"},
      {"{:{0x}}", "{} or {n}"},
      {"{:<5<}", "[[fill]align][sign][width][.precision][type]"},
      {"{:=8}", "[[fill]align][sign][width][.precision][type]"},
      {"{:dd}", "[[fill]align][sign][width][.precision][type]"},
  };
  // A 0 straight before the width is refused as the zero flag and is not read as part of the
  // number, so {: 010.2f} names '0' and does not become a width of 10. What is left over after a
  // complete option list, as in {:+-}, is answered with the whole grammar.
  const struct {
    const char* format;
    const char* message;
  } on_floats[] = {
      {"{:d}", "'d' is for integers"},
      {"{:#.2f}", "'#'"},
      {"{:>08}", "'0'"},
      {"{: 010.2f}", "'0'"},
      {"{:.2Lf}", "'L'"},
      {"{:L}", "'L'"},
      {"{:e}", "type 'e'"},
      {"{:E}", "type 'E'"},
      {"{:g}", "type 'g'"},
      {"{:G}", "type 'G'"},
      {"{:a}", "type 'a'"},
      {"{:A}", "type 'A'"},
      {"{:F}", "type 'F'"},
      {"{:.2s}", "type 's'"},
      {"{:%}", "[[fill]align][sign][width][.precision][type]"},
      {"{:.}", "the precision after '.' is missing"},
      {"{:.f}", "the precision after '.' is missing"},
      {"{:<<<5}", "[[fill]align][sign][width][.precision][type]"},
      {"{:+-}", "[[fill]align][sign][width][.precision][type]"},
      {"{:.99999999999}", "too big"},
      {"{:.{1x}}", "{} or {n}"},
  };
  // Takes the call as a callable so that the exception is thrown inside the try. A call that
  // returns is recorded as a failure, and an exception of another type is not caught here, so it
  // fails the test too.
  const auto expect_refusal = [](const std::string& format,
                                 const std::string& message, auto&& call) {
    try {
      static_cast<void>(call());
      ADD_FAILURE() << format << " was accepted";
    } catch (const typename H::Error& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos)
          << format << ": " << error.what();
    }
  };
  for (const auto& c : on_integers) {
    // The extra 5 gives the nested braces an argument to name, so that {:.{}} is refused because
    // an integer takes no precision and not because the argument is absent.
    expect_refusal(c.format, c.message,
                   [&] { return H::VFormat(c.format, Styled(1234), 5); });
  }
  for (const auto& c : on_floats) {
    expect_refusal(c.format, c.message,
                   [&] { return H::VFormat(c.format, Styled(12.5), 5); });
  }
}

// A dynamic width or precision is a non-negative integer argument that is
// there.
TYPED_TEST_P(FormatCases, RefusesBadDynamicArguments) {
  using H = TypeParam;
  // Here the message itself labels a failure, as several of the calls share one format string.
  const auto expect_refusal = [](const char* message, auto&& call) {
    try {
      static_cast<void>(call());
      ADD_FAILURE() << message << ": accepted";
    } catch (const typename H::Error& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos)
          << error.what();
    }
  };
  const std::string text = "8";
  expect_refusal("the width is negative",
                 [] { return H::VFormat("{:>{}}", Styled(1234), -1); });
  expect_refusal("the precision is negative",
                 [] { return H::VFormat("{:.{}}", Styled(1.5), -1); });
  // The argument's type decides, not its value: 8.0 is a whole number and the text "8" holds a
  // digit, yet neither is a width. The same goes for bool and char, though C++ counts them as
  // integer types, and for a Styled value that wraps an integer.
  expect_refusal("the width's argument is not an integer",
                 [] { return H::VFormat("{:>{}}", Styled(1234), 8.0); });
  expect_refusal("the width's argument is not an integer",
                 [&] { return H::VFormat("{:>{}}", Styled(1234), text); });
  expect_refusal("the width's argument is not an integer",
                 [] { return H::VFormat("{:>{}}", Styled(1234), true); });
  expect_refusal("the precision's argument is not an integer",
                 [] { return H::VFormat("{:.{}}", Styled(1.5), 'x'); });
  expect_refusal("the precision's argument is not an integer",
                 [] { return H::VFormat("{1:.{0}}", Styled(1), Styled(1.5)); });
  // One past the largest 32-bit int and passed as long long, so it must be compared before it is
  // narrowed; narrowed first, it would come out negative.
  expect_refusal("the width or the precision is too big", [] {
    return H::VFormat("{:>{}}", Styled(1234), 2147483648ll);
  });
  // The arguments are numbered 0 and 1, so {2} points just past the last.
  expect_refusal("no argument holds the width",
                 [] { return H::VFormat("{0:>{2}}", Styled(1234), 8); });
  // A 128-bit width, where the host hands its value over.
  const auto wide_width = static_cast<grouping::detail::Int128>(6);
  // The expected result depends on the host: with its value handed over, 6 pads the 5 columns of
  // 1,234 by one space; otherwise the argument is refused like one that is no integer at all.
  if constexpr (H::kReads128BitArguments) {
    EXPECT_EQ(H::VFormat("{:>{}}", Styled(1234), wide_width), " 1,234");
  } else {
    expect_refusal("the width's argument is not an integer", [&] {
      return H::VFormat("{:>{}}", Styled(1234), wide_width);
    });
  }
}

// Lets the tests below derive their wide format strings and expected texts from the narrow ones.
inline std::wstring Wide(std::string_view utf8) {
  return testing_support::UnitsOf<wchar_t>(utf8);
}

// Wide format strings write the narrow text as wchar_t, with the same
// options, padding and refusals.
TYPED_TEST_P(FormatCases, WideFormatStrings) {
  using H = TypeParam;
  // This separator lies beyond U+FFFF, so it takes two units where wchar_t has 16 bits and one
  // where it has 32.
  const grouping::Style emoji{"\xf0\x9f\x98\x80", "."};
  // Runs the same options through both paths: the narrow result, widened, must equal what the
  // widened format string gives. A fault common to both would go unseen here, so the narrow output
  // has to be pinned by the other tests.
  const auto expect_same = [](const std::string& format, const auto& value) {
    EXPECT_TRUE(H::WideVFormat(Wide(format), value) ==
                Wide(H::VFormat(format, value)))
        << format;
  };
  expect_same("{}", Styled(1234567));
  expect_same("[{:>12}]", Styled(-1234567));
  expect_same("{:*^14.2f}", Styled(-1234.5, grouping::kFrench));
  expect_same("{:+}", Styled(0.1 + 0.2));
  // The host pads wide text as it pads its own: fmt counts units there.
  const std::wstring emoji_text = Wide(grouping::Grouped(12345, emoji));
  // Compared with the host's padding of an ordinary wide string of the same text, not with the
  // narrow result, because the two may pad by different measures. The bar makes the end of the
  // padding visible.
  EXPECT_TRUE(H::WideVFormat(L"{:<9}|", Styled(12345, emoji)) ==
              H::WideVFormat(L"{:<9}|", emoji_text));
  expect_same("{:.3f}", Styled(2.5f, grouping::kSwiss));
  // expect_same also runs the narrow path, so these fills of 3 and 4 bytes can only be tried where
  // that path takes them.
  if constexpr (H::kMultiByteFill) {
    expect_same("{:\xe2\x80\xa2>10}", Styled(1234));
    expect_same("{:\xf0\x9f\x99\x82^10}", Styled(1234));
  }
  // The expected text is spelled out, so this check of nested arguments does not lean on the
  // narrow formatter.
  EXPECT_TRUE(H::WideVFormat(L"{:>{}}|{:.{}f}", Styled(1234), 7,
                             Styled(1.5, grouping::kGerman), 2) ==
              L"  1,234|1,50");
  // The refusal is the same exception type with a narrow message, even though the format string is
  // wide.
  try {
    static_cast<void>(H::WideVFormat(L"{:x}", Styled(1)));
    ADD_FAILURE() << "{:x} accepted";
  } catch (const typename H::Error& error) {
    EXPECT_NE(std::string(error.what()).find("the type 'x' is not supported"),
              std::string::npos)
        << error.what();
  }
}

// A new TYPED_TEST_P has to be added to this list by name; GoogleTest reports a test that was
// defined but left out as an error when the program starts.
REGISTER_TYPED_TEST_SUITE_P(FormatCases, FillAlignAndWidth, MultiByteFills,
                            WidthsCountColumns,
                            Sign, TypesDAndF, DynamicWidthAndPrecision,
                            PlainStyleEqualsBuiltInNumbers,
                            EveryNamedStyle, EveryIntegerType,
                            FloatsShortestOrFixed, FloatsRoundedAsStyled,
                            TextsLongerThanTheFormattersBuffer,
                            FormatToAndFormattedSize,
                            RefusesWhatTheGrammarHasNot,
                            RefusesBadDynamicArguments, WideFormatStrings);

}  // namespace format_cases
