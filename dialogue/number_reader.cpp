#include "dialogue/number_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace dialogue {

int LookaheadInput::Peek(std::size_t ahead) {
  if (ahead >= kMaxLookahead) return kEnd;  // beyond what it can hold
  while (count_ <= ahead && !ended_) {
    const int c = source_.sbumpc();
    if (c == std::streambuf::traits_type::eof()) {
      ended_ = true;
      break;
    }
    pending_[(first_ + count_) % kMaxLookahead] = static_cast<unsigned char>(c);
    ++count_;
  }
  return ahead < count_ ? pending_[(first_ + ahead) % kMaxLookahead] : kEnd;
}

void LookaheadInput::Skip(std::size_t count) {
  count = std::min(count, count_);
  first_ = (first_ + count) % kMaxLookahead;
  count_ -= count;
}

int LookaheadInput::Take() {
  const int c = Peek();
  Skip(c == kEnd ? 0 : 1);
  return c;
}

namespace {

// Kept significant digits: enough to round any decimal text correctly, since
// a double's exact value never needs more than 767.
constexpr std::size_t kMaxDecimalDigits = 800;
// 20 hexadecimal digits are 80 bits, more than a double's 53 and a guard.
constexpr std::size_t kMaxHexDigits = 20;
// Past these a double is 0 or infinite whatever its kept digits.
constexpr std::int64_t kExponentLimit = 100000;
// Where the scale of the digits and the exponent each saturate: far beyond
// what any entry can hold, so that their sum is exact whenever it matters, and
// their sum still fits std::int64_t.
constexpr std::int64_t kScaleLimit = 1000000000000000000;
// n-char-sequence of "nan(...)" that is looked ahead for its ")".
constexpr std::size_t kMaxNanPayload = 64;

bool IsSpace(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');  // \t \n \v \f \r
}
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(int c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int LowerCase(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

void SkipWhiteSpace(LookaheadInput& in) {
  while (IsSpace(in.Peek())) in.Skip();
}

// Where a sign may stand: 1 past it when there is one, else 0.
std::size_t SignLength(LookaheadInput& in) {
  const int c = in.Peek();
  return c == '+' || c == '-' ? 1 : 0;
}

bool MatchesWord(LookaheadInput& in, std::size_t at, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (LowerCase(in.Peek(at + i)) != word[i]) return false;
  }
  return true;
}

std::int64_t ClampExponent(std::int64_t exponent) {
  return std::clamp(exponent, -kExponentLimit, kExponentLimit);
}

std::int64_t ClampScale(std::int64_t scale) {
  return std::clamp(scale, -kScaleLimit, kScaleLimit);
}

// Decimal digits, taken while they last; saturates at `limit` + 1.
std::uint64_t TakeDigits(LookaheadInput& in, std::uint64_t limit) {
  std::uint64_t value = 0;
  while (IsDigit(in.Peek())) {
    value = std::min(value * 10 + static_cast<std::uint64_t>(in.Take() - '0'),
                     limit + 1);
  }
  return value;
}

// [sign] digits, the magnitude saturated at `limit` + 1.
bool ReadInteger(LookaheadInput& in, std::uint64_t limit, bool& negative,
                 std::uint64_t& magnitude) {
  SkipWhiteSpace(in);
  const std::size_t sign = SignLength(in);
  if (!IsDigit(in.Peek(sign))) return false;
  negative = in.Peek() == '-';
  in.Skip(sign);
  magnitude = TakeDigits(in, limit);
  return true;
}

// "e-12" or "p+3" after the digits: taken only when digits follow.
std::int64_t TakeExponent(LookaheadInput& in, int marker) {
  if (LowerCase(in.Peek()) != marker) return 0;
  const int sign = in.Peek(1);
  const std::size_t digits_at = sign == '+' || sign == '-' ? 2 : 1;
  if (!IsDigit(in.Peek(digits_at))) return 0;
  in.Skip(digits_at);
  const auto magnitude = static_cast<std::int64_t>(
      TakeDigits(in, static_cast<std::uint64_t>(kScaleLimit)));
  return sign == '-' ? -magnitude : magnitude;
}

// The significant digits of a long mantissa, without holding it whole:
// the first `capacity` digits, whether any dropped digit was not zero, and
// the power of ten (of two for hexadecimal digits) that scales the kept digits
// to the value.
class Mantissa {
 public:
  Mantissa(std::size_t capacity, int digit_weight)
      : capacity_(capacity), digit_weight_(digit_weight) {}

  void Add(char digit, bool after_point) {
    if (digits_.empty() && digit == '0') {
      if (after_point) Shift(-digit_weight_);
    } else if (digits_.size() < capacity_) {
      digits_.push_back(digit);
      if (after_point) Shift(-digit_weight_);
    } else {
      if (digit != '0') dropped_nonzero_ = true;
      if (!after_point) Shift(digit_weight_);
    }
  }

  bool IsZero() const { return digits_.empty(); }

  // Text for strtod: the kept digits, a trailing 1 that stands for the
  // dropped ones so that rounding goes the same way, then the exponent. It
  // has no decimal point, so no locale can change how strtod reads it.
  std::string Text(const char* prefix, char marker,
                   std::int64_t exponent) const {
    std::string text = prefix + digits_;
    std::int64_t scale = scale_ + exponent;
    if (dropped_nonzero_) {
      text.push_back('1');
      scale -= digit_weight_;
    }
    text.push_back(marker);
    text += std::to_string(ClampExponent(scale));
    return text;
  }

 private:
  void Shift(int amount) { scale_ = ClampScale(scale_ + amount); }

  std::size_t capacity_;
  int digit_weight_;  // 1 for decimal digits, 4 (bits) for hexadecimal ones
  std::string digits_;
  bool dropped_nonzero_ = false;
  std::int64_t scale_ = 0;
};

// How one base writes a floating value: "12.5e3" or "0x1.8p4".
struct Notation {
  const char* prefix;  // what strtod needs in front of the digits
  bool (*is_digit)(int c);
  std::size_t kept_digits;
  int digit_weight;
  int exponent_marker;
};

constexpr Notation kDecimal = {"", IsDigit, kMaxDecimalDigits, 1, 'e'};
constexpr Notation kHexadecimal = {"0x", IsHexDigit, kMaxHexDigits, 4, 'p'};

// The digits, an optional point and more digits, then an optional exponent.
double ReadMagnitude(LookaheadInput& in, const Notation& notation) {
  Mantissa mantissa(notation.kept_digits, notation.digit_weight);
  while (notation.is_digit(in.Peek())) {
    mantissa.Add(static_cast<char>(in.Take()), false);
  }
  if (in.Peek() == '.') {
    in.Skip();
    while (notation.is_digit(in.Peek())) {
      mantissa.Add(static_cast<char>(in.Take()), true);
    }
  }
  const std::int64_t exponent = TakeExponent(in, notation.exponent_marker);
  if (mantissa.IsZero()) return 0.0;
  const std::string text = mantissa.Text(
      notation.prefix, static_cast<char>(notation.exponent_marker), exponent);
  return std::strtod(text.c_str(), nullptr);
}

// Length of "nan" or "nan(chars)" at `at`.
std::size_t NanLength(LookaheadInput& in, std::size_t at) {
  if (in.Peek(at + 3) != '(') return 3;
  for (std::size_t i = at + 4; i <= at + 4 + kMaxNanPayload; ++i) {
    const int c = in.Peek(i);
    if (c == ')') return i + 1 - at;
    if (!(IsDigit(c) || (LowerCase(c) >= 'a' && LowerCase(c) <= 'z') ||
          c == '_')) {
      break;
    }
  }
  return 3;
}

}  // namespace

bool ReadUnsigned32(LookaheadInput& in, std::uint32_t& value) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  bool negative = false;
  std::uint64_t magnitude = 0;
  if (!ReadInteger(in, kMax, negative, magnitude)) return false;
  if (magnitude > kMax) {
    value = static_cast<std::uint32_t>(kMax);
  } else {
    value = static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
  }
  return true;
}

