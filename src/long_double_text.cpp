// Exact conversions between binary floating point and decimal text, in
// integer arithmetic on naturals of 32-bit limbs (no __int128, no builtin):
// portable, independent of the C library, its locale and the rounding mode.
// The value's bits come from frexp, ldexp and fmod, which are exact, so the
// code knows no format's layout, only its precision and exponent range.
//
// - The shortest digits: Burger and Dybvig's free-format algorithm (Steele
//   and White's with exact bounds), ties to even.
// - A count of decimals: the significand times 5^decimals, shifted and
//   rounded to nearest, ties to even.
// - Reading: at most the digits a halfway point can have (11,564 for
//   binary128), a nonzero digit standing for any nonzero digits dropped, so
//   the rounding cannot change; then the integer times 10^e, or its quotient
//   by 5^-e scaled to p + 3 or p + 4 bits, with a sticky bit for the
//   remainder, rounded to nearest, ties to even, at the subnormals' place
//   where the value is below the normal range.
#include "grouping/detail/long_double_text.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "grouping/detail/decimal_text.hpp"
#include "grouping/shortest.hpp"

namespace grouping::detail {
namespace {

// A natural number of up to kLimbs limbs, the least significant first. An
// operation that would need more sets overflowed(), which the bounds below
// keep from happening; the callers check it all the same.
template <std::size_t kLimbs>
class Natural {
 public:
  Natural() noexcept = default;
  explicit Natural(std::uint64_t value) noexcept {
    for (; value != 0; value >>= 32) Push(static_cast<std::uint32_t>(value));
  }
  Natural(const Natural& other) noexcept { *this = other; }
  Natural& operator=(const Natural& other) noexcept {
    size_ = other.size_;
    overflowed_ = other.overflowed_;
    std::copy(other.limbs_, other.limbs_ + size_, limbs_);
    return *this;
  }
  template <std::size_t kOther>
  void Assign(const Natural<kOther>& other) noexcept {
    size_ = 0;
    overflowed_ = other.overflowed();
    for (std::size_t i = 0; i < other.size(); ++i) Push(other.limb(i));
  }

  std::size_t size() const noexcept { return size_; }
  std::uint32_t limb(std::size_t i) const noexcept { return limbs_[i]; }
  bool overflowed() const noexcept { return overflowed_; }
  bool IsZero() const noexcept { return size_ == 0; }

  std::size_t BitLength() const noexcept {
    if (size_ == 0) return 0;
    return size_ * 32 - static_cast<std::size_t>(
                            std::countl_zero(limbs_[size_ - 1]));
  }
  bool Bit(std::size_t i) const noexcept {
    return i / 32 < size_ && (limbs_[i / 32] >> (i % 32) & 1) != 0;
  }
  // Whether any of the bits below bit `count` is 1.
  bool AnyBitBelow(std::size_t count) const noexcept {
    const std::size_t whole = std::min(count / 32, size_);
    for (std::size_t i = 0; i < whole; ++i) {
      if (limbs_[i] != 0) return true;
    }
    if (whole == size_ || count % 32 == 0) return false;
    return (limbs_[whole] & ((std::uint32_t{1} << (count % 32)) - 1)) != 0;
  }

  // *this * factor + addend.
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) noexcept {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) Push(static_cast<std::uint32_t>(carry));
  }
  void MultiplyByPowerOfFive(std::uint64_t exponent) noexcept {
    constexpr std::uint32_t kPowers[14] = {
        1,       5,        25,        125,        625,
        3125,    15625,    78125,     390625,     1953125,
        9765625, 48828125, 244140625, 1220703125};
    for (; exponent >= 13 && !overflowed_; exponent -= 13) {
      MultiplyAdd(kPowers[13], 0);
    }
    if (exponent != 0) MultiplyAdd(kPowers[exponent], 0);
  }
  void MultiplyByPowerOfTen(std::uint64_t exponent) noexcept {
    MultiplyByPowerOfFive(exponent);
    ShiftLeft(exponent);
  }

