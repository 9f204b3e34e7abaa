// How a number is written: the separator between digit groups, the decimal
// point, where the groups fall, and when grouping starts.
#pragma once

#include <climits>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "grouping/detail/refused_characters.generated.hpp"
#include "grouping/digits.hpp"
#include "grouping/detail/utf8.hpp"

// The digit writers are small and called with constant styles: inlined
// whole, the style's checks fold away.
#if defined(__GNUC__)
#define GROUPING_ALWAYS_INLINE inline __attribute__((always_inline))
#define GROUPING_NOINLINE inline __attribute__((noinline))
// After a lambda's parameters: in a large caller g++ otherwise calls the
// lambdas of the writers' unrolled steps out of line, one call a group.
#define GROUPING_INLINE_LAMBDA __attribute__((always_inline))
#else
#define GROUPING_ALWAYS_INLINE inline
#define GROUPING_NOINLINE inline
#define GROUPING_INLINE_LAMBDA
#endif

namespace grouping {

class Style;

namespace detail {
constexpr Style WithAsciiDigits(const Style& style) noexcept;
}  // namespace detail

// Where separators go in the integer digits.
enum class Pattern {
  kThousands,  // 1,234,567: every three digits from the right
  kIndian,     // 12,34,567: the last three, then every two
  kNone,       // 1234567
  kOther,      // any other Grouping; a Style is made with it from a Grouping
};

// Where separators go, as POSIX describes it (localeconv()->grouping): the
// sizes of the digit groups from the right, the last one repeating. {3} is
// 1,234,567, {3, 2} is 12,34,567, {4} is 1,2345,6789, {2, 2, 2, 3} is
// 1 234 567 89 01 23. A size of -1 or CHAR_MAX ends grouping there: the digits
// past the sizes before it form one group ({3, -1} is 1234567,890). A size of
// 0 repeats the one before it and ends the list, as the string's NUL does.
// Nothing is grouped with no sizes, or when the first is 0, -1 or CHAR_MAX.
// Sizes are 1 to CHAR_MAX - 1, at most kMaxSizes of them before the end;
// anything else throws std::invalid_argument, and does not compile in a
// constant expression.
class Grouping {
 public:
  static constexpr int kMaxSizes = 8;

  // No grouping.
  constexpr Grouping() noexcept = default;

  constexpr Grouping(std::initializer_list<int> sizes) {
    bool repeats = true;
    for (const int size : sizes) {
      if (size == 0) break;
      if (size == -1 || size == CHAR_MAX) {
        repeats = false;
        break;
      }
      if (size < 1 || size > CHAR_MAX) {
        throw std::invalid_argument(
            "grouping::Grouping: a size must be 1 to CHAR_MAX - 1, or 0, -1 "
            "or CHAR_MAX to end the sizes");
      }
      if (count_ == kMaxSizes) {
        throw std::invalid_argument(
            "grouping::Grouping: at most kMaxSizes sizes");
      }
      sizes_[count_++] = static_cast<unsigned char>(size);
    }
    // {3, 3} is {3}: one grouping, one value.
    while (repeats && count_ >= 2 && sizes_[count_ - 1] == sizes_[count_ - 2]) {
      sizes_[--count_] = 0;
    }
    if (count_ > 0) tail_ = repeats ? sizes_[count_ - 1] : INT_MAX;
  }

  // Whether any digit is grouped.
  constexpr bool groups() const noexcept { return count_ > 0; }

  // The size of the `index`-th group from the right, the rightmost being 0:
  // INT_MAX past the end of a grouping that ends, 0 when nothing is grouped.
  constexpr int GroupSize(int index) const noexcept {
    // The modulo, a mask, only tells the compiler what count_ <= kMaxSizes
    // already does.
    return static_cast<unsigned>(index) < count_
               ? sizes_[static_cast<unsigned>(index) % kMaxSizes]
               : tail_;
  }

  // How many separators `digits` digits get.
  constexpr int SeparatorCount(int digits) const noexcept {
    int separators = 0;
    for (unsigned i = 0; i < count_; ++i) {
      if (digits <= sizes_[i]) return separators;
      digits -= sizes_[i];
      ++separators;
    }
    if (tail_ == 0 || tail_ == INT_MAX) return separators;
    return separators + (digits - 1) / tail_;
  }

