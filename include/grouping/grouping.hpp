// Numbers as text with digit separators, without a locale: 1234567 becomes
// "1,234,567", "1.234.567" or "12,34,567"; 12345.678 becomes "12,345.678".
//
// No call reads the process's or the thread's locale. Every routine is pure:
// no state, no I/O, safe to call from any number of threads. Buffer calls
// never allocate; string results allocate at most once.
#pragma once

#include <cstdint>
#include <string>

#include "grouping/character_types.hpp"
#include "grouping/fixed.hpp"
#include "grouping/integer.hpp"
#include "grouping/language.hpp"
#include "grouping/locale.hpp"
#include "grouping/parse.hpp"
#include "grouping/shortest.hpp"
#include "grouping/style.hpp"

namespace grouping {

// `n` in decimal with a comma between each group of three digits, counted
// from the right. Equal to printf("%'u", n) under a locale that groups by
// three with ','. IntString(4294967295) is "4,294,967,295".
std::string IntString(std::uint32_t n);

namespace detail {
// DoubleString for any arguments, out of line.
std::string AnyDoubleString(double n, std::int16_t numdig, std::int16_t numdec);
}  // namespace detail

// `n` in fixed-point notation, rounded to `numdec` decimals (a negative count
// means 6), with a comma between each group of three digits in front of the
// point. The finished text is padded with spaces to at least |numdig|
// characters: on the left, or on the right when `numdig` is negative.
// Infinities and NaNs are written "inf", "-inf", "nan", "-nan", padded and
// never grouped. Equal to printf("%'*.*f", numdig, numdec, n) under a locale
// that groups by three with ',' and uses '.' as its point.
// DoubleString(12345.678, 5, 3) is "12,345.678".
//
// Inline, so that the commonest call, 3 decimals in a field of at most 5
// characters (which pads nothing: 3 decimals make at least 5), is made
// where it is called; the library keeps an out-of-line DoubleString too, for
// programs built before it was inline.
GROUPING_ALWAYS_INLINE std::string DoubleString(double n, std::int16_t numdig,
                                                std::int16_t numdec) {
#if defined(__SIZEOF_INT128__)
  if (numdec == 3 && numdig >= -5 && numdig <= 5) {
    return detail::ShortFixedString(n, 3, kEnglish, [&] {
      return detail::AnyDoubleString(n, numdig, numdec);
    });
  }
#endif
  return detail::AnyDoubleString(n, numdig, numdec);
}

}  // namespace grouping
