// The exact general path of Fixed: any finite value, any count of decimals.
// std::to_chars (for a long double, LongDoubleFixedText) writes the exact
// decimal digits without looking at the locale; they are then put together in
// the style.
//
// The general path of the other roundings: the shortest digits that read
// back as the value, rounded as decimal digits.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "grouping/fixed.hpp"
#include "grouping/detail/long_double_text.hpp"
#include "grouping/shortest.hpp"

namespace grouping::detail {
namespace {

// Past these, every fraction digit of a value is 0: 2^-1074 has exactly 1074
// decimals.
template <class Float>
constexpr int kMaxExactDecimals = std::numeric_limits<Float>::digits -
                                  std::numeric_limits<Float>::min_exponent;

// The longest integer part of a finite value: 309 digits for a double, whose max_exponent10 is
// 308.
template <class Float>
constexpr std::size_t kMaxIntegerDigits =
    std::numeric_limits<Float>::max_exponent10 + 1;

// The value's exact digits, written into `scratch`, and how many zeros follow.
template <class Float>
struct ExactDigits {
  // Room for a sign, the integer digits, the point and the decimals: 1 + 309 + 1 + 1074 bytes for
  // a double. The longest text fits, so the constructor needs only the end pointer of the
  // conversion.
  char scratch[1 + kMaxIntegerDigits<Float> + 1 + kMaxExactDecimals<Float>];
  // Callers keep the whole object in a local until the text is put together, so scratch is still
  // there while the pieces are used.
  DecimalPieces pieces;

  ExactDigits(Float value, int decimals) {
    // A larger count would only add zeros, and scratch has no room for them. With 2000 decimals a
    // double is converted with 1074, and the other 926 become trailing_zeros.
    const int written = std::min(decimals, kMaxExactDecimals<Float>);
    std::to_chars_result converted;
    if constexpr (std::is_same_v<Float, long double>) {
      converted = LongDoubleFixedText(scratch, scratch + sizeof scratch, value,
                                      written);
    } else {
      converted = std::to_chars(scratch, scratch + sizeof scratch, value,
                                std::chars_format::fixed, written);
    }
    pieces = SplitPlainText(
        {scratch, static_cast<std::size_t>(converted.ptr - scratch)});
    pieces.trailing_zeros = static_cast<std::size_t>(decimals - written);
  }
};

// Expects a finite value; ExactString has a branch of its own for the others. The digits live on
// the stack, so nothing is allocated here.
template <class Float>
std::to_chars_result ExactToChars(char* first, char* last, Float value,
                                  int decimals, const Style& style) noexcept {
  const ExactDigits<Float> digits(value, decimals);
  return TextToChars(first, last, digits.pieces, style);
}

// A positive width aligns to the right, a negative one to the left, and 0 adds nothing: "1,234.50"
// is 8 bytes, so 10 puts two spaces in front and -10 two behind. The width counts bytes, so a
// U+202F separator takes three of it.
std::string Padded(const DecimalPieces& pieces, const Style& style, int width) {
  const int separators =
      style.SeparatorCount(static_cast<int>(pieces.integer.size()));
  const std::size_t length = TextLength(pieces, separators, style);
  const std::size_t field =
      static_cast<std::size_t>(width < 0 ? -static_cast<long>(width) : width);
  // The spaces come first and the text is written over them. Taking the larger size means that a
  // text longer than the field is not cut.
  std::string out(std::max(length, field), ' ');
  WriteText(width < 0 ? out.data() : out.data() + out.size() - length, pieces,
            separators, style);
  return out;
}

template <class Float>
std::string ExactString(Float value, int decimals, const Style& style,
                        int width) {
  // The word stands in as integer digits and goes out in kPlain, which groups nothing: a style
  // with Grouping{2} would count one separator for three letters. The sign bit of a NaN is kept as
  // well.
  if (!std::isfinite(value)) {
    DecimalPieces word;
    word.negative = std::signbit(value);
    word.integer = std::isnan(value) ? "nan" : "inf";
    return Padded(word, kPlain, width);
  }
  const ExactDigits<Float> digits(value, decimals);
  return Padded(digits.pieces, style, width);
}

// Enough for the shortest digits that read back as the value: 9 for a float, 17 for a double.
template <class Float>
constexpr int kMaxShortestDigits = std::numeric_limits<Float>::max_digits10;

// Reads "d.ddde+x" as std::to_chars writes it.
int ReadScientific(const char* first, const char* last, char* digits,
                   int& exponent) noexcept {
  // "1.2345e+03" gives the digits 12345, a count of 5 and an exponent of 3.
  int count = 0;
  for (; first != last && *first != 'e'; ++first) {
    if (*first != '.') digits[count++] = *first;
  }
  // std::from_chars takes a '-' but no '+', so a plus is stepped over and a minus is left for it
  // to read.
  if (first != last && first[1] == '+') ++first;
  std::from_chars(first + 1, last, exponent);
  return count;
}

// The shortest digits of a finite `magnitude` above zero, digits[0] the one
// for 10^exponent; returns their count.
template <class Float>
int ShortestDigits(Float magnitude, char* digits, int& exponent) noexcept {
  if constexpr (std::is_same_v<Float, long double>) {
    char text[kMaxShortestDigits<long double> + 16];
    const auto converted =
        LongDoubleShortestScientific(text, text + sizeof text, magnitude);
    return ReadScientific(text, converted.ptr, digits, exponent);
  } else {
#if defined(__SIZEOF_INT128__)
    // The significand is an integer, so its exponent belongs to the last digit; adding count - 1
    // moves it to the first. 12345 with exponent -2 is 123.45: five digits, and an exponent of 2
    // for digits[0].
    const DecimalDigits shortest = ShortestDecimal(magnitude);
    const int count = DigitCount(shortest.significand);
    WritePlainDigits(digits + count, shortest.significand, count);
    exponent = shortest.exponent + count - 1;
    return count;
#else
    char text[kMaxShortestDigits<Float> + 16];
    const auto converted = std::to_chars(text, text + sizeof text, magnitude,
                                         std::chars_format::scientific);
    return ReadScientific(text, converted.ptr, digits, exponent);
#endif
  }
}

// A finite value's shortest digits rounded to `decimals` decimals, written
// into `scratch`.
template <class Float>
struct RoundedDigits {
  // A carry, then every integer digit and the fraction digits as far as the
  // shortest digits reach.
  char scratch[1 + kMaxShortestPlainLength<Float>];
  DecimalPieces pieces;

