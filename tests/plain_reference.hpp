// Grouped text made the obvious way, one character at a time: a reference
// for what no printf can write (128-bit integers, min_grouping_digits) and
// for styles that no locale has.
#pragma once

#include <string>
#include <string_view>

#include "grouping/style.hpp"

namespace testing_support {

// The separators of `style` put into plain integer digits.
inline std::string InsertSeparators(std::string_view digits,
                                    const grouping::Style& style) {
  const auto count = static_cast<int>(digits.size());
  if (style.pattern() == grouping::Pattern::kNone ||
      count - style.GroupSize(0) < style.min_grouping_digits()) {
    return std::string(digits);
  }
  std::string reversed;
  int index = 0;
  int in_group = 0;
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
    if (in_group == style.GroupSize(index)) {
      reversed.append(style.separator().rbegin(), style.separator().rend());
      in_group = 0;
      ++index;
    }
    reversed += *digit;
    ++in_group;
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

// A plain "-123.45" in `style`.
inline std::string InStyle(std::string_view plain,
                           const grouping::Style& style) {
  std::string out;
  if (!plain.empty() && plain.front() == '-') {
    out += '-';
    plain.remove_prefix(1);
  }
  if (plain.find_first_not_of("0123456789.") != std::string_view::npos) {
    return out.append(plain);  // inf, nan
  }
  const auto point = plain.find('.');
  out += InsertSeparators(plain.substr(0, point), style);
  if (point != std::string_view::npos) {
    out.append(style.point());
    out.append(plain.substr(point + 1));
  }
  return out;
}

// Decimal digits of any magnitude, by repeated division.
template <typename Unsigned>
std::string PlainDigits(Unsigned value) {
  std::string reversed;
  do {
    reversed += static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  return std::string(reversed.rbegin(), reversed.rend());
}

// Every occurrence of `from` in `text` replaced by `to`.
inline std::string Replaced(std::string text, std::string_view from,
                            std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace testing_support