  // *this * other, for a short *this (a significand) and any other.
  template <std::size_t kOther>
  void Multiply(const Natural<kOther>& other) noexcept {
    if (size_ == 0 || other.size() == 0) {
      size_ = 0;
      return;
    }
    const std::size_t size = size_ + other.size();
    if (size > kLimbs) {
      overflowed_ = true;
      return;
    }
    std::uint32_t factor[kLimbs];
    const std::size_t count = size_;
    std::copy(limbs_, limbs_ + count, factor);
    std::fill(limbs_, limbs_ + size, 0u);
    for (std::size_t i = 0; i < count; ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < other.size(); ++j) {
        const std::uint64_t product =
            std::uint64_t{factor[i]} * other.limb(j) + limbs_[i + j] + carry;
        limbs_[i + j] = static_cast<std::uint32_t>(product);
        carry = product >> 32;
      }
      limbs_[i + other.size()] = static_cast<std::uint32_t>(carry);
    }
    size_ = size;
    Trim();
  }

  void ShiftLeft(std::uint64_t bits) noexcept {
    if (size_ == 0 || bits == 0) return;
    const std::uint64_t limbs = bits / 32;
    const unsigned shift = static_cast<unsigned>(bits % 32);
    const std::uint64_t grown = size_ + limbs + (shift != 0 ? 1 : 0);
    if (grown > kLimbs) {
      overflowed_ = true;
      return;
    }
    const auto whole = static_cast<std::size_t>(limbs);
    if (shift == 0) {
      std::copy_backward(limbs_, limbs_ + size_, limbs_ + size_ + whole);
    } else {
      limbs_[size_ + whole] = limbs_[size_ - 1] >> (32 - shift);
      for (std::size_t i = size_ - 1; i > 0; --i) {
        limbs_[i + whole] = limbs_[i] << shift | limbs_[i - 1] >> (32 - shift);
      }
      limbs_[whole] = limbs_[0] << shift;
    }
    std::fill(limbs_, limbs_ + whole, 0u);
    size_ = static_cast<std::size_t>(grown);
    Trim();
  }
  void ShiftRight(std::uint64_t bits) noexcept {
    if (bits / 32 >= size_) {
      size_ = 0;
      return;
    }
    const auto whole = static_cast<std::size_t>(bits / 32);
    const unsigned shift = static_cast<unsigned>(bits % 32);
    const std::size_t kept = size_ - whole;
    for (std::size_t i = 0; i < kept; ++i) {
      std::uint32_t limb = limbs_[i + whole] >> shift;
      if (shift != 0 && i + whole + 1 < size_) {
        limb |= limbs_[i + whole + 1] << (32 - shift);
      }
      limbs_[i] = limb;
    }
    size_ = kept;
    Trim();
  }

  void Add(const Natural& other) noexcept {
    std::uint64_t carry = 0;
    const std::size_t longest = std::max(size_, other.size_);
    for (std::size_t i = 0; i < longest; ++i) {
      const std::uint64_t sum = carry + (i < size_ ? limbs_[i] : 0u) +
                                (i < other.size_ ? other.limbs_[i] : 0u);
      if (i < size_) {
        limbs_[i] = static_cast<std::uint32_t>(sum);
      } else {
        Push(static_cast<std::uint32_t>(sum));
      }
      carry = sum >> 32;
    }
    if (carry != 0) Push(static_cast<std::uint32_t>(carry));
  }
  void AddOne() noexcept {
    for (std::size_t i = 0; i < size_; ++i) {
      if (++limbs_[i] != 0) return;
    }
    Push(1);
  }
  // *this - other, where *this >= other.
  void Subtract(const Natural& other) noexcept {
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t subtrahend =
          std::uint64_t{i < other.size_ ? other.limbs_[i] : 0u} + borrow;
      borrow = limbs_[i] < subtrahend ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(limbs_[i] - subtrahend);
    }
    Trim();
  }
  // *this / divisor; returns the remainder.
  std::uint32_t DivideSmall(std::uint32_t divisor) noexcept {
    std::uint64_t remainder = 0;
    for (std::size_t i = size_; i-- > 0;) {
      const std::uint64_t dividend = remainder << 32 | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(dividend / divisor);
      remainder = dividend % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

  // floor(*this / divisor), where that is below 2^32, and *this the
  // remainder: estimated from the top bits (short by at most a few), then
  // corrected.
  std::uint32_t DivideSmallQuotient(const Natural& divisor) noexcept {
    const std::size_t bits = divisor.BitLength();
    const std::size_t shift = bits > 32 ? bits - 32 : 0;
    const std::uint64_t top = divisor.Bits64(shift);
    const std::uint64_t high = Bits64(shift);
    std::uint64_t quotient = shift == 0 ? high / top : high / (top + 1);
    if (quotient > 0xffffffffu) quotient = 0xffffffffu;
    // *this - quotient * divisor.
    std::uint64_t carry = 0;
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t product =
          (i < divisor.size_ ? quotient * divisor.limbs_[i] : 0) + carry;
      carry = product >> 32;
      const std::uint64_t subtrahend =
          std::uint64_t{static_cast<std::uint32_t>(product)} + borrow;
      borrow = limbs_[i] < subtrahend ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(limbs_[i] - subtrahend);
    }
    Trim();
    while (Compare(*this, divisor) >= 0) {
      Subtract(divisor);
      ++quotient;
    }
    return static_cast<std::uint32_t>(quotient);
  }
  // The 64 bits from bit `first` up.
  std::uint64_t Bits64(std::size_t first) const noexcept {
    std::uint64_t bits = 0;
    const std::size_t limb = first / 32;
    const unsigned offset = static_cast<unsigned>(first % 32);
    for (std::size_t i = 0; i < 3; ++i) {
      if (limb + i >= size_) break;
      const std::uint64_t value = limbs_[limb + i];
      const int at = static_cast<int>(32 * i) - static_cast<int>(offset);
      bits |= at >= 0 ? (at < 64 ? value << at : 0) : value >> -at;
    }
    return bits;
  }

  friend int Compare(const Natural& a, const Natural& b) noexcept {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (std::size_t i = a.size_; i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void Push(std::uint32_t limb) noexcept {
    if (size_ == kLimbs) {
      overflowed_ = true;
      return;
    }
    limbs_[size_++] = limb;
  }
  void Trim() noexcept {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::uint32_t limbs_[kLimbs];
  std::size_t size_ = 0;
  bool overflowed_ = false;
};

constexpr std::uint64_t CeilTimes(std::uint64_t n, std::uint64_t numerator,
                                  std::uint64_t denominator) noexcept {
  return (n * numerator + denominator - 1) / denominator;
}
constexpr std::uint64_t Log2Of5Times(std::uint64_t n) noexcept {
  return CeilTimes(n, 23219281, 10000000) + 1;
}
constexpr std::uint64_t Log2Of10Times(std::uint64_t n) noexcept {
  return CeilTimes(n, 33219281, 10000000) + 1;
}
constexpr std::size_t LimbsFor(std::uint64_t bits) noexcept {
  return static_cast<std::size_t>(bits / 32 + 2);
}

// The format's constants, and the sizes of the naturals each conversion
// needs.
template <class Float>
struct Format {
  using Limits = std::numeric_limits<Float>;
  static_assert(Limits::radix == 2 && Limits::is_iec559,
                "an IEEE binary format (x87's 80 bits among them)");
  // Significant bits.
  static constexpr int kPrecision = Limits::digits;
  // The weight of the smallest subnormal's bit: every finite value is a
  // multiple of 2^kLeastExponent.
  static constexpr int kLeastExponent = Limits::min_exponent - Limits::digits;
  // Every finite value is below 2^kMaxExponent.
  static constexpr int kMaxExponent = Limits::max_exponent;

  // The most significant digits a halfway point between two values has:
  // odd * 2^-j, j <= p + 1 - min_exponent, has those of odd * 5^j.
  static constexpr std::uint64_t kHalfwayExponent =
      static_cast<std::uint64_t>(kPrecision + 1 - Limits::min_exponent);
  static constexpr std::uint64_t kKeptDigits =
      (static_cast<std::uint64_t>(kPrecision + 1) * 30103 +
       kHalfwayExponent * 69898) /
          100000 +
      2;
  // A text whose first digit stands for 10^e, e below this, is nonzero
  // below half the smallest subnormal, 2^(kLeastExponent - 1).
  static constexpr std::int64_t kMinDecimalExponent =
      -static_cast<std::int64_t>(
          static_cast<std::uint64_t>(1 - kLeastExponent) * 30103 / 100000) -
      2;
  // The largest power of five a reading divides by.
  static constexpr std::uint64_t kMaxReadPowerOfFive =
      kKeptDigits + static_cast<std::uint64_t>(-kMinDecimalExponent);

  static constexpr std::size_t kLimbs = LimbsFor(
      std::max({Log2Of5Times(kMaxReadPowerOfFive),
                Log2Of10Times(kKeptDigits + 1),
                Log2Of5Times(static_cast<std::uint64_t>(-kLeastExponent)) +
                    kPrecision,
                static_cast<std::uint64_t>(kMaxExponent)}) +
      static_cast<std::uint64_t>(kPrecision) + 64);
  // The shortest digits' bounds: the value and its neighbours' midpoints
  // over a power of two, or times a power of ten, and ten times that.
  static constexpr std::size_t kShortestLimbs = LimbsFor(
      static_cast<std::uint64_t>(
          std::max(kMaxExponent, 2 - kLeastExponent + kPrecision)) +
      256);
  static constexpr std::size_t kSignificandLimbs = LimbsFor(kPrecision + 8);
};

template <class Float>
using Big = Natural<Format<Float>::kLimbs>;

// A positive finite value as significand * 2^exponent: the significand below
// 2^p, the exponent at least kLeastExponent (a subnormal's significand has
// fewer bits).
template <class Float>
struct Binary {
  Natural<Format<Float>::kSignificandLimbs> significand;
  int exponent = 0;
};

template <class Float>
Binary<Float> Decompose(Float magnitude) noexcept {
  using F = Format<Float>;
  int exponent = 0;
  Float whole = std::ldexp(std::frexp(magnitude, &exponent), F::kPrecision);
  exponent -= F::kPrecision;
  const Float kLimb = Float(4294967296.0);
  Binary<Float> binary;
  for (int shift = 0; whole > 0; shift += 32) {
    const Float low = std::fmod(whole, kLimb);
    Natural<F::kSignificandLimbs> limb(static_cast<std::uint32_t>(low));
    limb.ShiftLeft(static_cast<std::uint64_t>(shift));
    binary.significand.Add(limb);
    whole = (whole - low) / kLimb;
  }
  if (exponent < F::kLeastExponent) {
    binary.significand.ShiftRight(
        static_cast<std::uint64_t>(F::kLeastExponent - exponent));
    exponent = F::kLeastExponent;
  }
  binary.exponent = exponent;
  return binary;
}

std::to_chars_result Copy(char* first, char* last,
                          std::string_view text) noexcept {
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, std::errc::value_too_large};
  }
  return {Append(first, text), std::errc{}};
}

template <class Float>
std::to_chars_result SpecialText(char* first, char* last,
                                 Float value) noexcept {
  const std::string_view word = std::isnan(value) ? "-nan" : "-inf";
  return Copy(first, last, std::signbit(value) ? word : word.substr(1));
}

// Writes a natural's decimal digits one at a time, most significant first.
template <std::size_t kLimbs>
class DecimalDigits {
 public:
  // Consumes `number`.
  explicit DecimalDigits(Natural<kLimbs>& number) noexcept {
    while (!number.IsZero() && chunks_ < kChunks) {
      chunk_[chunks_++] = number.DivideSmall(1000000000);
    }
    if (chunks_ == 0) return;
    std::uint32_t top = chunk_[chunks_ - 1];
    top_digits_ = 0;
    for (; top != 0; top /= 10) ++top_digits_;
    count_ = static_cast<std::size_t>(top_digits_) + (chunks_ - 1) * 9;
  }
  std::size_t count() const noexcept { return count_; }
  char* Write(char* out) const noexcept {
    if (chunks_ == 0) return out;
    out = WriteChunk(out, chunk_[chunks_ - 1], top_digits_);
    for (std::size_t i = chunks_ - 1; i-- > 0;) out = WriteChunk(out, chunk_[i], 9);
    return out;
  }

 private:
  static char* WriteChunk(char* out, std::uint32_t chunk, int digits) noexcept {
    for (int i = digits; i-- > 0;) {
      out[i] = static_cast<char>('0' + chunk % 10);
      chunk /= 10;
    }
    return out + digits;
  }

  static constexpr std::size_t kChunks = kLimbs * 32 / 29 + 2;
  std::uint32_t chunk_[kChunks];
  std::size_t chunks_ = 0;
  int top_digits_ = 0;
  std::size_t count_ = 0;
};

template <class Float>
std::to_chars_result FixedOfFinite(char* first, char* last, Float value,
                                   int decimals) noexcept {
  const bool negative = std::signbit(value);
  Big<Float> scaled;  // the value times 10^written, rounded
  int written = 0;    // decimals that can be nonzero
  if (value != 0) {
    const Binary<Float> binary = Decompose(std::fabs(value));
    scaled.Assign(binary.significand);
    if (binary.exponent >= 0) {
      scaled.ShiftLeft(static_cast<std::uint64_t>(binary.exponent));
    } else {
      written = std::min(decimals, -binary.exponent);
      scaled.MultiplyByPowerOfFive(static_cast<std::uint64_t>(written));
      const auto shift = static_cast<std::uint64_t>(-binary.exponent - written);
      if (shift > 0) {
        const bool half = scaled.Bit(shift - 1);
        const bool rest = scaled.AnyBitBelow(shift - 1);
        scaled.ShiftRight(shift);
        if (half && (rest || scaled.Bit(0))) scaled.AddOne();
      }
    }
    if (scaled.overflowed()) return {last, std::errc::value_too_large};
  }
  const auto fraction = static_cast<std::size_t>(written);
  const DecimalDigits<Format<Float>::kLimbs> digits(scaled);
  const std::size_t integer =
      digits.count() > fraction ? digits.count() - fraction : 1;
  const std::size_t length = (negative ? 1u : 0u) + integer +
                             (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0);
  if (static_cast<std::size_t>(last - first) < length) {
    return {last, std::errc::value_too_large};
  }
  char* out = first;
  if (negative) *out++ = '-';
  if (digits.count() > fraction) {
    // The digits, then the point moved in among them.
    char* const begin = out;
    out = digits.Write(out);
    if (decimals > 0) {
      std::memmove(begin + integer + 1, begin + integer, fraction);
      begin[integer] = '.';
      ++out;
    }
  } else {
    *out++ = '0';
    if (decimals > 0) {
      *out++ = '.';
      const std::size_t zeros = fraction - digits.count();
      std::memset(out, '0', zeros);
      out = digits.Write(out + zeros);
    }
  }
  const auto trailing = static_cast<std::size_t>(decimals - written);
  std::memset(out, '0', trailing);
  return {out + trailing, std::errc{}};
}

// A positive value's shortest digits: value ~ 0.digits * 10^point.
template <class Float>
struct Shortest {
  char digits[std::numeric_limits<Float>::max_digits10 + 2];
  int count = 0;
  int point = 0;
  bool overflowed = false;
};

template <class Float>
Shortest<Float> ShortestDigits(Float magnitude) noexcept {
  using F = Format<Float>;
  using Number = Natural<F::kShortestLimbs>;
  const Binary<Float> binary = Decompose(magnitude);
  const int exponent = binary.exponent;
  // Read back to nearest, ties to even: the bounds belong to an even value.
  const bool even = !binary.significand.Bit(0);
  // At a power of two, but for the least exponent's, the gap below is half
  // the gap above.
  const bool narrow_below =
      exponent > F::kLeastExponent &&
      binary.significand.BitLength() == static_cast<std::size_t>(F::kPrecision) &&
      !binary.significand.AnyBitBelow(F::kPrecision - 1);
  // value = r / s; the midpoints to its neighbours are (r + plus) / s and
  // (r - minus) / s.
  Number r;
  r.Assign(binary.significand);
  Number s(1);
  Number plus(1);
  Number minus(1);
  const unsigned scale = narrow_below ? 2 : 1;
  if (exponent >= 0) {
    r.ShiftLeft(static_cast<std::uint64_t>(exponent) + scale);
    s.ShiftLeft(scale);
    plus.ShiftLeft(static_cast<std::uint64_t>(exponent) + scale - 1);
    minus.ShiftLeft(static_cast<std::uint64_t>(exponent));
  } else {
    r.ShiftLeft(scale);
    s.ShiftLeft(static_cast<std::uint64_t>(-exponent) + scale);
    plus.ShiftLeft(scale - 1);
  }
  // 10^(point - 1) <= the upper midpoint < 10^point (<= where it belongs):
  // estimated from the value's binary exponent, at most one short, then
  // corrected.
  const int top = static_cast<int>(binary.significand.BitLength()) - 1 + exponent;
  int point = static_cast<int>(
      std::ceil(top * 0.30102999566398120 - 1e-9));
  if (point >= 0) {
    s.MultiplyByPowerOfTen(static_cast<std::uint64_t>(point));
  } else {
    // Times 5^-point, and s (a power of two, at least 2^-point: the value is
    // below 10^point) over 2^-point instead of the others times it.
    Number power(1);
    power.MultiplyByPowerOfFive(static_cast<std::uint64_t>(-point));
    r.Multiply(power);
    minus = power;
    plus = power;
    plus.ShiftLeft(scale - 1);
    s.ShiftRight(static_cast<std::uint64_t>(-point));
  }
  Number sum;
  const auto reaches_up = [&] {
    sum = r;
    sum.Add(plus);
    const int order = Compare(sum, s);
    return even ? order >= 0 : order > 0;
  };
  while (reaches_up() && !s.overflowed()) {
    s.MultiplyAdd(10, 0);
    ++point;
  }
  Shortest<Float> shortest;
  shortest.point = point;
  constexpr int kMaxCount = static_cast<int>(sizeof shortest.digits);
  while (shortest.count < kMaxCount) {
    r.MultiplyAdd(10, 0);
    plus.MultiplyAdd(10, 0);
    minus.MultiplyAdd(10, 0);
    int digit = static_cast<int>(r.DivideSmallQuotient(s));
    const int below = Compare(r, minus);
    const bool low = even ? below <= 0 : below < 0;
    const bool high = reaches_up();
    if (low || high) {
      if (low && high) {
        // Both digits read back: the closer, the even one at a tie.
        Number twice = r;
        twice.ShiftLeft(1);
        const int order = Compare(twice, s);
        if (order > 0 || (order == 0 && digit % 2 == 1)) ++digit;
      } else if (high) {
        ++digit;
      }
      shortest.digits[shortest.count++] = static_cast<char>('0' + digit);
      break;
    }
    shortest.digits[shortest.count++] = static_cast<char>('0' + digit);
  }
  while (shortest.count > 1 && shortest.digits[shortest.count - 1] == '0') {
    --shortest.count;
  }
  shortest.overflowed = r.overflowed() || s.overflowed() ||
                        plus.overflowed() || minus.overflowed() ||
                        sum.overflowed();
  return shortest;
}

// significand * 2^exponent, a sticky bit below it, rounded to nearest with
// ties to even at the format's precision, or at the subnormals' place.
template <class Float, std::size_t kLimbs>
std::errc RoundToFloat(Natural<kLimbs>& significand, std::int64_t exponent,
                       bool sticky, Float& magnitude) noexcept {
  using F = Format<Float>;
  if (significand.overflowed()) return std::errc::result_out_of_range;
  const std::int64_t top =
      static_cast<std::int64_t>(significand.BitLength()) - 1 + exponent;
  if (top >= F::kMaxExponent) return std::errc::result_out_of_range;
  std::int64_t least = std::max<std::int64_t>(top - (F::kPrecision - 1),
                                              F::kLeastExponent);
  const std::int64_t shift = least - exponent;
  if (shift <= 0) {
    significand.ShiftLeft(static_cast<std::uint64_t>(-shift));
  } else {
    const auto bits = static_cast<std::uint64_t>(shift);
    const bool half = significand.Bit(bits - 1);
    const bool rest = sticky || significand.AnyBitBelow(bits - 1);
    significand.ShiftRight(bits);
    if (half && (rest || significand.Bit(0))) {
      significand.AddOne();
      if (significand.BitLength() > static_cast<std::size_t>(F::kPrecision)) {
        significand.ShiftRight(1);
        ++least;
      }
    }
  }
  if (significand.IsZero()) return std::errc::result_out_of_range;
  if (least + static_cast<std::int64_t>(significand.BitLength()) - 1 >=
      F::kMaxExponent) {
    return std::errc::result_out_of_range;
  }
  // At most p bits: each step's partial value is exact.
  Float value = 0;
  for (std::size_t i = significand.size(); i-- > 0;) {
    value = value * Float(4294967296.0) + static_cast<Float>(significand.limb(i));
  }
  magnitude = std::ldexp(value, static_cast<int>(least));
  return std::errc{};
}

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Gathers the significant digits of a text into a natural, nine at a time.
template <class Float>
class DigitReader {
 public:
  void Take(char c) noexcept {
    if (!started_ && c == '0') return;
    started_ = true;
    if (kept_ < Format<Float>::kKeptDigits) {
      chunk_ = chunk_ * 10 + static_cast<std::uint32_t>(c - '0');
      if (++chunk_digits_ == 9) Flush();
      ++kept_;
    } else {
      sticky_ |= c != '0';
      ++dropped_;
    }
  }
  // Every digit taken: a nonzero digit dropped becomes one more digit, 1.
  void Finish() noexcept {
    if (sticky_) {
      chunk_ = chunk_ * 10 + 1;
      ++chunk_digits_;
      ++kept_;
      --dropped_;
    }
    Flush();
  }
  bool started() const noexcept { return started_; }
  std::uint64_t kept() const noexcept { return kept_; }
  // Digits after the kept ones, the sticky one taking the place of one.
  std::int64_t dropped() const noexcept { return dropped_; }
  Big<Float>& digits() noexcept { return digits_; }

 private:
  void Flush() noexcept {
    if (chunk_digits_ == 0) return;
    std::uint32_t power = 1;
    for (int i = 0; i < chunk_digits_; ++i) power *= 10;
    digits_.MultiplyAdd(power, chunk_);
    chunk_ = 0;
    chunk_digits_ = 0;
  }

  Big<Float> digits_;
  std::uint32_t chunk_ = 0;
  int chunk_digits_ = 0;
  std::uint64_t kept_ = 0;
  std::int64_t dropped_ = 0;
  bool started_ = false;
  bool sticky_ = false;
};

}  // namespace

