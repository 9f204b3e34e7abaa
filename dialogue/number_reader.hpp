// Reading numbers from a stream of typed or piped characters, the way C's
// scanf reads "%lu", "%hd" and "%lf": leading white space is skipped, then
// the longest text that forms a number is taken. A read that finds no number
// takes nothing but the white space, so the next read meets the same
// characters. No entry is ever held whole: memory stays bounded however long
// an entry is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>

namespace dialogue {

// A character source with a few characters of lookahead, enough to see
// whether "1e+" goes on with a digit before taking it.
class LookaheadInput {
 public:
  static constexpr int kEnd = -1;
  static constexpr std::size_t kMaxLookahead = 72;

  explicit LookaheadInput(std::streambuf& source) : source_(source) {}

  // The character `ahead` places on (0 is the next one), or kEnd; kEnd too
  // when `ahead` is not below kMaxLookahead.
  int Peek(std::size_t ahead = 0);
  // Takes `count` characters that Peek has already seen.
  void Skip(std::size_t count = 1);
  // Takes and returns the next character, or kEnd.
  int Take();

 private:
  std::streambuf& source_;
  unsigned char pending_[kMaxLookahead] = {};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  bool ended_ = false;  // once the source ends it is never read again
};

// Each returns false, stores nothing and takes only the white space when the
// input does not go on with a number. Values beyond the type saturate, as
// strtoul, strtol and strtod do; a minus sign before an unsigned value wraps
// it as strtoul does ("-5" reads as 4294967291).
bool ReadUnsigned32(LookaheadInput& in, std::uint32_t& value);
bool ReadSigned16(LookaheadInput& in, std::int16_t& value);
// Decimal and hexadecimal forms with exponents, "inf", "infinity", "nan" and
// "nan(chars)" in any case, correctly rounded.
bool ReadDouble(LookaheadInput& in, double& value);

}  // namespace dialogue