  // Needs a finite value and decimals of at least 0. The digits are laid out without a point,
  // integer part first, then cut and rounded in place.
  RoundedDigits(Float value, int decimals, Rounding rounding) noexcept {
    // Taken before rounding, so -0.001 cut to 000 still counts as negative.
    pieces.negative = std::signbit(value);
    char digits[kMaxShortestDigits<Float>];
    int exponent = 0;
    // Zero has no shortest digits here: count and exponent stay 0, and the filling below writes
    // its single integer digit.
    const int count =
        value == 0 ? 0 : ShortestDigits(std::fabs(value), digits, exponent);
    // Digits before the point; below 1, the integer digit 0 and zeros.
    const int point = exponent + 1;
    int integer_digits = std::max(point, 1);
    // Where the text begins: one byte further back after a carry.
    char* begin = scratch + 1;
    char* const plain = begin;
    int length = 0;
    // For 0.00123 the digits are 123 and point is -2: three zeros go in front, making 000123, the
    // integer digit 0 and the fraction 00123.
    if (point <= 0) {
      std::memset(plain, '0', static_cast<std::size_t>(1 - point));
      length = 1 - point;
    }
    std::memcpy(plain + length, digits, static_cast<std::size_t>(count));
    length += count;
    // 1.2e6 has the digits 12 and seven integer digits, so five zeros follow. Without them the
    // fraction's size below would wrap around.
    if (length < integer_digits) {  // zeros before the point
      std::memset(plain + length, '0',
                  static_cast<std::size_t>(integer_digits - length));
      length = integer_digits;
    }
    if (decimals < length - integer_digits) {
      // The last digit is not 0: something is dropped.
      const int keep = integer_digits + decimals;
      // Half is judged on the shortest decimal digits, not on the binary value: 2.675 to 2
      // decimals drops exactly a 5, though the double lies slightly below that. keep is at least
      // 1, so there is a last kept digit to test for odd.
      const char dropped = plain[keep];
      const bool more = keep + 1 < length;
      const bool odd = ((plain[keep - 1] - '0') & 1) != 0;
      length = keep;
      if (RoundsAway(rounding, pieces.negative, true,
                     dropped > '5' || (dropped == '5' && more),
                     dropped == '5' && !more, odd)) {
        // 9.996 to 2 decimals keeps 999, which turns to 000 with the carry left over; the spare
        // byte in front takes the 1, giving 1000 with two integer digits, 10.00. Both counts grow
        // by one, so the fraction keeps its size.
        int i = keep - 1;
        for (; i >= 0 && plain[i] == '9'; --i) plain[i] = '0';
        if (i >= 0) {
          ++plain[i];
        } else {
          *--begin = '1';
          ++integer_digits;
          ++length;
        }
      }
    }
    pieces.integer = {begin, static_cast<std::size_t>(integer_digits)};
    pieces.fraction = {begin + integer_digits,
                       static_cast<std::size_t>(length - integer_digits)};
    // The fraction has at most `decimals` digits by now, so the subtraction cannot wrap: 1.5 to 4
    // decimals has one and gets three zeros.
    pieces.trailing_zeros =
        static_cast<std::size_t>(decimals) - pieces.fraction.size();
  }
};

template <class Float>
std::to_chars_result RoundedToChars(char* first, char* last, Float value,
                                    int decimals, const Style& style,
                                    Rounding rounding) noexcept {
  // Infinities and NaN have no digits to round, so they leave before RoundedDigits.
  if (!std::isfinite(value)) {
    return SpecialToChars(first, last, std::signbit(value), std::isnan(value));
  }
  const RoundedDigits<Float> digits(value, decimals, rounding);
  return TextToChars(first, last, digits.pieces, style);
}

template <class Float>
std::string RoundedString(Float value, int decimals, const Style& style,
                          Rounding rounding) {
  // ExactString returns the bare word for these before it looks at decimals or style.
  if (!std::isfinite(value)) return ExactString(value, decimals, style, 0);
  const RoundedDigits<Float> digits(value, decimals, rounding);
  return Padded(digits.pieces, style, 0);
}

}  // namespace

// A float has its own overload because its shortest digits depend on the type: 0.1f is 0.1 as a
// float, but 0.10000000149011612 once widened to double.
std::to_chars_result RoundedFixedToChars(char* first, char* last, float value,
                                         int decimals, const Style& style,
                                         Rounding rounding) noexcept {
  return RoundedToChars(first, last, value, decimals, style, rounding);
}

std::to_chars_result RoundedFixedToChars(char* first, char* last, double value,
                                         int decimals, const Style& style,
                                         Rounding rounding) noexcept {
  return RoundedToChars(first, last, value, decimals, style, rounding);
}

std::to_chars_result RoundedFixedToChars(char* first, char* last,
                                         long double value, int decimals,
                                         const Style& style,
                                         Rounding rounding) noexcept {
  return RoundedToChars(first, last, value, decimals, style, rounding);
}

std::string RoundedFixed(float value, int decimals, const Style& style,
                         Rounding rounding) {
  return RoundedString(value, decimals, style, rounding);
}

std::string RoundedFixed(double value, int decimals, const Style& style,
                         Rounding rounding) {
  return RoundedString(value, decimals, style, rounding);
}

std::string RoundedFixed(long double value, int decimals, const Style& style,
                         Rounding rounding) {
  return RoundedString(value, decimals, style, rounding);
}

// Widening a float to double changes none of its exact digits, so the exact path needs no float
// overload.
std::to_chars_result ExactFixedToChars(char* first, char* last, double value,
                                       int decimals,
                                       const Style& style) noexcept {
  return ExactToChars(first, last, value, decimals, style);
}

std::to_chars_result ExactFixedToChars(char* first, char* last,
                                       long double value, int decimals,
                                       const Style& style) noexcept {
  return ExactToChars(first, last, value, decimals, style);
}

// `width` is in bytes and its sign picks the side, as in Padded.
std::string ExactFixed(double value, int decimals, const Style& style,
                       int width) {
  return ExactString(value, decimals, style, width);
}

std::string ExactFixed(long double value, int decimals, const Style& style,
                       int width) {
  return ExactString(value, decimals, style, width);
}

}  // namespace grouping::detail