template <class Float>
std::to_chars_result ExactFixedText(char* first, char* last, Float value,
                                    int decimals) noexcept {
  if (!std::isfinite(value)) return SpecialText(first, last, value);
  return FixedOfFinite(first, last, value, std::max(decimals, 0));
}

template <class Float>
std::to_chars_result ExactShortestText(char* first, char* last,
                                       Float value) noexcept {
  if (!std::isfinite(value)) return SpecialText(first, last, value);
  const bool negative = std::signbit(value);
  if (value == 0) return Copy(first, last, negative ? "-0" : "0");
  const Shortest<Float> shortest = ShortestDigits(std::fabs(value));
  if (shortest.overflowed) return {last, std::errc::value_too_large};
  const int count = shortest.count;
  const int point = shortest.point;
  if (point > count) {  // zeros before the point: the exact integer
    return FixedOfFinite(first, last, value, 0);
  }
  const std::string_view digits(shortest.digits,
                                static_cast<std::size_t>(count));
  const std::size_t length =
      (negative ? 1u : 0u) +
      static_cast<std::size_t>(point > 0 ? count + (count > point ? 1 : 0)
                                         : 2 - point + count);
  if (static_cast<std::size_t>(last - first) < length) {
    return {last, std::errc::value_too_large};
  }
  char* out = first;
  if (negative) *out++ = '-';
  if (point > 0) {
    const auto integer = static_cast<std::size_t>(point);
    out = Append(out, digits.substr(0, integer));
    if (digits.size() > integer) {
      *out++ = '.';
      out = Append(out, digits.substr(integer));
    }
  } else {
    out = Append(out, "0.");
    const auto zeros = static_cast<std::size_t>(-point);
    std::memset(out, '0', zeros);
    out = Append(out + zeros, digits);
  }
  return {out, std::errc{}};
}

