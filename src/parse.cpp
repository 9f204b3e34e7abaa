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

#include "grouping/detail/long_double_text.hpp"
#include "grouping/detail/style_digits.hpp"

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

// Whether a character would garble the message it is quoted in: a control
// character, or one that reorders the text around it.
bool Garbles(char32_t code) noexcept {
  return code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x061c ||
         code == 0x200e || code == 0x200f ||
         (code >= 0x202a && code <= 0x202e) ||
         (code >= 0x2066 && code <= 0x2069);
}

void AppendHex(std::string& out, const char* prefix, char32_t value,
               int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += kHex[(value >> shift) & 0xfu];
  }
}

// [begin, end) of `text` as a message shows it: a control or reordering
// character as \u{...}, a byte that is not UTF-8 as \xNN, '"' and '\' behind
// a backslash; everything else as it is.
void AppendEscaped(std::string& out, std::string_view text, std::size_t begin,
                   std::size_t end) {
  for (std::size_t at = begin; at < end;) {
    char32_t code = 0;
    const std::size_t size = Utf8CharacterAt(text, at, code);
    if (size == 0 || at + size > end) {
      AppendHex(out, "\\x", static_cast<unsigned char>(text[at]), 2);
      ++at;
      continue;
    }
    if (Garbles(code)) {
      AppendHex(out, "\\u{", code, code > 0xff ? 4 : 2);
      out += '}';
    } else if (code == '"' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else {
      out.append(text, at, size);
    }
    at += size;
  }
}

bool IsContinuationByte(char c) noexcept {
  return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The text as a message shows it, quoted and escaped: whole when short,
// else a stretch around byte `around`, with "..." where it is cut.
std::string Quoted(std::string_view text, std::size_t around) {
  constexpr std::size_t kShown = 60;
  std::size_t begin = 0;
  std::size_t end = text.size();
  if (text.size() > kShown + 6) {
    around = std::min(around, text.size());
    begin = around > kShown / 2 ? around - kShown / 2 : 0;
    end = std::min(text.size(), begin + kShown);
    begin = end - kShown;
    // Cut between characters where the bytes are UTF-8.
    for (int i = 0; i < 3 && begin > 0 && IsContinuationByte(text[begin]);
         ++i) {
      --begin;
    }
    for (int i = 0; i < 3 && end < text.size() && IsContinuationByte(text[end]);
         ++i) {
      ++end;
    }
  }
  std::string out = "\"";
  if (begin > 0) out += "...";
  AppendEscaped(out, text, begin, end);
  if (end < text.size()) out += "...";
  out += '"';
  if (begin > 0 || end < text.size()) {
    out += " (" + std::to_string(text.size()) + " bytes)";
  }
  return out;
}

// What is wrong with a text that is not one number, and where.
struct ParseFailure {
  const char* what;
  std::size_t byte;
};

[[noreturn]] void Throw(std::string_view text, const ParseFailure& failure) {
  throw std::invalid_argument("grouping: " + Quoted(text, failure.byte) +
                              ": " + failure.what + " at byte " +
                              std::to_string(failure.byte));
}

// The size of a separator at `text[at]` that this reading takes, a digit
// after it or not: the style's, or in lenient reading a look-alike of it.
std::size_t SeparatorSizeAt(std::string_view text, std::size_t at,
                            const Style& style, Leniency leniency) noexcept {
  const std::string_view rest = text.substr(at);
  if (rest.substr(0, style.separator().size()) == style.separator()) {
    return style.separator().size();
  }
  if (leniency == Leniency::kLenient) {
    const LookAlikes family = LookAlikesOf(style.separator());
    for (const std::string_view* other = family.begin; other != family.end;
         ++other) {
      if (*other != style.point() && rest.substr(0, other->size()) == *other) {
        return other->size();
      }
    }
  }
  return 0;
}

bool DigitAt(std::string_view text, std::size_t at) noexcept {
  return at < text.size() && IsAsciiDigit(text[at]);
}

// The end of the integer digits that start at `begin`, their separators
// included, and the byte of the first separator (text.size() when none).
std::size_t EndOfIntegerDigits(std::string_view text, std::size_t begin,
                               const Style& style, Leniency leniency,
                               std::size_t& first_separator) noexcept {
  first_separator = text.size();
  std::size_t at = begin;
  while (at < text.size()) {
    if (IsAsciiDigit(text[at])) {
      ++at;
      continue;
    }
    const std::size_t size = style.groups()
                                 ? SeparatorSizeAt(text, at, style, leniency)
                                 : 0;
    if (size == 0 || !DigitAt(text, at + size)) break;
    if (first_separator == text.size()) first_separator = at;
    at += size;
  }
  return at;
}

// Where a strictly read number's separators go wrong: the first one out of
// place, else the first one missing. One walk from the right, beside the
// places Grouped puts separators, so that a text of any length costs time in
// proportion to it.
ParseFailure MisplacedSeparator(std::string_view text, std::size_t begin,
                                const Style& style) {
  const std::size_t separator_size = style.separator().size();
  std::size_t unused = 0;
  const std::size_t end =
      EndOfIntegerDigits(text, begin, style, Leniency::kStrict, unused);
  std::size_t digits = 0;
  for (std::size_t at = begin; at < end; ++at) {
    digits += IsAsciiDigit(text[at]) ? 1 : 0;
  }
  const std::size_t count = SeparatorCountOf(style, digits);
  // The next place from the right where a separator belongs, as the count
  // of digits to its right.
  std::size_t place_index = 0;
  std::size_t place =
      count > 0 ? static_cast<std::size_t>(GroupSizeOf(style, 0)) : 0;
  const auto next_place = [&] {
    ++place_index;
    place = place_index < count
                ? place + static_cast<std::size_t>(GroupSizeOf(style, place_index))
                : 0;
  };
  std::size_t out_of_place = text.size();
  std::size_t missing = text.size();
  bool expected_here = false;  // a separator belongs left of `at`
  std::size_t right = 0;       // digits right of `at`
  for (std::size_t at = end; at > begin;) {
    if (IsAsciiDigit(text[at - 1])) {
      if (expected_here) {
        missing = at;
        expected_here = false;
        next_place();
      }
      --at;
      ++right;
      expected_here = place != 0 && right == place;
    } else {
      at -= separator_size;  // within the digits, only separators are not
      if (expected_here) {
        expected_here = false;
        next_place();
      } else {
        out_of_place = at;
      }
    }
  }
  if (out_of_place != text.size()) {
    return {"a separator out of place", out_of_place};
  }
  if (missing != text.size()) return {"a separator missing", missing};
  return {"a separator out of place", begin};
}

// What is wrong at byte `at`, where a number that was read ends.
ParseFailure AfterNumber(std::string_view text, std::size_t at,
                         const Style& style, Leniency leniency,
                         bool integer_type) {
  const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  // A floating-point number's fraction ends with no separator or point to
  // read: what follows it is only more characters.
  const bool after_fraction =
      !integer_type &&
      text.substr(sign, at - sign).find(style.point()) != std::string_view::npos;
  if (!after_fraction) {
    // A style that groups nothing has no separator to read.
    const std::size_t separator =
        style.groups() ? SeparatorSizeAt(text, at, style, leniency)
                               : 0;
    if (separator != 0 && !DigitAt(text, at + separator)) {
      return {"a separator without a digit after it", at};
    }
    if (text.substr(at, style.point().size()) == style.point()) {
      if (integer_type) return {"a point in an integer", at};
      if (!DigitAt(text, at + style.point().size())) {
        return {"a point without a digit after it", at};
      }
    }
  }
  return {"characters after the number", at};
}

// Why a text whose reading ended at byte `at` with `ec` is not one number;
// the byte is npos when it is one, beyond the range of the type.
ParseFailure FailureOf(std::string_view text, const Style& style,
                       Leniency leniency, std::size_t at, std::errc ec,
                       bool integer_type, bool unsigned_type) {
  if (ec == std::errc::result_out_of_range) {
    // A text that is not one number is refused as such, whatever its size.
    if (at != text.size()) {
      return AfterNumber(text, at, style, leniency, integer_type);
    }
    return {"beyond the range of the type", std::string_view::npos};
  }
  if (ec == std::errc::invalid_argument) {
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    if (sign == 1 && unsigned_type) {
      return {"a minus sign for an unsigned type", 0};
    }
    if (sign == text.size() || !IsAsciiDigit(text[sign])) {
      return {"no number", 0};
    }
    std::size_t first_separator = text.size();
    EndOfIntegerDigits(text, sign, style, leniency, first_separator);
    if (text[sign] == '0' && first_separator != text.size()) {
      return {"a separator after a leading zero", first_separator};
    }
    return MisplacedSeparator(text, sign, style);
  }
  return AfterNumber(text, at, style, leniency, integer_type);
}

}  // namespace

void ThrowParseError(std::string_view text, const Style& style,
                     Leniency leniency, std::from_chars_result result,
                     bool integer_type, bool unsigned_type) {
  auto at = static_cast<std::size_t>(result.ptr - text.data());
  ParseFailure failure{};
  if (style.ascii_digits_and_minus()) {
    failure = FailureOf(text, style, leniency, at, result.ec, integer_type,
                        unsigned_type);
  } else {
    // Worked out on the text in ASCII digits, then told of the text as it
    // was given.
    const AsciiDigitsText ascii(text.data(), text.data() + text.size(), style,
                                leniency == Leniency::kLenient, true);
    const std::string_view ascii_text(ascii.begin(),
                                      static_cast<std::size_t>(ascii.end() -
                                                               ascii.begin()));
    failure = FailureOf(ascii_text, WithAsciiDigits(style), leniency,
                        static_cast<std::size_t>(ascii.At(result.ptr) -
                                                 ascii.begin()),
                        result.ec, integer_type, unsigned_type);
    if (failure.byte != std::string_view::npos) {
      failure.byte = static_cast<std::size_t>(
          ascii.Origin(ascii.begin() + failure.byte) - text.data());
    }
    // Said plainly where the text is a number in another convention.
    if (std::string_view(failure.what) == "no number") {
      const std::string_view minus = style.minus();
      const std::size_t at = text.substr(0, minus.size()) == minus ? minus.size() : 0;
      if (at == 0 && (text.substr(0, 1) == "-" ||
                      text.substr(0, 3) == "\xe2\x88\x92")) {
        failure.what = "a minus sign that is not the style's";
      } else if (at < text.size() && IsAsciiDigit(text[at]) &&
                 !style.digits().ascii()) {
        failure = {"ASCII digits where the style has digits of its own", at};
      }
    }
  }
  if (failure.byte == std::string_view::npos) {
    throw std::out_of_range("grouping: " + Quoted(text, 0) +
                            ": beyond the range of the type");
  }
  Throw(text, failure);
}

}  // namespace detail
}  // namespace grouping
