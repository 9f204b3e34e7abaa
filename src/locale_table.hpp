// The table behind StyleFor, written by generators/generate_locale_tables.py
// into locale_table.generated.cpp.
#pragma once

#include <cstddef>

#include "grouping/style.hpp"

namespace grouping::detail {

// The longest name, "ks_IN@devanagari", and its NUL.
inline constexpr std::size_t kLocaleNameSize = 17;

struct LocaleEntry {
  char name[kLocaleNameSize];
  unsigned char style;  // an index into kLocaleStyles
};

// Every distinct style once, and every name, sorted, with its style's index.
extern const Style kLocaleStyles[];
extern const LocaleEntry kLocales[];
extern const std::size_t kLocaleCount;

}  // namespace grouping::detail
