// One UTF-8 character, decoded and checked: what a style is made of and what
// a message quotes.
#pragma once

#include <cstddef>
#include <string_view>

namespace grouping {
namespace detail {

// The size of the well-formed UTF-8 character at `text[at]` (no overlong
// form, no surrogate, nothing beyond U+10FFFF), with its code point in
// `code`; 0 when the bytes there are not one.
constexpr std::size_t Utf8CharacterAt(std::string_view text, std::size_t at,
                                      char32_t& code) noexcept {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t size = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xc2 && lead <= 0xdf) {
    size = 2;
    code = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    size = 3;
    code = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    size = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() - at < size) return 0;
  for (std::size_t i = 1; i < size; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xc0u) != 0x80u) return 0;
    code = (code << 6) | (next & 0x3fu);
  }
  const bool overlong =
      (size == 3 && code < 0x800) || (size == 4 && code < 0x10000);
  if (overlong || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
    return 0;
  }
  return size;
}

// Writes `code`, a Unicode scalar value, as UTF-8 into `bytes`; returns how
// many bytes it takes.
constexpr std::size_t EncodeUtf8(char32_t code, char (&bytes)[4]) noexcept {
  if (code < 0x80) {
    bytes[0] = static_cast<char>(code);
    return 1;
  }
  std::size_t size = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  constexpr unsigned char kLeads[] = {0, 0, 0xc0, 0xe0, 0xf0};
  for (std::size_t i = size - 1; i > 0; --i) {
    bytes[i] = static_cast<char>(0x80u | (code & 0x3fu));
    code >>= 6;
  }
  bytes[0] = static_cast<char>(kLeads[size] | code);
  return size;
}

}  // namespace detail
}  // namespace grouping
