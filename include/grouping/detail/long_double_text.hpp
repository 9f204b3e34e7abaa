// The plain text of a long double ("-1234.5"), exact whatever the standard
// library. libc++ writes a long double with std::to_chars as the double it
// narrows to (LDBL_MAX as "inf"), so there the text comes from the C
// library's printf, under the "C" locale for the call only. libstdc++'s
// std::to_chars is exact and is used as it is.
#pragma once

#include <cfloat>
#include <charconv>

#include "grouping/style.hpp"

namespace grouping {
namespace detail {

#if defined(_LIBCPP_VERSION) && LDBL_MANT_DIG > DBL_MANT_DIG
inline constexpr bool kExactLongDoubleToChars = false;
#else
inline constexpr bool kExactLongDoubleToChars = true;
#endif

// ShortestToChars of a long double: in the library, which knows whether its
// std::to_chars is exact.
std::to_chars_result LongDoubleShortestToChars(char* first, char* last,
                                               long double value,
                                               const Style& style) noexcept;

// `value` with `decimals` decimals, as printf("%.*Lf") writes it in the "C"
// locale: from std::to_chars where it is exact, else from printf.
std::to_chars_result LongDoubleFixedText(char* first, char* last,
                                         long double value,
                                         int decimals) noexcept;

// The printf route itself, whatever the standard library. Its calls, and so
// LongDoubleFixedText's, may write a NUL past the text, inside [first, last),
// and fail with std::errc::not_enough_memory.
//
// What std::to_chars(first, last, value, std::chars_format::fixed) writes
// under libstdc++: the shortest digits that read back as `value`, closest to
// it among those; where they would end in zeros before the point, the value's
// exact integer instead. "inf", "-inf", "nan" and "-nan" for the others.
std::to_chars_result PrintfShortestText(char* first, char* last,
                                        long double value) noexcept;
// printf("%.*Lf", decimals, value) in the "C" locale.
std::to_chars_result PrintfFixedText(char* first, char* last, long double value,
                                     int decimals) noexcept;

}  // namespace detail
}  // namespace grouping
