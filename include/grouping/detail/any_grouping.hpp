// Digits put in groups of any Grouping: the general path that every writer
// takes for a style whose groups are neither all three nor Indian.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "grouping/style.hpp"

namespace grouping {
namespace detail {

// Writes `digits` with `separators` separators where `style` puts them, so
// that the text ends at `end`; returns where it begins.
inline char* WriteGroupedText(char* end, std::string_view digits,
                              int separators, const Style& style) noexcept {
  const std::string_view separator = style.separator();
  std::size_t rest = digits.size();
  for (int i = 0; i < separators; ++i) {
    const auto size = static_cast<std::size_t>(style.GroupSize(i));
    rest -= size;
    end -= size;
    std::memcpy(end, digits.data() + rest, size);
    end -= separator.size();
    std::memcpy(end, separator.data(), separator.size());
  }
  end -= rest;
  std::memcpy(end, digits.data(), rest);
  return end;
}

}  // namespace detail
}  // namespace grouping