template <class Float>
std::errc ExactFromDecimal(const char* integer_first, const char* integer_last,
                           const char* fraction_first,
                           const char* fraction_last,
                           Float& magnitude) noexcept {
  using F = Format<Float>;
  DigitReader<Float> reader;
  for (const char* text = integer_first; text != integer_last; ++text) {
    if (IsDigit(*text)) reader.Take(*text);
  }
  const std::int64_t integer_dropped = reader.dropped();
  std::int64_t exponent = integer_dropped;  // of the last kept digit
  if (fraction_first != nullptr) {
    for (const char* text = fraction_first; text != fraction_last; ++text) {
      const std::uint64_t before = reader.kept();
      const bool started = reader.started();
      reader.Take(*text);
      // A fraction digit kept, or a leading zero: one place further right.
      if (reader.kept() != before || !started) --exponent;
    }
  }
  if (!reader.started()) {
    magnitude = 0;
    return std::errc{};
  }
  const std::uint64_t kept_before_sticky = reader.kept();
  reader.Finish();
  if (reader.kept() != kept_before_sticky) --exponent;  // the sticky digit
  Big<Float>& digits = reader.digits();
  // The decimal exponent of the first digit.
  const std::int64_t leading =
      static_cast<std::int64_t>(reader.kept()) - 1 + exponent;
  if (leading > std::numeric_limits<Float>::max_exponent10) {
    return std::errc::result_out_of_range;
  }
  if (leading < F::kMinDecimalExponent) return std::errc::result_out_of_range;
  if (exponent >= 0) {
    digits.MultiplyByPowerOfTen(static_cast<std::uint64_t>(exponent));
    return RoundToFloat(digits, 0, false, magnitude);
  }
  // digits / 10^-exponent = digits / 5^-exponent * 2^exponent: a quotient of
  // p + 3 or p + 4 bits, and whether it is exact.
  Big<Float> divisor(1);
  divisor.MultiplyByPowerOfFive(static_cast<std::uint64_t>(-exponent));
  const std::int64_t scale = static_cast<std::int64_t>(divisor.BitLength()) -
                             static_cast<std::int64_t>(digits.BitLength()) +
                             F::kPrecision + 3;
  if (scale > 0) {
    digits.ShiftLeft(static_cast<std::uint64_t>(scale));
  } else {
    divisor.ShiftLeft(static_cast<std::uint64_t>(-scale));
  }
  if (digits.overflowed() || divisor.overflowed()) {
    return std::errc::result_out_of_range;
  }
  // Long division, 32 bits of the quotient at a time.
  constexpr int kQuotientLimbs = (F::kPrecision + 4 + 31) / 32;
  Natural<F::kSignificandLimbs> quotient;
  divisor.ShiftLeft(32 * (kQuotientLimbs - 1));
  for (int limb = kQuotientLimbs - 1; limb >= 0; --limb) {
    quotient.ShiftLeft(32);
    quotient.MultiplyAdd(1, digits.DivideSmallQuotient(divisor));
    divisor.ShiftRight(32);
  }
  return RoundToFloat(quotient, exponent - scale, !digits.IsZero(), magnitude);
}

