// UTF-8 text as the code units of another character type, by a converter of
// the tests' own: UTF-8 bytes for char8_t, UTF-16 for 16-bit types, UTF-32
// for 32-bit ones.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

template <class Char>
std::basic_string<Char> UnitsOf(std::string_view utf8) {
  std::basic_string<Char> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int size = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    char32_t code = size == 1 ? lead : lead & (0xff >> (size + 1));
    for (int k = 1; k < size; ++k) {
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
    }
    if constexpr (sizeof(Char) == 1) {
      for (int k = 0; k < size; ++k) out += static_cast<Char>(utf8[i + k]);
    } else if (sizeof(Char) == 2 && code >= 0x10000) {
      out += static_cast<Char>(0xd800 + ((code - 0x10000) >> 10));
      out += static_cast<Char>(0xdc00 + ((code - 0x10000) & 0x3ff));
    } else {
      out += static_cast<Char>(code);
    }
    i += static_cast<std::size_t>(size);
  }
  return out;
}

}  // namespace testing_support
