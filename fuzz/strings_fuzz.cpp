// Every writer's string form against its buffer form, for every type, in
// arbitrary styles: any grouping, separators and points of one to four
// bytes. The string must be exactly the bytes the buffer form writes into a
// buffer of MaxGroupedLength, MaxFixedLength or MaxShortestLength, which
// must be enough; under the address sanitizer, no write strays. Any
// difference aborts.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "grouping/grouping.hpp"

namespace {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 Uint128;

[[noreturn]] void Mismatch(const char* what, const std::string& from_buffer,
                           const std::string& from_string) {
  std::fprintf(stderr, "%s: the buffer form wrote %zu bytes, the string has %zu\n",
               what, from_buffer.size(), from_string.size());
  std::abort();
}

// The buffer form's text in a buffer of exactly `room` bytes.
template <class Call>
std::string InBuffer(const char* what, std::size_t room, Call call) {
  std::vector<char> buffer(room);
  const auto result = call(buffer.data(), buffer.data() + buffer.size());
  if (result.ec != std::errc{}) {
    std::fprintf(stderr, "%s: the longest text's room was too small\n", what);
    std::abort();
  }
  return std::string(buffer.data(), result.ptr);
}

void Expect(const char* what, const std::string& from_buffer,
            const std::string& from_string) {
  if (from_buffer != from_string) Mismatch(what, from_buffer, from_string);
}

// Valid characters of every length, and some that conventions use.
constexpr std::string_view kCharacters[] = {
    ",", ".", "'", "_", " ", "\xc2\xa0", "\xcb\x99", "\xe2\x80\x99",
    "\xe2\x80\xaf", "\xd9\xac", "\xd9\xab", "\xe3\x80\x82", "\xf0\x9f\x98\x80",
    "\xf0\x9f\x99\x82", "\xf0\x90\x8f\x90", "/"};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  template <class T>
  T Value() {
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& byte : bytes) byte = Byte();
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

template <class Integer>
void CheckInteger(Input& input, const grouping::Style& style) {
  const auto value = input.Value<Integer>();
  Expect("Grouped", InBuffer("GroupedToChars",
                             grouping::MaxGroupedLength<Integer>(style),
                             [&](char* first, char* last) {
                               return grouping::GroupedToChars(first, last,
                                                               value, style);
                             }),
         grouping::Grouped(value, style));
}

// Any value of the type: a long double from a double and a binary exponent
// of its range, so that no bytes make an encoding that x87 does not have.
template <class Float>
Float FloatValue(Input& input) {
  if constexpr (sizeof(Float) > sizeof(double)) {
    const auto exponent = input.Value<std::int16_t>();
    return std::ldexp(static_cast<Float>(input.Value<double>()),
                      exponent % 16000);
  } else {
    return input.Value<Float>();
  }
}

template <class Float>
void CheckFloat(Input& input, const grouping::Style& style) {
  const Float value = FloatValue<Float>(input);
  const int decimals = input.Byte() % 40;
  Expect("Fixed", InBuffer("FixedToChars",
                           grouping::MaxFixedLength<Float>(decimals, style),
                           [&](char* first, char* last) {
                             return grouping::FixedToChars(first, last, value,
                                                           decimals, style);
                           }),
         grouping::Fixed(value, decimals, style));
  Expect("Shortest", InBuffer("ShortestToChars",
                              grouping::MaxShortestLength<Float>(style),
                              [&](char* first, char* last) {
                                return grouping::ShortestToChars(first, last,
                                                                 value, style);
                              }),
         grouping::Shortest(value, style));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  Input input(data, size);
  // The style: separator, point, minimum, then up to eight group sizes,
  // small ones most often (they make the longest texts).
  const std::uint8_t characters = input.Byte();
  const std::string_view separator = kCharacters[characters & 15u];
  const std::string_view point = kCharacters[characters >> 4];
  const std::uint8_t shape = input.Byte();
  const int min_grouping_digits = 1 + shape % 3;
  const int sizes = (shape >> 2) % 9;
  std::optional<grouping::Style> made;
  try {
    if (sizes == 0) {
      made.emplace(separator, point,
                   static_cast<grouping::Pattern>((shape >> 6) % 3),
                   min_grouping_digits);
    } else {
      int group[8] = {};
      for (int i = 0; i < sizes; ++i) {
        const std::uint8_t byte = input.Byte();
        group[i] = byte < 200 ? 1 + byte % 4 : (byte == 255 ? -1 : byte % (CHAR_MAX - 1) + 1);
      }
      const grouping::Grouping grouping{group[0], group[1], group[2], group[3],
                                        group[4], group[5], group[6], group[7]};
      made.emplace(separator, point, grouping, min_grouping_digits);
    }
  } catch (const std::invalid_argument&) {
    return 0;  // the separator and the point are the same
  }
  const grouping::Style& style = *made;
  switch (input.Byte() % 15) {
    case 0: CheckInteger<signed char>(input, style); break;
    case 1: CheckInteger<unsigned char>(input, style); break;
    case 2: CheckInteger<short>(input, style); break;
    case 3: CheckInteger<unsigned short>(input, style); break;
    case 4: CheckInteger<int>(input, style); break;
    case 5: CheckInteger<unsigned>(input, style); break;
    case 6: CheckInteger<long>(input, style); break;
    case 7: CheckInteger<unsigned long>(input, style); break;
    case 8: CheckInteger<long long>(input, style); break;
    case 9: CheckInteger<unsigned long long>(input, style); break;
    case 10: CheckInteger<Int128>(input, style); break;
    case 11: CheckInteger<Uint128>(input, style); break;
    case 12: CheckFloat<float>(input, style); break;
    case 13: CheckFloat<double>(input, style); break;
    default: CheckFloat<long double>(input, style); break;
  }
  return 0;
}