#define GROUPING_EXACT_TEXT_INSTANTIATE(Float)                              \
  template std::to_chars_result ExactShortestText<Float>(char*, char*,      \
                                                         Float) noexcept;   \
  template std::to_chars_result ExactFixedText<Float>(char*, char*, Float,  \
                                                      int) noexcept;        \
  template std::errc ExactFromDecimal<Float>(const char*, const char*,      \
                                             const char*, const char*,      \
                                             Float&) noexcept;
GROUPING_EXACT_TEXT_INSTANTIATE(float)
GROUPING_EXACT_TEXT_INSTANTIATE(double)
GROUPING_EXACT_TEXT_INSTANTIATE(long double)
#undef GROUPING_EXACT_TEXT_INSTANTIATE

std::to_chars_result LongDoubleShortestToChars(char* first, char* last,
                                               long double value,
                                               const Style& style) noexcept {
  if (!std::isfinite(value)) {
    return SpecialToChars(first, last, std::signbit(value), std::isnan(value));
  }
  char plain[kMaxShortestPlainLength<long double>];
  const std::to_chars_result converted =
      ExactShortestText(plain, plain + sizeof plain, value);
  if (converted.ec != std::errc{}) return {last, converted.ec};
  return TextToChars(
      first, last,
      SplitPlainText({plain, static_cast<std::size_t>(converted.ptr - plain)}),
      style);
}

