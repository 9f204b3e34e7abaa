// How a test failure shows a Style: its characters' bytes and its groups.
#pragma once

#include <climits>
#include <cstdio>
#include <ostream>
#include <string_view>

#include "grouping/style.hpp"

namespace grouping {

// Writes a Style as one line for GoogleTest, which finds it by argument-dependent lookup. Bytes
// outside printable ASCII become \x escapes, so look-alike or invisible separators can be told
// apart.
inline void PrintTo(const Style& style, std::ostream* out) {
  const auto bytes = [out](std::string_view text) {
    *out << '"';
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7f) {
        *out << c;
      } else {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        *out << escaped;
      }
    }
    *out << '"';
  };
  *out << "Style{";
  bytes(style.separator());
  *out << ", ";
  bytes(style.point());
  *out << ", groups";
  const Grouping grouping = style.grouping();
  // The last size repeats without end, so the loop needs a bound. INT_MAX marks where grouping
  // stops and prints as -1: Grouping{3, -1} shows "3;-1".
  for (int i = 0; i < Grouping::kMaxSizes + 1 && grouping.groups(); ++i) {
    const int size = grouping.GroupSize(i);
    *out << (i == 0 ? " " : ";") << (size == INT_MAX ? -1 : size);
    if (size == INT_MAX) break;
  }
  if (!grouping.groups()) *out << " none";
  *out << ", min " << style.min_grouping_digits() << "}";
}

}  // namespace grouping
