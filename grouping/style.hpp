// How a number is written: the separator between digit groups, the decimal
// point, where the groups fall, and when grouping starts.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// The digit writers are small and called with constant styles: inlined
// whole, the style's checks fold away.
#if defined(__GNUC__)
#define GROUPING_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define GROUPING_ALWAYS_INLINE inline
#endif

namespace grouping {

// Where separators go in the integer digits.
enum class Pattern {
  kThousands,  // 1,234,567: every three digits from the right
  kIndian,     // 12,34,567: the last three, then every two
  kNone,       // 1234567
};

class Style {
 public:
  // `separator` and `point` are each exactly one character: one Unicode
  // scalar value in well-formed UTF-8, not an ASCII digit, '+', '-' or a
  // control character, and they differ. With `min_grouping_digits` of 2 or 3
  // no separator is written unless at least that many digits stand in front
  // of the rightmost one: 1234 stays 1234 with 2, and 12345 is 12,345.
  // Throws std::invalid_argument otherwise; in a constant expression an
  // invalid style does not compile.
  constexpr Style(std::string_view separator, std::string_view point,
                  Pattern pattern = Pattern::kThousands,
                  int min_grouping_digits = 1)
      : separator_size_(CheckedCharacterSize(separator, "separator")),
        point_size_(CheckedCharacterSize(point, "point")),
        pattern_(CheckedPattern(pattern)),
        min_grouping_digits_(CheckedMinGroupingDigits(min_grouping_digits)) {
    if (separator == point) {
      throw std::invalid_argument(
          "grouping::Style: the separator and the point must differ");
    }
    // Copied, so that a style outlives the strings it was made from.
    for (std::size_t i = 0; i < separator_size_; ++i) {
      separator_[i] = separator[i];
    }
    for (std::size_t i = 0; i < point_size_; ++i) point_[i] = point[i];
  }

  // The same style from single-byte characters, `Style{'\'', '.'}`, under
  // the same rules: a byte of 0x80 or more is not a character of its own.
  constexpr Style(char separator, char point,
                  Pattern pattern = Pattern::kThousands,
                  int min_grouping_digits = 1)
      : Style(std::string_view(&separator, 1), std::string_view(&point, 1),
              pattern, min_grouping_digits) {}

  constexpr std::string_view separator() const noexcept {
    return {separator_, separator_size_};
  }
  constexpr std::string_view point() const noexcept {
    return {point_, point_size_};
  }
  constexpr Pattern pattern() const noexcept { return pattern_; }
  constexpr int min_grouping_digits() const noexcept {
    return min_grouping_digits_;
  }

  // The size of the `index`-th group of integer digits counted from the
  // right, the rightmost being 0; meaningful where SeparatorCount is not 0.
  constexpr int GroupSize(int index) const noexcept {
    return pattern_ == Pattern::kIndian && index > 0 ? 2 : 3;
  }

  // How many separators `digits` integer digits get.
  constexpr int SeparatorCount(int digits) const noexcept {
    if (pattern_ == Pattern::kNone || digits - 3 < min_grouping_digits_) {
      return 0;
    }
    return pattern_ == Pattern::kThousands ? (digits - 1) / 3
                                           : 1 + (digits - 4) / 2;
  }

 private:
  // The byte length of the one UTF-8 character that `text` must be.
  static constexpr std::size_t CheckedCharacterSize(std::string_view text,
                                                    const char* what) {
    if (text.empty()) Invalid(what, "is empty");
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t size = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      size = 1;
      code = lead;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
      size = 2;
      code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      size = 3;
      code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      size = 4;
      code = lead & 0x07u;
    } else {
      Invalid(what, "is not well-formed UTF-8");
    }
    if (text.size() < size) Invalid(what, "is not well-formed UTF-8");
    for (std::size_t i = 1; i < size; ++i) {
      const auto next = static_cast<unsigned char>(text[i]);
      if ((next & 0xc0u) != 0x80u) Invalid(what, "is not well-formed UTF-8");
      code = (code << 6) | (next & 0x3fu);
    }
    const bool overlong =
        (size == 3 && code < 0x800) || (size == 4 && code < 0x10000);
    if (overlong || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
      Invalid(what, "is not well-formed UTF-8");
    }
    if (text.size() != size) Invalid(what, "must be exactly one character");
    if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
      Invalid(what, "must not be a control character");
    }
    if ((code >= '0' && code <= '9') || code == '+' || code == '-') {
      Invalid(what, "must not be a digit, '+' or '-'");
    }
    return size;
  }

  static constexpr Pattern CheckedPattern(Pattern pattern) {
    if (pattern != Pattern::kThousands && pattern != Pattern::kIndian &&
        pattern != Pattern::kNone) {
      throw std::invalid_argument("grouping::Style: unknown pattern");
    }
    return pattern;
  }

  static constexpr int CheckedMinGroupingDigits(int digits) {
    if (digits < 1 || digits > 3) {
      throw std::invalid_argument(
          "grouping::Style: min_grouping_digits must be 1, 2 or 3");
    }
    return digits;
  }

  [[noreturn]] static void Invalid(const char* what, const char* rule) {
    throw std::invalid_argument(std::string("grouping::Style: the ") + what +
                                " " + rule);
  }

  char separator_[4] = {};
  char point_[4] = {};
  std::size_t separator_size_;
  std::size_t point_size_;
  Pattern pattern_;
  int min_grouping_digits_;
};

inline constexpr Style kEnglish{",", "."};
inline constexpr Style kGerman{".", ","};
// U+202F narrow no-break space.
inline constexpr Style kFrench{"\xe2\x80\xaf", ","};
// U+2019 right single quotation mark.
inline constexpr Style kSwiss{"\xe2\x80\x99", "."};
inline constexpr Style kIndian{",", ".", Pattern::kIndian};
inline constexpr Style kUnderscore{"_", "."};
inline constexpr Style kPlain{",", ".", Pattern::kNone};

}  // namespace grouping