std::to_chars_result LongDoubleShortestScientific(
    char* first, char* last, long double magnitude) noexcept {
  const Shortest<long double> shortest = ShortestDigits(magnitude);
  if (shortest.overflowed) return {last, std::errc::value_too_large};
  // "d.ddd" then "e", the sign and at least two digits of the exponent.
  const int exponent = shortest.point - 1;
  char exponent_text[8];
  const unsigned magnitude_of_exponent =
      static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  char* exponent_end =
      std::to_chars(exponent_text, exponent_text + sizeof exponent_text,
                    magnitude_of_exponent)
          .ptr;
  const auto exponent_digits =
      static_cast<std::size_t>(exponent_end - exponent_text);
  const std::size_t length = static_cast<std::size_t>(shortest.count) +
                             (shortest.count > 1 ? 1u : 0u) + 2 +
                             std::max<std::size_t>(2, exponent_digits);
  if (static_cast<std::size_t>(last - first) < length) {
    return {last, std::errc::value_too_large};
  }
  char* out = first;
  *out++ = shortest.digits[0];
  if (shortest.count > 1) {
    *out++ = '.';
    out = Append(out, std::string_view(shortest.digits + 1,
                                       static_cast<std::size_t>(shortest.count - 1)));
  }
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  if (exponent_digits < 2) *out++ = '0';
  return {Append(out, std::string_view(exponent_text, exponent_digits)),
          std::errc{}};
}

}  // namespace grouping::detail