  friend constexpr bool operator==(const Grouping& a,
                                   const Grouping& b) noexcept {
    if (a.count_ != b.count_ || a.tail_ != b.tail_) return false;
    for (unsigned i = 0; i < a.count_; ++i) {
      if (a.sizes_[i] != b.sizes_[i]) return false;
    }
    return true;
  }
  friend constexpr bool operator!=(const Grouping& a,
                                   const Grouping& b) noexcept {
    return !(a == b);
  }

 private:
  unsigned char sizes_[kMaxSizes] = {};
  unsigned count_ = 0;
  // The size of every group past sizes_: the last one again, INT_MAX when
  // grouping ends, 0 when there is none.
  int tail_ = 0;
};

class Style {
 public:
  // The UTF-8 bytes of a minus sign, at the most.
  static constexpr std::size_t kMaxMinusSize = 12;

  // `separator` and `point` are each exactly one character: one Unicode
  // scalar value in well-formed UTF-8, not a control character, nor one that
  // a reader would misread (a digit of any script, '+', '-', a dash or a
  // look-alike of a sign, an invisible, combining or right-to-left
  // character: refused_characters.hpp), and they differ. With
  // `min_grouping_digits` of 2 or 3 no separator is written unless at least
  // that many digits stand in front of the rightmost one: 1234 stays 1234
  // with 2, and 12345 is 12,345. `digits` are the ten digits written and
  // read, and `minus` what stands in front of a negative number: a short
  // text of a sign and, as CLDR writes them, the marks U+200E, U+200F and
  // U+061C that keep it in place in right-to-left text ("\u061c-" in
  // ar-EG), allowed there only; no digit, no separator or point, nothing else
  // that is refused in them. Throws std::invalid_argument otherwise; in a
  // constant expression an invalid style does not compile.
  constexpr Style(std::string_view separator, std::string_view point,
                  Pattern pattern = Pattern::kThousands,
                  int min_grouping_digits = 1, Digits digits = Digits(),
                  std::string_view minus = "-")
      : separator_size_(CheckedCharacterSize(separator, "separator")),
        point_size_(CheckedCharacterSize(point, "point")),
        pattern_(CheckedPattern(pattern)),
        min_grouping_digits_(CheckedMinGroupingDigits(min_grouping_digits)),
        grouping_(GroupingOf(pattern)),
        digits_(digits) {
    CopyCharacters(separator, point);
    CopyMinus(minus);
  }