bool ReadSigned16(LookaheadInput& in, std::int16_t& value) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int16_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int16_t>::max();
  bool negative = false;
  std::uint64_t magnitude = 0;
  if (!ReadInteger(in, -kMin, negative, magnitude)) return false;
  const std::int64_t signed_value = negative
                                        ? -static_cast<std::int64_t>(magnitude)
                                        : static_cast<std::int64_t>(magnitude);
  value = static_cast<std::int16_t>(std::clamp(signed_value, kMin, kMax));
  return true;
}

bool ReadDouble(LookaheadInput& in, double& value) {
  SkipWhiteSpace(in);
  const std::size_t at = SignLength(in);
  const bool negative = at == 1 && in.Peek() == '-';
  double magnitude = 0.0;
  if (MatchesWord(in, at, "inf")) {
    in.Skip(at + (MatchesWord(in, at + 3, "inity") ? 8 : 3));
    magnitude = std::numeric_limits<double>::infinity();
  } else if (MatchesWord(in, at, "nan")) {
    in.Skip(at + NanLength(in, at));
    magnitude = std::numeric_limits<double>::quiet_NaN();
  } else if (in.Peek(at) == '0' && LowerCase(in.Peek(at + 1)) == 'x' &&
             (IsHexDigit(in.Peek(at + 2)) ||
              (in.Peek(at + 2) == '.' && IsHexDigit(in.Peek(at + 3))))) {
    in.Skip(at + 2);
    magnitude = ReadMagnitude(in, kHexadecimal);
  } else if (IsDigit(in.Peek(at)) ||
             (in.Peek(at) == '.' && IsDigit(in.Peek(at + 1)))) {
    in.Skip(at);
    magnitude = ReadMagnitude(in, kDecimal);
  } else {
    return false;
  }
  value = std::copysign(magnitude, negative ? -1.0 : 1.0);
  return true;
}

}  // namespace dialogue
