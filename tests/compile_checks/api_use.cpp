// Compiled once as it is, as a C++17 user compiles it, and once for each
// CHECK_ macro, each of which must be refused at compile time.
#include "grouping/grouping.hpp"

#include <cstdint>
#include <string>

#if defined(CHECK_BOOL)
std::string text = grouping::Grouped(true);
#elif defined(CHECK_CHAR)
std::string text = grouping::Grouped('7');
#elif defined(CHECK_WCHAR)
char buffer[8];
// The buffer form has to refuse character types just as the string form does.
auto result = grouping::GroupedToChars(buffer, buffer + 8, L'7');
#elif defined(CHECK_CHAR16)
std::string text = grouping::Grouped(u'7');
#elif defined(CHECK_CHAR32)
std::string text = grouping::Grouped(U'7');
#elif defined(CHECK_CHAR8)
// u8'7' is a char8_t from C++20 on and a plain char in C++17, where it is refused for the same
// reason as in CHECK_CHAR.
std::string text = grouping::Grouped(u8'7');
#elif defined(CHECK_MAX_LENGTH_OF_BOOL)
constexpr std::size_t length = grouping::MaxGroupedLength<bool>();
#elif defined(CHECK_FIXED_OF_AN_INTEGER)
// The integer must be refused and not silently converted to a floating-point type.
std::string text = grouping::Fixed(7, 2);
#elif defined(CHECK_PARSE_BOOL)
bool flag = grouping::Parse<bool>("1");
#elif defined(CHECK_FROM_CHARS_CHAR)
const char text[] = "7";
char digit;
auto result = grouping::FromChars(text, text + 1, digit);
#elif defined(CHECK_SAME_SEPARATOR_AND_POINT)
// constexpr forces the constructor to run during compilation, so its refusal stops the build. The
// style and digit checks below rely on this too.
constexpr grouping::Style style{",", ","};
#elif defined(CHECK_DIGIT_SEPARATOR)
constexpr grouping::Style style{"5", "."};
#elif defined(CHECK_SAME_SEPARATOR_AND_POINT_CHARS)
constexpr grouping::Style style{'.', '.'};
#elif defined(CHECK_MIN_GROUPING_DIGITS)
constexpr grouping::Style style{".", ",", grouping::Pattern::kThousands, 0};
#elif defined(CHECK_RIGHT_TO_LEFT_OVERRIDE)
constexpr grouping::Style style{"\xe2\x80\xae", "."};  // U+202E
#elif defined(CHECK_COMBINING_POINT)
constexpr grouping::Style style{"_", "\xcc\x81"};  // U+0301
#elif defined(CHECK_ZERO_WIDTH_JOINER)
constexpr grouping::Style style{"\xe2\x80\x8d", ","};  // U+200D
#elif defined(CHECK_HEBREW_LETTER)
constexpr grouping::Style style{"\xd7\x90", "."};  // U+05D0
#elif defined(CHECK_SKIN_TONE_MODIFIER)
constexpr grouping::Style style{"\xf0\x9f\x8f\xbb", "."};  // U+1F3FB
#elif defined(CHECK_HANGUL_FILLER)
constexpr grouping::Style style{"\xe3\x85\xa4", "."};  // U+3164
#elif defined(CHECK_THAI_SARA_AM)
constexpr grouping::Style style{"\xe0\xb8\xb3", "."};  // U+0E33
#elif defined(CHECK_MALAYALAM_DOT_REPH)
constexpr grouping::Style style{"_", "\xe0\xb5\x8e"};  // U+0D4E
#elif defined(CHECK_ARABIC_INDIC_DIGIT)
constexpr grouping::Style style{"\xd9\xa0", "."};  // U+0660
#elif defined(CHECK_MINUS_SIGN)
constexpr grouping::Style style{"_", "\xe2\x88\x92"};  // U+2212
#elif defined(CHECK_FULLWIDTH_PLUS)
constexpr grouping::Style style{"\xef\xbc\x8b", "."};  // U+FF0B
#elif defined(CHECK_DIGITS_OUT_OF_ORDER)
// These are the right ten digits with the first two swapped, so only a check of their order can
// refuse them.
constexpr grouping::Digits digits{U"\u0661\u0660\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"};
#elif defined(CHECK_DIGITS_NOT_DIGITS)
constexpr grouping::Digits digits{U"O123456789"};  // a letter O
#elif defined(CHECK_MINUS_BIDI_OVERRIDE)
constexpr grouping::Style style{",", ".", grouping::Pattern::kThousands, 1,
                                grouping::Digits(), "\xe2\x80\xae-"};  // U+202E
