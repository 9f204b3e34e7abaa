// The plain text of a long double where std::to_chars is not exact, from the
// C library's printf (exact: glibc rounds the binary value itself, ties to
// even). Each call installs the "C" locale on its own thread for as long as
// it runs, so that neither setlocale nor uselocale elsewhere changes the text,
// and leaves errno as it found it.
#include "grouping/detail/long_double_text.hpp"

#include <locale.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

#include "grouping/detail/decimal_text.hpp"
#include "grouping/shortest.hpp"

namespace grouping::detail {
namespace {

class InCLocale {
 public:
  InCLocale() noexcept {
    // Made once, never freed: "C" names no file, so this only fails for
    // want of memory, and then the thread's own locale is left in place.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (c_locale != locale_t{}) previous_ = uselocale(c_locale);
  }
  ~InCLocale() {
    if (previous_ != locale_t{}) uselocale(previous_);
    errno = saved_errno_;  // strtold sets ERANGE for the smallest values
  }
  InCLocale(const InCLocale&) = delete;
  InCLocale& operator=(const InCLocale&) = delete;

 private:
  locale_t previous_{};
  int saved_errno_ = errno;
};

std::to_chars_result Copy(char* first, char* last,
                          std::string_view text) noexcept {
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, std::errc::value_too_large};
  }
  return {Append(first, text), std::errc{}};
}

std::to_chars_result SpecialText(char* first, char* last,
                                 long double value) noexcept {
  const std::string_view word = std::isnan(value) ? "-nan" : "-inf";
  return Copy(first, last, std::signbit(value) ? word : word.substr(1));
}

// printf("%.*Lf") into [first, last), whose last byte the NUL may take.
std::to_chars_result PrintFixed(char* first, char* last, long double value,
                                int decimals) noexcept {
  const auto room = static_cast<std::size_t>(last - first);
  const int written = std::snprintf(first, room, "%.*Lf", decimals, value);
  if (written < 0) return {last, std::errc::value_too_large};
  const auto length = static_cast<std::size_t>(written);
  if (length < room) return {first + length, std::errc{}};
  if (length > room) return {last, std::errc::value_too_large};
  // It fits exactly, but the NUL took its last byte: once more, elsewhere.
  char* const whole = static_cast<char*>(std::malloc(length + 1));
  if (whole == nullptr) return {last, std::errc::not_enough_memory};
  std::snprintf(whole, length + 1, "%.*Lf", decimals, value);
  std::memcpy(first, whole, length);
  std::free(whole);
  return {last, std::errc{}};
}

constexpr int kMaxDigits = std::numeric_limits<long double>::max_digits10;

// A positive value's decimal digits: digits[0] (never '0') is the one for
// 10^exponent.
struct Scientific {
  char digits[kMaxDigits];
  int count = 0;
  int exponent = 0;
};

// Room for "-d.ddd…e-dddd" and the NUL.
constexpr std::size_t kScientificRoom = kMaxDigits + 16;

// The first `count` digits of `magnitude`, rounded as printf rounds.
Scientific Rounded(long double magnitude, int count) noexcept {
  char text[kScientificRoom];
  std::snprintf(text, sizeof text, "%.*Le", count - 1, magnitude);
  Scientific rounded;
  const char* at = text;
  for (; *at != 'e' && *at != '\0'; ++at) {
    if (*at >= '0' && *at <= '9' && rounded.count < kMaxDigits) {
      rounded.digits[rounded.count++] = *at;
    }
  }
  if (*at == 'e') ++at;
  if (*at == '+') ++at;
  std::from_chars(at, text + sizeof text, rounded.exponent);
  return rounded;
}

// The same count of digits, one unit up in the last.
Scientific NextUp(Scientific number) noexcept {
  int i = number.count - 1;
  for (; i >= 0 && number.digits[i] == '9'; --i) number.digits[i] = '0';
  if (i >= 0) {
    ++number.digits[i];
  } else {
    number.digits[0] = '1';
    ++number.exponent;
  }
  return number;
}

bool ReadsBackAs(const Scientific& number, long double magnitude) noexcept {
  // "ddddde-n": no point, so nothing in it is the locale's.
  char text[kScientificRoom];
  char* end =
      Append(text, {number.digits, static_cast<std::size_t>(number.count)});
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text - 1,
                      number.exponent - (number.count - 1))
            .ptr;
  *end = '\0';
  return std::strtold(text, nullptr) == magnitude;
}