  // The same with any grouping. A grouping of {3} makes Pattern::kThousands,
  // {3, 2} Pattern::kIndian, none Pattern::kNone, any other Pattern::kOther.
  constexpr Style(std::string_view separator, std::string_view point,
                  Grouping grouping, int min_grouping_digits = 1,
                  Digits digits = Digits(), std::string_view minus = "-")
      : separator_size_(CheckedCharacterSize(separator, "separator")),
        point_size_(CheckedCharacterSize(point, "point")),
        pattern_(PatternOf(grouping)),
        min_grouping_digits_(CheckedMinGroupingDigits(min_grouping_digits)),
        grouping_(grouping),
        digits_(digits) {
    CopyCharacters(separator, point);
    CopyMinus(minus);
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
  // Whether any digit is grouped. Where none is, the separator is never
  // written, and a reader takes none: a style must hold one, but it is not
  // the convention's (StyleFor("bg_BG") groups nothing).
  constexpr bool groups() const noexcept { return pattern_ != Pattern::kNone; }
  constexpr Grouping grouping() const noexcept { return grouping_; }
  constexpr int min_grouping_digits() const noexcept {
    return min_grouping_digits_;
  }
  constexpr const Digits& digits() const noexcept { return digits_; }
  constexpr std::string_view minus() const noexcept {
    return {minus_, minus_size_};
  }
  // Whether the digits are ASCII's and the minus is '-', as in every named
  // style: what the writers write directly.
  constexpr bool ascii_digits_and_minus() const noexcept {
    return ascii_digits_and_minus_;
  }

  // The size of the `index`-th group of integer digits counted from the
  // right, the rightmost being 0; meaningful where SeparatorCount is not 0.
  // The leftmost group has 1 to that many digits; INT_MAX past the end of a
  // grouping that ends.
  constexpr int GroupSize(int index) const noexcept {
    if (pattern_ == Pattern::kOther) return grouping_.GroupSize(index);
    return pattern_ == Pattern::kIndian && index > 0 ? 2 : 3;
  }

  // How many separators `digits` integer digits get. Inlined whole into the
  // writers, which call it first; other groupings count out of line.
  GROUPING_ALWAYS_INLINE constexpr int SeparatorCount(
      int digits) const noexcept {
    if (pattern_ == Pattern::kOther) return OtherSeparatorCount(digits);
    if (pattern_ == Pattern::kNone || digits - 3 < min_grouping_digits_) {
      return 0;
    }
    return pattern_ == Pattern::kThousands ? (digits - 1) / 3
                                           : 1 + (digits - 4) / 2;
  }

  // Out of line, so that the three patterns' count stays as small as it was.
  GROUPING_NOINLINE constexpr int OtherSeparatorCount(
      int digits) const noexcept {
    return digits - grouping_.GroupSize(0) < min_grouping_digits_
               ? 0
               : grouping_.SeparatorCount(digits);
  }

  // Same characters, same grouping, same minimum, same digits and minus.
  friend constexpr bool operator==(const Style& a, const Style& b) noexcept {
    return a.separator() == b.separator() && a.point() == b.point() &&
           a.grouping_ == b.grouping_ &&
           a.min_grouping_digits_ == b.min_grouping_digits_ &&
           a.digits_ == b.digits_ && a.minus() == b.minus();
  }
  friend constexpr bool operator!=(const Style& a, const Style& b) noexcept {
    return !(a == b);
  }

 private:
  friend constexpr Style detail::WithAsciiDigits(const Style& style) noexcept;

  // The byte length of the one UTF-8 character that `text` must be.
  static constexpr std::size_t CheckedCharacterSize(std::string_view text,
                                                    const char* what) {
    if (text.empty()) Invalid(what, "is empty");
    char32_t code = 0;
    const std::size_t size = detail::Utf8CharacterAt(text, 0, code);
    if (size == 0) Invalid(what, "is not well-formed UTF-8");
    if (text.size() != size) Invalid(what, "must be exactly one character");
    if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
      Invalid(what, "must not be a control character");
    }
    if ((code >= '0' && code <= '9') || code == '+' || code == '-') {
      Invalid(what, "must not be a digit, '+' or '-'");
    }
    switch (detail::RefusedReasonOf(code)) {
      case detail::RefusedReason::kNone:
        break;
      case detail::RefusedReason::kDigit:
        ReadsAsADigit(what);
      case detail::RefusedReason::kSign:
        ReadsAsASign(what);
      case detail::RefusedReason::kHidesJoinsOrReorders:
        HidesOrReordersDigits(what);
    }
    return size;
  }

  static constexpr Pattern CheckedPattern(Pattern pattern) {
    if (pattern == Pattern::kOther) {
      throw std::invalid_argument(
          "grouping::Style: Pattern::kOther comes from a Grouping; pass the "
          "Grouping");
    }
    if (pattern != Pattern::kThousands && pattern != Pattern::kIndian &&
        pattern != Pattern::kNone) {
      throw std::invalid_argument("grouping::Style: unknown pattern");
    }
    return pattern;
  }

  static constexpr Grouping GroupingOf(Pattern pattern) {
    if (pattern == Pattern::kThousands) return Grouping{3};
    if (pattern == Pattern::kIndian) return Grouping{3, 2};
    return Grouping{};
  }

  static constexpr Pattern PatternOf(const Grouping& grouping) noexcept {
    if (grouping == Grouping{}) return Pattern::kNone;
    if (grouping == Grouping{3}) return Pattern::kThousands;
    if (grouping == Grouping{3, 2}) return Pattern::kIndian;
    return Pattern::kOther;
  }

