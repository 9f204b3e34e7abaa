// StyleForLanguageTag on arbitrary bytes, passed in a buffer of exactly
// their size, so that the address sanitizer catches any read past the end.
// A tag of anything but ASCII letters, digits and '-' is refused; a tag
// resolves in any case as it does in its own; what it resolves to is a
// locale of the table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "grouping/language.hpp"
#include "src/language_table.hpp"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

bool IsTagCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '-';
}

bool SameResolution(const std::optional<grouping::detail::LanguageStyle>& a,
                    const std::optional<grouping::detail::LanguageStyle>& b) {
  if (!a || !b) return !a && !b;
  return a->locale == b->locale && a->numbering_system == b->numbering_system &&
         a->style == b->style && a->minus == b->minus;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::unique_ptr<char[]> buffer(new char[size == 0 ? 1 : size]);
  std::memcpy(buffer.get(), data, size);
  const std::string_view tag(buffer.get(), size);
  const auto resolved = grouping::detail::ResolveLanguageTag(tag);
  if (resolved.has_value() != grouping::StyleForLanguageTag(tag).has_value()) {
    Fail("StyleForLanguageTag and the resolution disagree", tag);
  }
  if (!resolved) return 0;
  if (!std::all_of(tag.begin(), tag.end(), IsTagCharacter)) {
    Fail("a tag of other characters resolved", tag);
  }
  const auto* const end =
      grouping::detail::kLanguages + grouping::detail::kLanguageCount;
  if (std::find_if(grouping::detail::kLanguages, end,
                   [&](const grouping::detail::LanguageEntry& entry) {
                     return resolved->locale == entry.tag;
                   }) == end) {
    Fail("resolved to no locale of the table", tag);
  }
  std::string upper(tag);
  std::string lower(tag);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (!SameResolution(resolved, grouping::detail::ResolveLanguageTag(upper)) ||
      !SameResolution(resolved, grouping::detail::ResolveLanguageTag(lower))) {
    Fail("resolves otherwise in another case", tag);
  }
  return 0;
}
