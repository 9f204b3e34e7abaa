// Every writer's string form against its buffer form, for every type, in
// arbitrary styles: any grouping, separators and points of one to four
// bytes, digits of one to four bytes and minus signs of their own. The
// string must be exactly the bytes the buffer form writes into a buffer of
// MaxGroupedLength, MaxFixedLength or MaxShortestLength, which must be
// enough, and into a buffer of exactly its length, with no byte past it
// written in a larger one; and the text in the style's digits is the text in
// ASCII's with each digit and the minus put in. Under the address sanitizer,
// no write strays. Any difference aborts.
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

// `ascii`, written with ASCII digits and '-', in the style's digits and
// minus, character by character.
std::string InStyleDigits(const std::string& ascii,
                          const grouping::Style& style) {
  std::string out;
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    if (i == 0 && ascii[i] == '-') {
      out += style.minus();
    } else if (ascii[i] >= '0' && ascii[i] <= '9') {
      out += style.digits().Utf8(ascii[i] - '0');
    } else {
      out += ascii[i];
    }
  }
  return out;
}

// The string form's text: also what the buffer form writes into a buffer of
// exactly its length, and the ASCII style's text in the style's digits.
template <class Call>
void ExpectEverywhere(const char* what, const std::string& text,
                      const std::string& ascii, const grouping::Style& style,
                      Call call) {
  Expect(what, InBuffer(what, text.size(), call), text);
  Expect(what, InStyleDigits(ascii, style), text);
  // Nothing written past the text in a larger buffer.
  std::vector<char> buffer(text.size() + 80, '#');
  call(buffer.data(), buffer.data() + buffer.size());
  for (std::size_t i = text.size(); i < buffer.size(); ++i) {
    if (buffer[i] != '#') {
      std::fprintf(stderr, "%s: a byte written past the text\n", what);
      std::abort();
    }
  }
}

// Digits of one to four bytes: ASCII's, Arabic-Indic, Devanagari, hanidec
// (not Nd), Adlam.
const grouping::Digits kDigitSets[] = {
    grouping::Digits(),
    grouping::Digits(U"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667"
                     U"\u0668\u0669"),
    grouping::Digits(U"\u0966\u0967\u0968\u0969\u096a\u096b\u096c\u096d"
                     U"\u096e\u096f"),
    grouping::Digits(U"\u3007\u4e00\u4e8c\u4e09\u56db\u4e94\u516d\u4e03"
                     U"\u516b\u4e5d"),
    grouping::Digits(U"\U0001e950\U0001e951\U0001e952\U0001e953\U0001e954"
                     U"\U0001e955\U0001e956\U0001e957\U0001e958\U0001e959")};
constexpr std::string_view kMinusSigns[] = {"-", "\xe2\x88\x92",
                                            "\xd8\x9c-",
                                            "\xe2\x80\x8e-\xe2\x80\x8e"};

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
void CheckInteger(Input& input, const grouping::Style& style,
                  const grouping::Style& ascii) {
  const auto value = input.Value<Integer>();
  const auto write = [&](char* first, char* last) {
    return grouping::GroupedToChars(first, last, value, style);
  };
  const std::string text = grouping::Grouped(value, style);
  Expect("Grouped",
         InBuffer("GroupedToChars", grouping::MaxGroupedLength<Integer>(style),
                  write),
         text);
  ExpectEverywhere("GroupedToChars", text, grouping::Grouped(value, ascii),
                   style, write);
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
void CheckFloat(Input& input, const grouping::Style& style,
                const grouping::Style& ascii) {
  const Float value = FloatValue<Float>(input);
  const int decimals = input.Byte() % 40;
  const auto rounding = static_cast<grouping::Rounding>(input.Byte() % 10);
  const auto fixed = [&](char* first, char* last) {
    return grouping::FixedToChars(first, last, value, decimals, style,
                                  rounding);
  };
  const std::string fixed_text =
      grouping::Fixed(value, decimals, style, rounding);
  Expect("Fixed",
         InBuffer("FixedToChars",
                  grouping::MaxFixedLength<Float>(decimals, style), fixed),
         fixed_text);
  ExpectEverywhere("FixedToChars", fixed_text,
                   grouping::Fixed(value, decimals, ascii, rounding), style,
                   fixed);
  const auto shortest = [&](char* first, char* last) {
    return grouping::ShortestToChars(first, last, value, style);
  };
  const std::string shortest_text = grouping::Shortest(value, style);
  Expect("Shortest",
         InBuffer("ShortestToChars", grouping::MaxShortestLength<Float>(style),
                  shortest),
         shortest_text);
  ExpectEverywhere("ShortestToChars", shortest_text,
                   grouping::Shortest(value, ascii), style, shortest);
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
  const std::uint8_t own = input.Byte();
  const grouping::Digits& digits = kDigitSets[own % 5];
  const std::string_view minus = kMinusSigns[(own >> 4) % 4];
  std::optional<grouping::Style> made;
  try {
    if (sizes == 0) {
      made.emplace(separator, point,
                   static_cast<grouping::Pattern>((shape >> 6) % 3),
                   min_grouping_digits, digits, minus);
    } else {
      int group[8] = {};
      for (int i = 0; i < sizes; ++i) {
        const std::uint8_t byte = input.Byte();
        group[i] = byte < 200 ? 1 + byte % 4 : (byte == 255 ? -1 : byte % (CHAR_MAX - 1) + 1);
      }
      const grouping::Grouping grouping{group[0], group[1], group[2], group[3],
                                        group[4], group[5], group[6], group[7]};
      made.emplace(separator, point, grouping, min_grouping_digits, digits,
                   minus);
    }
  } catch (const std::invalid_argument&) {
    return 0;  // the separator and the point are the same
  }
  const grouping::Style& style = *made;
  const grouping::Style ascii = grouping::detail::WithAsciiDigits(style);
  switch (input.Byte() % 15) {
    case 0: CheckInteger<signed char>(input, style, ascii); break;
    case 1: CheckInteger<unsigned char>(input, style, ascii); break;
    case 2: CheckInteger<short>(input, style, ascii); break;
    case 3: CheckInteger<unsigned short>(input, style, ascii); break;
    case 4: CheckInteger<int>(input, style, ascii); break;
    case 5: CheckInteger<unsigned>(input, style, ascii); break;
    case 6: CheckInteger<long>(input, style, ascii); break;
    case 7: CheckInteger<unsigned long>(input, style, ascii); break;
    case 8: CheckInteger<long long>(input, style, ascii); break;
    case 9: CheckInteger<unsigned long long>(input, style, ascii); break;
    case 10: CheckInteger<Int128>(input, style, ascii); break;
    case 11: CheckInteger<Uint128>(input, style, ascii); break;
    case 12: CheckFloat<float>(input, style, ascii); break;
    case 13: CheckFloat<double>(input, style, ascii); break;
    default: CheckFloat<long double>(input, style, ascii); break;
  }
  return 0;
}