  constexpr void CopyCharacters(std::string_view separator,
                                std::string_view point) {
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

  // The marks that CLDR puts around a minus sign.
  static constexpr bool IsDirectionMark(char32_t code) noexcept {
    return code == 0x200e || code == 0x200f || code == 0x061c;
  }

  constexpr void CopyMinus(std::string_view minus) {
    for (int digit = 0; digit < 10; ++digit) {
      if (digits_.Utf8(digit) == separator()) IsADigit("separator");
      if (digits_.Utf8(digit) == point()) IsADigit("point");
    }
    if (minus.empty()) InvalidMinus("is empty");
    if (minus.size() > kMaxMinusSize) {
      InvalidMinus("must be at most kMaxMinusSize bytes");
    }
    bool has_sign = false;
    for (std::size_t at = 0; at < minus.size();) {
      char32_t code = 0;
      const std::size_t size = detail::Utf8CharacterAt(minus, at, code);
      if (size == 0) InvalidMinus("is not well-formed UTF-8");
      const std::string_view character = minus.substr(at, size);
      at += size;
      if (IsDirectionMark(code)) continue;
      has_sign = true;
      if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
        InvalidMinus("must not hold a control character");
      }
      if (character == separator() || character == point()) {
        MinusHoldsSeparatorOrPoint();
      }
      for (int digit = 0; digit < 10; ++digit) {
        if (digits_[digit] == code) MinusHoldsADigit();
      }
      switch (code < 0x80 ? detail::RefusedReason::kNone
                          : detail::RefusedReasonOf(code)) {
        case detail::RefusedReason::kNone:
        case detail::RefusedReason::kSign:
          break;
        case detail::RefusedReason::kDigit:
          MinusHoldsADigit();
        case detail::RefusedReason::kHidesJoinsOrReorders:
          MinusHidesOrReorders();
      }
      if (code >= '0' && code <= '9') MinusHoldsADigit();
    }
    if (!has_sign) InvalidMinus("must hold a sign, not only marks");
    for (std::size_t i = 0; i < minus.size(); ++i) minus_[i] = minus[i];
    minus_size_ = static_cast<unsigned char>(minus.size());
    ascii_digits_and_minus_ = digits_.ascii() && minus == "-";
  }

  static constexpr int CheckedMinGroupingDigits(int digits) {
    if (digits < 1 || digits > 3) {
      throw std::invalid_argument(
          "grouping::Style: min_grouping_digits must be 1, 2 or 3");
    }
    return digits;
  }

  // Each its own function, so that a compiler names the rule where a
  // constant expression breaks it.
  [[noreturn]] static void HidesOrReordersDigits(const char* what) {
    Invalid(what,
            "must not hide, join or reorder digits: no format, combining, "
            "line or paragraph separator character (Unicode categories Cf, "
            "Mn, Mc, Me, Zl, Zp), no default-ignorable, right-to-left "
            "(Bidi_Class R, AL) or grapheme-joining character "
            "(Grapheme_Cluster_Break Extend, SpacingMark, Prepend)");
  }
  [[noreturn]] static void ReadsAsADigit(const char* what) {
    Invalid(what, "must not be a decimal digit of any script (Unicode Nd)");
  }
  [[noreturn]] static void ReadsAsASign(const char* what) {
    Invalid(what,
            "must not be a dash or look like '+' or '-' (Unicode Dash, a "
            "form of +, - or U+2212 minus sign, or a plus or minus sign)");
  }

  [[noreturn]] static void MinusHidesOrReorders() {
    InvalidMinus(
        "must not hide, join or reorder digits: of the invisible and "
        "right-to-left characters it takes only the marks U+200E, U+200F and "
        "U+061C (no bidi override or isolate, no Cf, Mn, Mc, Me, Zl, Zp, "
        "default-ignorable or Bidi_Class R, AL character)");
  }
  [[noreturn]] static void IsADigit(const char* what) {
    Invalid(what, "must not be one of the style's digits");
  }
  [[noreturn]] static void MinusHoldsADigit() {
    InvalidMinus("must not hold a digit of any script");
  }
  [[noreturn]] static void MinusHoldsSeparatorOrPoint() {
    InvalidMinus("must not hold the separator or the point");
  }
  [[noreturn]] static void InvalidMinus(const char* rule) {
    Invalid("minus", rule);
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
  Grouping grouping_;
  Digits digits_;
  char minus_[kMaxMinusSize] = {'-'};
  unsigned char minus_size_ = 1;
  bool ascii_digits_and_minus_ = true;
};

namespace detail {

// `style` with ASCII digits and '-': the text that the writers make, which
// the style's own digits and minus then replace.
constexpr Style WithAsciiDigits(const Style& style) noexcept {
  Style ascii = style;
  ascii.digits_ = Digits();
  ascii.minus_[0] = '-';
  ascii.minus_size_ = 1;
  ascii.ascii_digits_and_minus_ = true;
  return ascii;
}

}  // namespace detail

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
