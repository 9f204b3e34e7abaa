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
  if (field <= length) return std::string(begin, end);
  std::string out(field, ' ');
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
  if (parts.finite && decimals <= detail::kMaxFastDecimals &&
      detail::ScaleAndRound(parts.significand, parts.exponent, decimals,
                            scaled)) {
    const detail::ScaledText text =
        detail::MeasureScaled(parts.negative, scaled, decimals, kEnglish);
    char
        buffer[detail::kFourGroupsRoom + 1 + 26 + 1 + detail::kMaxFastDecimals];
    char* const end = buffer + sizeof buffer;
    return Padded(detail::WriteScaled<true>(end, text, parts.negative, scaled,
                                            decimals, kEnglish),
                  end, width);
  }
  return detail::ExactFixed(n, decimals, kEnglish, width);
}

// The short texts, padded where `width` asks for it. Inlined twice, once with
// a constant count of decimals.
GROUPING_ALWAYS_INLINE std::string ShortDoubleString(double n, int decimals,
                                                     int width) {
  const std::size_t field =
      static_cast<std::size_t>(width < 0 ? -width : width);
  detail::ShortFixedParts parts;
  if (detail::ScaleShortFixed(n, decimals, parts)) {
    const std::size_t length =
        detail::WordsTextLength(parts, decimals, kEnglish);
    if (GROUPING_LIKELY(length != 0 && field <= length)) {
      return detail::WordsString(parts, length, decimals, kEnglish);
    }
    detail::ShortText text;
    if (detail::MakeShortText(parts, decimals, kEnglish, text)) {
      if (field <= text.length) {
        return detail::ShortString(text.begin, text.length);
      }
      return Padded(text.begin, text.begin + text.length, width);
    }
  }
  return GeneralDoubleString(n, decimals, width);
}

}  // namespace

namespace detail {

std::string AnyDoubleString(double n, std::int16_t numdig,
                            std::int16_t numdec) {
  // The demonstration's count, known here: its fast path then divides and
  // masks by constants.
  if (numdec == 3) return ShortDoubleString(n, 3, numdig);
  return ShortDoubleString(n, numdec < 0 ? 6 : numdec, numdig);
}

// The out-of-line DoubleString, which programs built before it was inline
// call: an address other translation units can see makes this library keep
// it.
extern std::string (*const kOutOfLineDoubleString)(double, std::int16_t,
                                                   std::int16_t);
std::string (*const kOutOfLineDoubleString)(double, std::int16_t,
                                            std::int16_t) = &DoubleString;

}  // namespace detail

}  // namespace grouping
