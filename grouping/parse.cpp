// Floating-point conversions beyond parse.hpp's fast path, and Parse's
// messages.
//
// A float or double of up to 19 digits goes to fast_float as its mantissa
// and exponent, for the Eisel-Lemire step and whatever follows. Longer texts
// are first brought down to at most kKeptDigits significant digits, a nonzero
// digit standing for any nonzero digits dropped, and a decimal exponent, in a
// buffer on the stack: a halfway point between two doubles has at most 767
// significant digits, so the rounding cannot change. Long doubles are read
// exactly by the library's own conversion (long_double_text.hpp).
#include "grouping/parse.hpp"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "grouping/long_double_text.hpp"

namespace grouping {
namespace detail {
namespace {

// mantissa * 10^-decimals through fast_float, from a short text.
template <class Float>
Float FromMantissa(std::uint64_t mantissa, std::size_t decimals) noexcept {
  char text[48];
  char* end = std::to_chars(text, text + 24, mantissa).ptr;
  *end++ = 'e';
  *end++ = '-';
  end = std::to_chars(end, text + sizeof text, decimals).ptr;
  Float value = 0;
  fast_float::from_chars(text, end, value);
  return value;
}

// The most significant digits kept, beyond the 767 that can matter.
constexpr std::size_t kKeptDigits = 800;

// The digits between `begin` and `end` (separators and the point skipped),
// brought down to kKeptDigits and an exponent; `fraction` is where the
// fraction digits begin, or nullptr. Returns the text's end, or nullptr when
// every digit is 0.
char* Normalise(const char* begin, const char* integer_end,
                const char* fraction, const char* end,
                char (&buffer)[kKeptDigits + 32]) noexcept {
  std::size_t kept = 0;
  bool started = false;
  bool sticky = false;
  std::int64_t exponent = 0;
  for (const char* text = begin; text != integer_end; ++text) {
    const char c = *text;
    if (!IsAsciiDigit(c) || (!started && c == '0')) continue;
    started = true;
    if (kept < kKeptDigits) {
      buffer[kept++] = c;
    } else {
      sticky |= c != '0';
      ++exponent;
    }
  }
  if (fraction != nullptr) {
    for (const char* text = fraction; text != end; ++text) {
      const char c = *text;
      if (!started && c == '0') {
        --exponent;
        continue;
      }
      started = true;
      if (kept < kKeptDigits) {
        buffer[kept++] = c;
        --exponent;
      } else {
        sticky |= c != '0';
      }
    }
  }
  if (!started) return nullptr;
  if (sticky) {
    buffer[kept++] = '1';
    --exponent;
  }
  buffer[kept++] = 'e';
  return std::to_chars(buffer + kept, buffer + sizeof buffer, exponent).ptr;
}

bool EqualsIgnoringCase(const char* text, const char* last,
                        std::string_view lower) noexcept {
  if (static_cast<std::size_t>(last - text) < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// inf, infinity, nan or nan(chars) at `text`, after the sign if any.
template <class Float>
std::from_chars_result ReadInfinityOrNaN(const char* first, const char* text,
                                         const char* last, bool negative,
                                         Float& value) noexcept {
  if (EqualsIgnoringCase(text, last, "inf")) {
    const char* end =
        text + (EqualsIgnoringCase(text, last, "infinity") ? 8 : 3);
    value = negative ? -std::numeric_limits<Float>::infinity()
                     : std::numeric_limits<Float>::infinity();
    return {end, std::errc{}};
  }
  if (EqualsIgnoringCase(text, last, "nan")) {
    const char* end = text + 3;
    if (end != last && *end == '(') {
      const char* close = end + 1;
      while (close != last && (IsAsciiDigit(*close) || *close == '_' ||
                               (*close >= 'a' && *close <= 'z') ||
                               (*close >= 'A' && *close <= 'Z'))) {
        ++close;
      }
      if (close != last && *close == ')') end = close + 1;
    }
    value = std::copysign(std::numeric_limits<Float>::quiet_NaN(),
                          negative ? Float(-1) : Float(1));
    return {end, std::errc{}};
  }
  return {first, std::errc::invalid_argument};
}

template <class Float>
std::from_chars_result Convert(const FloatDigits& number,
                               Float& value) noexcept {
  Float magnitude = 0;
  bool zero = false;
  if (number.count <= 19) {
    zero = number.mantissa == 0;
    magnitude = FromMantissa<Float>(number.mantissa, number.decimals);
  } else {
    char buffer[kKeptDigits + 32];
    const char* const end = Normalise(number.digits, number.integer_end,
                                      number.fraction, number.end, buffer);
    zero = end == nullptr;
    if (!zero) fast_float::from_chars(buffer, end, magnitude);
  }
  // As std::from_chars decides: beyond the largest finite value, or a
  // nonzero number that rounds to zero.
  if (std::isinf(magnitude) || (magnitude == 0 && !zero)) {
    return {number.end, std::errc::result_out_of_range};
  }
  value = number.negative ? -magnitude : magnitude;
  return {number.end, std::errc{}};
}

}  // namespace

std::from_chars_result ConvertDigits(const FloatDigits& number,
                                     float& value) noexcept {
  return Convert(number, value);
}

std::from_chars_result ConvertDigits(const FloatDigits& number,
                                     double& value) noexcept {
  return Convert(number, value);
}

std::from_chars_result ConvertDigits(const FloatDigits& number,
                                     long double& value) noexcept {
  long double magnitude = 0;
  const std::errc ec = ExactFromDecimal(number.digits, number.integer_end,
                                        number.fraction, number.end, magnitude);
  if (ec != std::errc{}) return {number.end, ec};
  value = number.negative ? -magnitude : magnitude;
  return {number.end, std::errc{}};
}

std::from_chars_result ReadSpecial(const char* first, const char* text,
                                   const char* last, bool negative,
                                   float& value) noexcept {
  return ReadInfinityOrNaN(first, text, last, negative, value);
}

std::from_chars_result ReadSpecial(const char* first, const char* text,
                                   const char* last, bool negative,
                                   double& value) noexcept {
  return ReadInfinityOrNaN(first, text, last, negative, value);
}

std::from_chars_result ReadSpecial(const char* first, const char* text,
                                   const char* last, bool negative,
                                   long double& value) noexcept {
  return ReadInfinityOrNaN(first, text, last, negative, value);
}

namespace {

// The text as a message shows it: whole when short.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 60;
  if (text.size() <= kShown + 3) return "\"" + std::string(text) + "\"";
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) {
    --cut;
  }
  return "\"" + std::string(text.substr(0, cut)) + "...\" (" +
         std::to_string(text.size()) + " bytes)";
}

[[noreturn]] void Throw(std::string_view text, const std::string& what,
                        std::size_t byte) {
  throw std::invalid_argument("grouping: " + Quoted(text) + ": " + what +
                              " at byte " + std::to_string(byte));
}

// Where a strictly read number's separators go wrong: the first one out of
// place, else the first one missing.
[[noreturn]] void ThrowMisplacedSeparator(std::string_view text,
                                          std::size_t begin,
                                          const Style& style) {
  const std::string_view separator = style.separator();
  std::vector<std::size_t> found_after;  // digits before each separator
  std::vector<std::size_t> found_at;     // its byte
  std::vector<std::size_t> digit_at;     // the byte of each digit
  std::size_t i = begin;
  while (i < text.size()) {
    if (IsAsciiDigit(text[i])) {
      digit_at.push_back(i++);
    } else if (StartsBeforeDigit(text.data() + i, text.data() + text.size(),
                                 separator)) {
      found_after.push_back(digit_at.size());
      found_at.push_back(i);
      i += separator.size();
    } else {
      break;
    }
  }
  const std::size_t digits = digit_at.size();
  const int count = style.SeparatorCount(ClampedDigits(digits));
  std::vector<std::size_t> expected_after;
  std::size_t right = 0;
  for (int k = 0; k < count; ++k) {
    right += static_cast<std::size_t>(style.GroupSize(k));
    if (right >= digits) break;
    expected_after.insert(expected_after.begin(), digits - right);
  }
  for (std::size_t k = 0; k < found_after.size(); ++k) {
    if (std::find(expected_after.begin(), expected_after.end(),
                  found_after[k]) == expected_after.end()) {
      Throw(text, "a separator out of place", found_at[k]);
    }
  }
  for (const std::size_t after : expected_after) {
    if (std::find(found_after.begin(), found_after.end(), after) ==
        found_after.end()) {
      Throw(text, "a separator missing", digit_at[after]);
    }
  }
  Throw(text, "a separator out of place",
        found_at.empty() ? begin : found_at[0]);
}

}  // namespace

void ThrowParseError(std::string_view text, const Style& style,
                     Leniency leniency, std::from_chars_result result,
                     bool integer_type, bool unsigned_type) {
  if (result.ec == std::errc::result_out_of_range) {
    throw std::out_of_range("grouping: " + Quoted(text) +
                            ": beyond the range of the type");
  }
  if (result.ec == std::errc::invalid_argument) {
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    if (sign == 1 && unsigned_type) {
      Throw(text, "a minus sign for an unsigned type", 0);
    }
    if (sign == text.size() || !IsAsciiDigit(text[sign])) {
      Throw(text, "no number", 0);
    }
    ThrowMisplacedSeparator(text, sign, style);
  }
  const std::size_t at = static_cast<std::size_t>(result.ptr - text.data());
  const bool other_space =
      leniency == Leniency::kLenient && IsSpace(style.separator()) && [&] {
        for (const std::string_view space : kSpaces) {
          if (space != style.point() &&
              text.substr(at, space.size()) == space) {
            return true;
          }
        }
        return false;
      }();
  if (text.substr(at, style.separator().size()) == style.separator() ||
      other_space) {
    Throw(text, "a separator without a digit after it", at);
  }
  if (text.substr(at, style.point().size()) == style.point()) {
    Throw(text,
          integer_type ? "a point in an integer"
                       : "a point without a digit after it",
          at);
  }
  Throw(text, "characters after the number", at);
}

}  // namespace detail
}  // namespace grouping
