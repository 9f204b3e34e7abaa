// The exact general path of Fixed: any finite value, any count of decimals.
// std::to_chars (for a long double, LongDoubleFixedText) writes the exact
// decimal digits without looking at the locale; they are then put together in
// the style.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "grouping/fixed.hpp"
#include "grouping/detail/long_double_text.hpp"

namespace grouping::detail {
namespace {

// Past these, every fraction digit of a value is 0: 2^-1074 has exactly 1074
// decimals.
template <class Float>
constexpr int kMaxExactDecimals = std::numeric_limits<Float>::digits -
                                  std::numeric_limits<Float>::min_exponent;

template <class Float>
constexpr std::size_t kMaxIntegerDigits =
    std::numeric_limits<Float>::max_exponent10 + 1;

// The value's exact digits, written into `scratch`, and how many zeros follow.
template <class Float>
struct ExactDigits {
  char scratch[1 + kMaxIntegerDigits<Float> + 1 + kMaxExactDecimals<Float>];
  DecimalPieces pieces;

  ExactDigits(Float value, int decimals) {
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

template <class Float>
std::to_chars_result ExactToChars(char* first, char* last, Float value,
                                  int decimals, const Style& style) noexcept {
  const ExactDigits<Float> digits(value, decimals);
  return TextToChars(first, last, digits.pieces, style);
}

std::string Padded(const DecimalPieces& pieces, const Style& style, int width) {
  const int separators =
      style.SeparatorCount(static_cast<int>(pieces.integer.size()));
  const std::size_t length = TextLength(pieces, separators, style);
  const std::size_t field =
      static_cast<std::size_t>(width < 0 ? -static_cast<long>(width) : width);
  std::string out(std::max(length, field), ' ');
  WriteText(width < 0 ? out.data() : out.data() + out.size() - length, pieces,
            separators, style);
  return out;
}

template <class Float>
std::string ExactString(Float value, int decimals, const Style& style,
                        int width) {
  if (!std::isfinite(value)) {
    DecimalPieces word;
    word.negative = std::signbit(value);
    word.integer = std::isnan(value) ? "nan" : "inf";
    return Padded(word, kPlain, width);
  }
  const ExactDigits<Float> digits(value, decimals);
  return Padded(digits.pieces, style, width);
}

}  // namespace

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

std::string ExactFixed(double value, int decimals, const Style& style,
                       int width) {
  return ExactString(value, decimals, style, width);
}

std::string ExactFixed(long double value, int decimals, const Style& style,
                       int width) {
  return ExactString(value, decimals, style, width);
}

}  // namespace grouping::detail
