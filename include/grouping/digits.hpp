// The ten digits a style writes and reads: ASCII's, or a script's own
// (Arabic-Indic ٠١٢٣٤٥٦٧٨٩, Devanagari ०१२३४५६७८९, ...).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "grouping/detail/numbering_systems.generated.hpp"
#include "grouping/detail/refused_characters.generated.hpp"
#include "grouping/detail/utf8.hpp"

namespace grouping {

// Ten characters for 0 to 9, each one code point: either ten Unicode decimal
// digits (category Nd) of one script, 0 to 9 in order, or the digits of one
// of CLDR's numeric numbering systems (hanidec's 〇一二三四五六七八九 are not
// Nd, and some systems are newer than this library's Unicode data). So no
// style writes a digit that reads as another. Anything else throws
// std::invalid_argument, and does not compile in a constant expression.
class Digits {
 public:
  // The UTF-8 bytes of one digit, at the most (Adlam's, Chakma's).
  static constexpr std::size_t kMaxSize = 4;

  // ASCII's 0123456789.
  constexpr Digits() noexcept = default;

  constexpr explicit Digits(std::u32string_view ten) {
    if (ten.size() != 10) TenDigits();
    if (!IsNdRun(ten) && !IsNumberingSystem(ten)) {
      for (const char32_t code : ten) {
        if (!IsDigitOfSomeSystem(code)) NotADigit();
      }
      NotInOrder();
    }
    for (std::size_t digit = 0; digit < 10; ++digit) {
      const std::size_t size = detail::EncodeUtf8(ten[digit], bytes_[digit]);
      // Ten consecutive code points, or hanidec's, never change width.
      if (digit > 0 && size != size_) NotInOrder();
      size_ = static_cast<unsigned char>(size);
    }
    for (std::size_t digit = 0; digit < 10; ++digit) {
      for (std::size_t i = 0; i < size_; ++i) {
        const int step = i + 1 == size_ ? static_cast<int>(digit) : 0;
        if (bytes_[digit][i] != static_cast<char>(bytes_[0][i] + step)) {
          in_last_byte_ = false;
        }
      }
    }
  }

  // The code point of `digit`, 0 to 9.
  constexpr char32_t operator[](int digit) const noexcept {
    char32_t code = 0;
    detail::Utf8CharacterAt(Utf8(digit), 0, code);
    return code;
  }

  // The UTF-8 bytes of `digit`, 0 to 9.
  constexpr std::string_view Utf8(int digit) const noexcept {
    return {bytes_[static_cast<unsigned>(digit) % 10], size_};
  }

  // The UTF-8 bytes of each digit: the same for all ten.
  constexpr std::size_t size() const noexcept { return size_; }

  constexpr bool ascii() const noexcept { return bytes_[0][0] == '0'; }

  // Whether the ten differ in their last byte only, by 0 to 9, as every
  // script's Nd digits do: then a digit's bytes are worked out, not looked
  // up.
  constexpr bool differ_in_last_byte() const noexcept { return in_last_byte_; }

  friend constexpr bool operator==(const Digits& a, const Digits& b) noexcept {
    return a.Utf8(0) == b.Utf8(0) && a.Utf8(1) == b.Utf8(1);
  }
  friend constexpr bool operator!=(const Digits& a, const Digits& b) noexcept {
    return !(a == b);
  }

 private:
  static constexpr bool IsNdZero(char32_t code) noexcept {
    for (const char32_t zero : detail::kDecimalDigitZeros) {
      if (zero == code) return true;
    }
    return false;
  }

  // Unicode assigns every script's Nd digits as one run of ten from 0.
  static constexpr bool IsNdRun(std::u32string_view ten) noexcept {
    if (!IsNdZero(ten[0])) return false;
    for (std::size_t digit = 1; digit < 10; ++digit) {
      if (ten[digit] != ten[0] + digit) return false;
    }
    return true;
  }

  static constexpr bool IsNumberingSystem(std::u32string_view ten) noexcept {
    for (const detail::NumberingSystem& system : detail::kNumberingSystems) {
      if (std::u32string_view(system.digits, 10) == ten) return true;
    }
    return false;
  }

  static constexpr bool IsDigitOfSomeSystem(char32_t code) noexcept {
    if (code < 0x80) return code >= '0' && code <= '9';
    if (detail::RefusedReasonOf(code) == detail::RefusedReason::kDigit) {
      return true;
    }
    for (const detail::NumberingSystem& system : detail::kNumberingSystems) {
      for (const char32_t digit : system.digits) {
        if (digit == code) return true;
      }
    }
    return false;
  }

  // Each its own function, so that a compiler names the rule where a
  // constant expression breaks it.
  [[noreturn]] static void TenDigits() {
    throw std::invalid_argument(
        "grouping::Digits: there must be ten digits, 0 to 9");
  }
  [[noreturn]] static void NotADigit() {
    throw std::invalid_argument(
        "grouping::Digits: each digit must be a decimal digit (Unicode Nd) "
        "or a digit of a CLDR numbering system");
  }
  [[noreturn]] static void NotInOrder() {
    throw std::invalid_argument(
        "grouping::Digits: the digits must be one script's, 0 to 9 in order");
  }

  char bytes_[10][kMaxSize] = {{'0'}, {'1'}, {'2'}, {'3'}, {'4'},
                               {'5'}, {'6'}, {'7'}, {'8'}, {'9'}};
  unsigned char size_ = 1;
  bool in_last_byte_ = true;
};

}  // namespace grouping
