// std::to_chars and std::from_chars as oracles for ShortestDecimal.
#pragma once

#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <system_error>

#include "grouping/detail/shortest_decimal.hpp"

namespace grouping::detail {

// Declared in the namespace of DecimalDigits so that argument-dependent lookup finds it from
// googletest's templates. It compares fields and not numbers: {10, 0} and {1, 1} differ, so a
// result with a trailing zero counts as a mismatch.
inline bool operator==(DecimalDigits a, DecimalDigits b) {
  return a.significand == b.significand && a.exponent == b.exponent;
}

inline std::ostream& operator<<(std::ostream& out, DecimalDigits d) {
  return out << d.significand << 'e' << d.exponent;
}

}  // namespace grouping::detail

namespace testing_support {

// The digits std::to_chars writes in scientific notation with no precision,
// e.g. "1.2345e+02" as {12345, -2}.
template <class Float>
grouping::detail::DecimalDigits ToCharsDigits(Float value) {
  // `value` must be positive and finite: the loop takes each character before the 'e' for a digit
  // or the point.
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value,
                                 std::chars_format::scientific)
                       .ptr;
  std::uint64_t significand = 0;
  int fraction_digits = 0;
  const char* p = text;
  for (bool after_point = false; *p != 'e'; ++p) {
    if (*p == '.') {
      after_point = true;
      continue;
    }
    significand = significand * 10 + static_cast<std::uint64_t>(*p - '0');
    // Adds one for each digit after the point: "1.2345e+02" has four, and 2 - 4 gives the exponent
    // -2.
    fraction_digits += after_point;
  }
  int exponent = 0;
  // std::from_chars takes a '-' but no '+', so a plus is skipped along with the 'e'.
  std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
  return {significand, exponent - fraction_digits};
}

// `digits` read back by std::from_chars as a Float, round-half-even.
template <class Float>
Float ReadBack(grouping::detail::DecimalDigits digits) {
  const std::string text = std::to_string(digits.significand) + 'e' +
                           std::to_string(digits.exponent);
  Float value{};
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  // The values tested are positive, so -1 cannot pass for one that was read back.
  return result.ec == std::errc{} ? value : Float{-1};
}

}  // namespace testing_support
