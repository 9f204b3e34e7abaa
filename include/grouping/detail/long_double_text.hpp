// The plain text of a long double ("-1234.5"), and a long double from its
// digits, exact on every platform and with no locale: by integer arithmetic
// of the library's own, since the standard libraries differ (libc++ writes a
// long double as the double it narrows to; libstdc++ reads a subnormal one as
// out of range and needs the C library's locale functions, which Windows
// lacks). Any binary format: x87's 80 bits, IEEE binary128 (aarch64 and s390x
// Linux), or the 64 bits of double (MSVC, Apple).
//
// The same templates serve float and double, where the tests hold them
// against std::to_chars and std::from_chars.
#pragma once

#include <charconv>
#include <system_error>

#include "grouping/style.hpp"

namespace grouping {
namespace detail {

// What std::to_chars(first, last, value, std::chars_format::fixed) writes
// under libstdc++: the shortest digits that read back as `value`, closest to
// it among those (ties to even); where they would end in zeros before the
// point, the value's exact integer instead. "inf", "-inf", "nan" and "-nan"
// for the others. {last, errc::value_too_large} when it does not fit.
template <class Float>
std::to_chars_result ExactShortestText(char* first, char* last,
                                       Float value) noexcept;

// printf("%.*f", decimals, value) in the "C" locale: the binary value
// rounded to `decimals` decimals, ties to even. `decimals` >= 0.
template <class Float>
std::to_chars_result ExactFixedText(char* first, char* last, Float value,
                                    int decimals) noexcept;

// The value of the decimal digits in [integer_first, integer_last) (bytes
// that are not ASCII digits skipped: separators), then those of
// [fraction_first, fraction_last) after the point (fraction_first nullptr:
// none), correctly rounded to nearest, ties to even. errc{} with `magnitude`
// set, or errc::result_out_of_range beyond the largest finite value or for
// a nonzero number that rounds to zero, as std::from_chars decides.
template <class Float>
std::errc ExactFromDecimal(const char* integer_first, const char* integer_last,
                           const char* fraction_first,
                           const char* fraction_last,
                           Float& magnitude) noexcept;

#define GROUPING_EXACT_TEXT_EXTERN(Float)                                    \
  extern template std::to_chars_result ExactShortestText<Float>(             \
      char*, char*, Float) noexcept;                                         \
  extern template std::to_chars_result ExactFixedText<Float>(char*, char*,   \
                                                             Float, int)     \
      noexcept;                                                              \
  extern template std::errc ExactFromDecimal<Float>(                         \
      const char*, const char*, const char*, const char*, Float&) noexcept;
GROUPING_EXACT_TEXT_EXTERN(float)
GROUPING_EXACT_TEXT_EXTERN(double)
GROUPING_EXACT_TEXT_EXTERN(long double)
#undef GROUPING_EXACT_TEXT_EXTERN

// ShortestToChars of a long double.
std::to_chars_result LongDoubleShortestToChars(char* first, char* last,
                                               long double value,
                                               const Style& style) noexcept;

// The shortest digits that read back as `magnitude` (finite, above zero),
// closest to it among those, in scientific notation as std::to_chars writes
// it ("1.2345e+20"), which the roundings of Fixed read.
std::to_chars_result LongDoubleShortestScientific(char* first, char* last,
                                                  long double magnitude) noexcept;

// `value` with `decimals` decimals, as printf("%.*Lf") writes it in the "C"
// locale.
inline std::to_chars_result LongDoubleFixedText(char* first, char* last,
                                                long double value,
                                                int decimals) noexcept {
  return ExactFixedText(first, last, value, decimals);
}

}  // namespace detail
}  // namespace grouping
