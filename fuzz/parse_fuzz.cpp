// FromChars and Parse on arbitrary bytes in arbitrary styles. The input is
// passed in a buffer of exactly its size, so that the address sanitizer
// catches any read at or past `last`. Every number read must be what
// std::from_chars reads from its digits without separators; every number
// accepted strictly must have its separators where Grouped puts them. The
// same text in Arabic-Indic digits, in the same style with them, reads the
// same.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "grouping/grouping.hpp"

namespace {

__extension__ typedef unsigned __int128 Uint128;

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

// The number's text as std::from_chars takes it: '-', the digits, '.' for
// the point; separators dropped.
std::string Plain(std::string_view text, const grouping::Style& style) {
  std::string plain;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '-' || (c >= '0' && c <= '9')) {
      plain += c;
      ++i;
    } else if (text.substr(i, style.point().size()) == style.point()) {
      plain += '.';
      i += style.point().size();
    } else {
      ++i;  // a byte of a separator
    }
  }
  return plain;
}

// The text with every digit as 'd': where the separators stand.
std::string Layout(std::string_view text) {
  std::string layout(text);
  for (char& c : layout) {
    if (c >= '0' && c <= '9') c = 'd';
  }
  return layout;
}

// Strictly read integer digits have no separator, or Grouped's for a number
// of that many digits.
void ExpectGroupedLayout(std::string_view digits,
                         const grouping::Style& style) {
  const std::string plain = Plain(digits, style);
  if (plain.size() == digits.size() || plain.size() > 39) return;
  Uint128 power = 1;
  for (std::size_t i = 1; i < plain.size(); ++i) power *= 10;
  if (Layout(digits) != Layout(grouping::Grouped(power, style))) {
    Fail("strictly read separators that Grouped does not write", digits);
  }
}

template <class Number>
bool SameValue(Number a, Number b) {
  if constexpr (std::is_floating_point_v<Number>) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
  } else {
    return a == b;
  }
}

template <class Number>
void Check(std::string_view text, const grouping::Style& style,
           grouping::Leniency leniency) {
  const char* const first = text.data();
  const char* const last = first + text.size();
  Number value = Number(42);
  const auto result = grouping::FromChars(first, last, value, style, leniency);
  if (result.ptr < first || result.ptr > last) Fail("ptr out of bounds", text);
  if (result.ec == std::errc::invalid_argument) {
    if (result.ptr != first || !SameValue(value, Number(42))) {
      Fail("a refusal that moved or wrote", text);
    }
  } else if (result.ec != std::errc{} &&
             result.ec != std::errc::result_out_of_range) {
    Fail("an unexpected error", text);
  }
  bool thrown = false;
  try {
    const Number parsed = grouping::Parse<Number>(text, style, leniency);
    if (result.ec != std::errc{} || result.ptr != last ||
        !SameValue(parsed, value)) {
      Fail("Parse and FromChars disagree", text);
    }
  } catch (const std::invalid_argument&) {
    thrown = true;
  } catch (const std::out_of_range&) {
    thrown = true;
  }
  if (!thrown && (result.ec != std::errc{} || result.ptr != last)) {
    Fail("Parse took what FromChars did not", text);
  }
  if (result.ec == std::errc::invalid_argument) return;

  const std::string_view number(first,
                                static_cast<std::size_t>(result.ptr - first));
  const std::size_t letters = number.find_first_of("iInN");
  if (letters != std::string_view::npos) return;  // inf, nan
  const std::string plain = Plain(number, style);
  Number expected = Number(42);
  const auto reference =
      std::from_chars(plain.data(), plain.data() + plain.size(), expected);
  // libstdc++ reads a subnormal long double as out of range, the library as
  // itself (which its own tests check exactly): no reference then.
  bool subnormal = false;
  if constexpr (std::is_same_v<Number, long double>) {
    subnormal = reference.ec == std::errc::result_out_of_range &&
                result.ec == std::errc{} && value != 0 &&
                std::fabs(value) < std::numeric_limits<long double>::min();
  }
  if (!subnormal && (reference.ptr != plain.data() + plain.size() ||
                     reference.ec != result.ec || !SameValue(expected, value))) {
    Fail("not what std::from_chars reads from the plain digits", text);
  }
  {
    std::string_view digits = number;
    if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
    const std::string integer = Plain(
        digits.substr(0, std::min(digits.size(), digits.find(style.point()))),
        style);
    const bool separated =
        integer.size() != std::min(digits.size(), digits.find(style.point()));
    if (separated && digits[0] == '0') {
      Fail("a separator read after a leading zero", text);
    }
    if (separated && style.pattern() == grouping::Pattern::kNone) {
      Fail("a separator read in a style that groups nothing", text);
    }
  }
  if (leniency == grouping::Leniency::kStrict) {
    std::string_view digits = number;
    if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
    const std::size_t point = digits.find(style.point());
    if constexpr (std::is_floating_point_v<Number>) {
      if (point != std::string_view::npos) digits = digits.substr(0, point);
    }
    ExpectGroupedLayout(digits, style);
  }
}

