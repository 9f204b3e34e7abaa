// The table behind StyleForLanguageTag, written by
// generators/generate_language_table.py into language_table.generated.cpp
// from CLDR's data.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "grouping/detail/numbering_systems.generated.hpp"
#include "grouping/style.hpp"

namespace grouping::detail {

// The longest tag, "ff-Adlm-BF", "ca-ES-valencia", and its NUL.
inline constexpr std::size_t kLanguageTagSize = 16;

// One numbering system's symbols in one locale.
struct LanguageSymbols {
  unsigned char system;  // an index into kNumberingSystems
  unsigned char style;   // an index into kLanguageStyles
  unsigned char minus;   // an index into kMinusSigns
};

struct LanguageEntry {
  char tag[kLanguageTagSize];  // canonical case: "zh-Hant-HK"
  unsigned short symbols;      // its first in kLanguageSymbols: the default's
  unsigned char symbol_count;
  unsigned char latn;  // latn's among them, counted from the first
};

struct RootSymbols {
  unsigned char system;
  const char* separator;
  const char* point;
  const char* minus;
};

struct TagAlias {
  const char* from;
  const char* to;
};

struct RegionChoice {
  const char* language;
  const char* from;
  const char* to;
};

struct LikelyScript {
  const char* language;
  const char* region;
  const char* script;
};

// The CLDR release the table comes from: "48.0".
extern const char kCldrVersion[];

// Each sorted by its first member, as kNumberingSystems is.
extern const Style kLanguageStyles[];
extern const char* const kMinusSigns[];
extern const LanguageSymbols kLanguageSymbols[];
extern const LanguageEntry kLanguages[];
extern const std::size_t kLanguageCount;
extern const RootSymbols kRootSymbols[];
extern const std::size_t kRootSymbolCount;
extern const TagAlias kLanguageAliases[];
extern const std::size_t kLanguageAliasCount;
extern const TagAlias kRegionAliases[];
extern const std::size_t kRegionAliasCount;
extern const RegionChoice kRegionChoices[];
extern const std::size_t kRegionChoiceCount;
extern const TagAlias kScriptAliases[];
extern const std::size_t kScriptAliasCount;
extern const TagAlias kVariantAliases[];
extern const std::size_t kVariantAliasCount;
extern const LikelyScript kLikelyScripts[];
extern const std::size_t kLikelyScriptCount;

// Everything a tag resolves to, also what Style does not hold yet.
struct LanguageStyle {
  Style style;
  std::string_view minus;
  const char32_t* digits;   // ten: 0 to 9
  std::string_view locale;  // the table's tag: "zh-Hant"
  std::string_view numbering_system;
};

std::optional<LanguageStyle> ResolveLanguageTag(std::string_view tag) noexcept;

}  // namespace grouping::detail
