// The convention of a CLDR locale by its BCP 47 language tag, as browsers
// (Intl.NumberFormat), ICU, Android and Java write numbers: from a table of
// CLDR's locales compiled into the library, with no data read at run time.
#pragma once

#include <optional>
#include <string_view>

#include "grouping/style.hpp"

namespace grouping {

// The style of the CLDR locale that `tag` (BCP 47) names, as Intl.NumberFormat
// resolves it; nullopt for a malformed tag or a language that CLDR does not
// have. Tags are case-insensitive; old codes are replaced ("iw" is "he");
// variants, regions and scripts that CLDR has no locale for are dropped from
// the end ("de-CH-1996" is "de-CH"), and a region whose language writes
// another script there takes it ("zh-TW" is "zh-Hant-TW"). "-u-nu-" chooses
// the numbering system. Safe from any thread.
std::optional<Style> StyleForLanguageTag(std::string_view tag) noexcept;

}  // namespace grouping