// `text` with Arabic-Indic digits for ASCII's and U+061C '-' for a '-' in
// front; `ends[i]` is where byte i of `text` went.
std::string InArabicIndic(std::string_view text, std::vector<std::size_t>& ends) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    ends.push_back(out.size());
    const char c = text[i];
    if (i == 0 && c == '-') {
      out += "\u061c-";
    } else if (c >= '0' && c <= '9') {
      out += "\xd9";
      out += static_cast<char>(0xa0 + (c - '0'));
    } else {
      out += c;
    }
  }
  ends.push_back(out.size());
  return out;
}

// Whether the text is well-formed UTF-8 with none of what reads differently
// in a style of its own digits: letters (inf, nan and its digits), the
// digits themselves, and the minus signs and marks that lenient reading
// takes.
bool ReadsAlikeInOtherDigits(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const std::size_t size = grouping::detail::Utf8CharacterAt(text, at, code);
    if (size == 0) return false;
    if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
        (code >= 0x660 && code <= 0x669) || code == 0x61c || code == 0x200e ||
        code == 0x200f || code == 0x2212) {
      return false;
    }
    at += size;
  }
  return true;
}

template <class Number>
void CheckInOtherDigits(std::string_view text, const grouping::Style& style,
                        grouping::Leniency leniency) {
  if (!ReadsAlikeInOtherDigits(text)) return;
  std::optional<grouping::Style> arabic;
  try {
    arabic.emplace(style.separator(), style.point(), style.grouping(),
                   style.min_grouping_digits(),
                   grouping::Digits(U"\u0660\u0661\u0662\u0663\u0664\u0665"
                                    U"\u0666\u0667\u0668\u0669"),
                   "\u061c-");
  } catch (const std::invalid_argument&) {
    return;
  }
  std::vector<std::size_t> ends;
  const std::string other = InArabicIndic(text, ends);
  const std::unique_ptr<char[]> copy(new char[other.size()]);
  std::memcpy(copy.get(), other.data(), other.size());
  Number ascii_value = Number(42);
  Number other_value = Number(42);
  const auto ascii = grouping::FromChars(text.data(), text.data() + text.size(),
                                         ascii_value, style, leniency);
  const auto read = grouping::FromChars(copy.get(), copy.get() + other.size(),
                                        other_value, *arabic, leniency);
  if (read.ec != ascii.ec || !SameValue(ascii_value, other_value) ||
      read.ptr - copy.get() !=
          static_cast<std::ptrdiff_t>(
              ends[static_cast<std::size_t>(ascii.ptr - text.data())])) {
    Fail("another style's digits read differently", text);
  }
  bool ascii_thrown = false;
  bool other_thrown = false;
  try {
    grouping::Parse<Number>(text, style, leniency);
  } catch (const std::exception&) {
    ascii_thrown = true;
  }
  try {
    grouping::Parse<Number>(other, *arabic, leniency);
  } catch (const std::exception&) {
    other_thrown = true;
  }
  if (ascii_thrown != other_thrown) {
    Fail("Parse in another style's digits disagrees", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // A byte of pattern and minimum grouping, a byte of lengths and of the
  // type, the separator and the point, then the text.
  if (size < 2) return 0;
  const std::uint8_t shape = data[0];
  const std::size_t separator_size = data[1] & 7u;
  const std::size_t point_size = (data[1] >> 3) & 7u;
  if (size < 2 + separator_size + point_size) return 0;
  const auto* bytes = reinterpret_cast<const char*>(data);
  std::optional<grouping::Style> made;
  try {
    made.emplace(std::string_view(bytes + 2, separator_size),
                 std::string_view(bytes + 2 + separator_size, point_size),
                 static_cast<grouping::Pattern>(shape % 3),
                 1 + (shape >> 2) % 3);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  const std::size_t offset = 2 + separator_size + point_size;
  // A copy of exactly the text's size: no byte of the style after it.
  const std::size_t text_size = size - offset;
  const std::unique_ptr<char[]> copy(new char[text_size]);
  if (text_size > 0) std::memcpy(copy.get(), bytes + offset, text_size);
  const std::string_view text(copy.get(), text_size);
  const auto leniency = (shape & 0x80u) != 0 ? grouping::Leniency::kLenient
                                             : grouping::Leniency::kStrict;
  switch ((data[1] >> 6) & 3u) {
    case 0:
      Check<std::int64_t>(text, *made, leniency);
      Check<std::uint8_t>(text, *made, leniency);
      CheckInOtherDigits<std::int64_t>(text, *made, leniency);
      break;
    case 1:
      Check<std::uint64_t>(text, *made, leniency);
      Check<short>(text, *made, leniency);
      CheckInOtherDigits<short>(text, *made, leniency);
      break;
    case 2:
      Check<double>(text, *made, leniency);
      CheckInOtherDigits<double>(text, *made, leniency);
      break;
    default:
      Check<float>(text, *made, leniency);
      Check<long double>(text, *made, leniency);
      break;
  }
  return 0;
}