#elif defined(CHECK_MINUS_DIGIT)
// The minus text starts with a real '-', but its 0 would run into the number: 5 would be written
// as -05.
constexpr grouping::Style style{",", ".", grouping::Pattern::kThousands, 1,
                                grouping::Digits(), "-0"};
#elif defined(CHECK_GROUP_SIZE)
// The 3 is a size accepted elsewhere in this file, so the refusal has to come from the 200.
constexpr grouping::Grouping grouping_of_sizes{3, 200};
#elif defined(CHECK_PATTERN_OTHER)
// kOther is a Pattern like the rest, so the argument's type alone cannot rule it out.
constexpr grouping::Style style{",", ".", grouping::Pattern::kOther};
#else
constexpr grouping::Style style{"\xe2\x80\xaf", ",", grouping::Pattern::kIndian,
                                2};
// The longest std::int64_t has 19 digits. Indian groups put 3 digits last and 2 in each group
// before: (19 - 3) / 2 = 8 separators of 3 bytes, plus 1 for the minus, gives 44.
static_assert(grouping::MaxGroupedLength<std::int64_t>(style) == 19 + 8 * 3 + 1,
              "");
// Arabic-Indic digits (two bytes each) behind U+061C ALM and '-'.
constexpr grouping::Style arabic{
    "\xd9\xac", "\xd9\xab", grouping::Pattern::kThousands, 1,
    grouping::Digits(U"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"),
    "\xd8\x9c-"};
// Here each digit and each of the 6 separators takes 2 bytes, and the minus takes 3, two for
// U+061C and one for '-': 38 + 12 + 3 = 53.
static_assert(grouping::MaxGroupedLength<std::int64_t>(arabic) ==
                  19 * 2 + 6 * 2 + 3,
              "");
static_assert(arabic.digits()[7] == U'\u0667' && !arabic.ascii_digits_and_minus(),
              "");
constexpr grouping::Style taiwan{",", ".", grouping::Grouping{4}};
// Nine digits in fours read 1,2345,6789, hence two separators.
static_assert(taiwan.SeparatorCount(9) == 2 && taiwan.GroupSize(5) == 4, "");
// Equal sizes make equal styles, whether given as a Grouping or by a named style.
static_assert(grouping::Style(",", ".", grouping::Grouping{3}) ==
                  grouping::kEnglish,
              "");
int main() {
  char buffer[64];
  // -128 is the one signed char whose magnitude does not fit the type itself.
  const auto integer = grouping::GroupedToChars(
      buffer, buffer + sizeof buffer, static_cast<signed char>(-128), style);
  // Only texts[0] and texts[2] are looked at again below, by index, so they must keep their
  // places. The other calls are here to be compiled and run with each kind of argument.
  const std::string texts[] = {
      grouping::Grouped(static_cast<unsigned char>(255)),
      grouping::Grouped(-1234567L, grouping::kGerman),
      grouping::Grouped(static_cast<unsigned __int128>(1) << 100),
      grouping::Fixed(1234.5f, 2, grouping::kSwiss),
      grouping::Fixed(1234.5L, 2),
      grouping::Fixed(2.675, 2, grouping::kEnglish,
                      grouping::Rounding::kHalfExpand),
      grouping::Shortest(0.1, grouping::kFrench),
      grouping::IntString(1234567),
      grouping::Grouped(123456789, grouping::StyleFor("cmn_TW").value()),
      grouping::DoubleString(1234.5, 10, 2)};
  unsigned __int128 wide = 0;
  const auto read = grouping::FromChars(texts[2].data(),
                                        texts[2].data() + texts[2].size(), wide);
  // 1234.5 and 12.5 are exact in binary, so comparing with == is sound.
  const bool parsed =
      grouping::Parse<float>("1’234.5", grouping::kSwiss) == 1234.5f &&
      grouping::Parse<long double>("12,5", grouping::kGerman) == 12.5L &&
      grouping::Parse<short>("-1 234", grouping::kFrench,
                             grouping::Leniency::kLenient) == -1234;
  // The exit code carries the result: 0 when the checks hold, 1 otherwise.
  return integer.ec == std::errc{} && texts[0] == "255" &&
                 read.ec == std::errc{} && parsed
             ? 0
             : 1;
}
#endif
