// IntString and DoubleString: the first routines, kept as they were, on the
// general core.
#include "grouping/grouping.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace grouping {
namespace {

// The text from `begin` to `end` in a field of `width`, allocated once.
GROUPING_NOINLINE std::string Padded(const char* begin, const char* end, int width) {
  const auto length = static_cast<std::size_t>(end - begin);
  const auto field = static_cast<std::size_t>(width < 0 ? -width : width);
  // A field no wider than the text leaves it whole, never cut. Returning here also keeps the
  // unsigned field - length below from wrapping.
  if (field <= length) return std::string(begin, end);
  std::string out(field, ' ');
  // A negative width puts the text at the left, a positive one at the right: "1,234" in width 8
  // starts at offset 3.
  std::memcpy(width < 0 ? out.data() : out.data() + field - length, begin,
              length);
  return out;
}

}  // namespace

std::string IntString(std::uint32_t n) { return Grouped(n); }

namespace {

// Every text but the short ones, out of their way.
GROUPING_NOINLINE std::string GeneralDoubleString(double n, int decimals,
                                                  int width) {
  const detail::BinaryFloat parts = detail::Decompose(n);
  std::uint64_t scaled = 0;
  // The bound on decimals also keeps the fraction within the buffer below.
  if (parts.finite && decimals <= detail::kMaxFastDecimals &&
      detail::ScaleAndRound(parts.significand, parts.exponent, decimals,
                            scaled)) {
    const detail::ScaledText text =
        detail::MeasureScaled(parts.negative, scaled, decimals, kEnglish);
    // 26 bytes hold the 20 digits a 64-bit value can have and their 6 separators.
    char
        buffer[detail::kFourGroupsRoom + 1 + 26 + 1 + detail::kMaxFastDecimals];
    char* const end = buffer + sizeof buffer;
    // The text is written backwards from `end`, so its start is known only from the returned
    // pointer.
    return Padded(detail::WriteScaled<true>(end, text, parts.negative, scaled,
                                            decimals, kEnglish),
                  end, width);
  }
  // Infinities, NaN and too many decimals end here; the width goes along because Padded is
  // bypassed.
  return detail::ExactFixed(n, decimals, kEnglish, width);
}

}  // namespace

std::string DoubleString(double n, std::int16_t numdig, std::int16_t numdec) {
  // Any negative numdec means 6 decimals, while 0 stays 0.
  const int decimals = numdec < 0 ? 6 : numdec;
  const int width = numdig;
  detail::ShortText short_text;
  if (detail::ShortFixedText(n, decimals, kEnglish, short_text)) {
    if (static_cast<std::size_t>(width < 0 ? -width : width) <=
        short_text.length) {
      return detail::ShortString(short_text.begin, short_text.length);
    }
    return Padded(short_text.begin, short_text.begin + short_text.length,
                  width);
  }
  return GeneralDoubleString(n, decimals, width);
}

}  // namespace grouping
