// StyleFor: a locale name's spellings brought to the table's one, then
// looked up.
#include "grouping/locale.hpp"

#include <algorithm>
#include <cstddef>

#include "locale_table.hpp"

namespace grouping {
namespace {

// Whether `codeset` names UTF-8: "UTF-8" or "utf8" in any case.
bool IsUtf8(std::string_view codeset) noexcept {
  std::string_view letters = codeset;
  // Five characters pass only with the dash fourth, so "UTF-8" fits and "utf_8" does not.
  if (letters.size() == 5 && letters[3] == '-') {
    letters = codeset.substr(0, 3);
    if (codeset[4] != '8') return false;
  } else if (letters.size() == 4 && letters[3] == '8') {
    letters = codeset.substr(0, 3);
  } else {
    return false;
  }
  constexpr std::string_view kUtf = "utf";
  for (std::size_t i = 0; i < kUtf.size(); ++i) {
    // Setting bit 0x20 lowers an ASCII capital: 'U' (0x55) becomes 'u' (0x75).
    if ((letters[i] | 0x20) != kUtf[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<Style> StyleFor(std::string_view name) noexcept {
  // language[_territory][.codeset][@modifier], or with '-' for '_'.
  std::string_view modifier;
  // Cut first, so a dot after the '@' is not read as a codeset; the modifier keeps its '@'.
  if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
    modifier = name.substr(at);
    name = name.substr(0, at);
  }
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    if (!IsUtf8(name.substr(dot + 1))) return std::nullopt;
    name = name.substr(0, dot);
  }
  // After the codeset is gone, so "POSIX.UTF-8" also becomes "C".
  if (name == "POSIX") name = "C";
  // Bounds the copies into `key`: 16 characters at most, leaving its last byte NUL. A bare "@euro"
  // has an empty name and is refused.
  if (name.empty() ||
      name.size() + modifier.size() >= detail::kLocaleNameSize) {
    return std::nullopt;
  }
  char key[detail::kLocaleNameSize] = {};
  // Only the name's dashes change; the modifier is copied as written, and case counts in both.
  std::replace_copy(name.begin(), name.end(), key, '-', '_');
  std::copy(modifier.begin(), modifier.end(), key + name.size());
  const std::string_view wanted(key, name.size() + modifier.size());

  const detail::LocaleEntry* const end =
      detail::kLocales + detail::kLocaleCount;
  const detail::LocaleEntry* const found = std::lower_bound(
      detail::kLocales, end, wanted,
      [](const detail::LocaleEntry& entry, std::string_view key_) {
        return std::string_view(entry.name) < key_;
      });
  // lower_bound yields the first entry not below `wanted`, perhaps a different name, and no
  // shorter name is tried.
  if (found == end || std::string_view(found->name) != wanted) {
    return std::nullopt;
  }
  return detail::kLocaleStyles[found->style];
}

}  // namespace grouping