// The `count` digits closest to `magnitude` that read back as it, if any.
bool ShortestOfCount(long double magnitude, int count,
                     Scientific& shortest) noexcept {
  const Scientific nearest = Rounded(magnitude, count);
  if (ReadsBackAs(nearest, magnitude)) {
    shortest = nearest;
    return true;
  }
  // Just above a power of two the gap below is half the gap above: the
  // nearest digits may miss below where the next ones up still read back.
  const Scientific up = NextUp(nearest);
  if (!ReadsBackAs(up, magnitude)) return false;
  shortest = up;
  return true;
}

// Whether a count of digits reads back grows with the count: the closest
// digits of one more count are at least as close on either side.
Scientific ShortestDigits(long double magnitude) noexcept {
  Scientific shortest;
  ShortestOfCount(magnitude, kMaxDigits, shortest);  // always reads back
  int low = 1;
  int high = kMaxDigits;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (ShortestOfCount(magnitude, middle, shortest)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  while (shortest.digits[shortest.count - 1] == '0') --shortest.count;
  return shortest;
}

std::to_chars_result ShortestInCLocale(char* first, char* last,
                                       long double value) noexcept {
  const bool negative = std::signbit(value);
  if (value == 0) return Copy(first, last, negative ? "-0" : "0");
  const Scientific shortest = ShortestDigits(std::fabs(value));
  const int count = shortest.count;
  const int exponent = shortest.exponent;
  if (exponent >= count) {  // zeros before the point: the exact integer
    return PrintFixed(first, last, value, 0);
  }
  const std::string_view digits(shortest.digits,
                                static_cast<std::size_t>(count));
  const std::size_t length =
      (negative ? 1u : 0u) +
      static_cast<std::size_t>(exponent >= 0 ? count + (count > exponent + 1)
                                             : 1 - exponent + count);
  if (static_cast<std::size_t>(last - first) < length) {
    return {last, std::errc::value_too_large};
  }
  char* out = first;
  if (negative) *out++ = '-';
  if (exponent >= 0) {
    const auto integer = static_cast<std::size_t>(exponent + 1);
    out = Append(out, digits.substr(0, integer));
    if (digits.size() > integer) {
      *out++ = '.';
      out = Append(out, digits.substr(integer));
    }
  } else {
    out = Append(out, "0.");
    const auto zeros = static_cast<std::size_t>(-exponent - 1);
    std::memset(out, '0', zeros);
    out = Append(out + zeros, digits);
  }
  return {out, std::errc{}};
}

}  // namespace

std::to_chars_result PrintfShortestText(char* first, char* last,
                                        long double value) noexcept {
  if (!std::isfinite(value)) return SpecialText(first, last, value);
  const InCLocale c_locale;
  return ShortestInCLocale(first, last, value);
}

std::to_chars_result PrintfFixedText(char* first, char* last, long double value,
                                     int decimals) noexcept {
  if (!std::isfinite(value)) return SpecialText(first, last, value);
  const InCLocale c_locale;
  return PrintFixed(first, last, value, decimals);
}

std::to_chars_result LongDoubleFixedText(char* first, char* last,
                                         long double value,
                                         int decimals) noexcept {
  if constexpr (kExactLongDoubleToChars) {
    return std::to_chars(first, last, value, std::chars_format::fixed,
                         decimals);
  } else {
    return PrintfFixedText(first, last, value, decimals);
  }
}

std::to_chars_result LongDoubleShortestToChars(char* first, char* last,
                                               long double value,
                                               const Style& style) noexcept {
  if (!std::isfinite(value)) {
    return SpecialToChars(first, last, std::signbit(value), std::isnan(value));
  }
  char plain[kMaxShortestPlainLength<long double>];
  std::to_chars_result converted;
  if constexpr (kExactLongDoubleToChars) {
    converted = std::to_chars(plain, plain + sizeof plain, value,
                              std::chars_format::fixed);
  } else {
    converted = PrintfShortestText(plain, plain + sizeof plain, value);
  }
  if (converted.ec != std::errc{}) return {last, converted.ec};
  return TextToChars(
      first, last,
      SplitPlainText({plain, static_cast<std::size_t>(converted.ptr - plain)}),
      style);
}

}  // namespace grouping::detail
