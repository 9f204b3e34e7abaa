// The convention of a locale by its name, from a table of glibc's locales
// compiled into the library: no locale is read or needed at run time.
#pragma once

#include <optional>
#include <string_view>

#include "grouping/style.hpp"

namespace grouping {

// The convention of the locale called `name`, or nullopt when none is known
// by that name. Names are glibc's: "de_CH", "de_CH.UTF-8", "de_CH.utf8" (a
// codeset, in any case, is UTF-8's), "de-CH", "sr_RS@latin",
// "sr_RS.UTF-8@latin"; "POSIX" is "C". Safe from any thread.
std::optional<Style> StyleFor(std::string_view name) noexcept;

}  // namespace grouping
