// Every entry point against the standard library's ungrouped conversion (the
// floor) and the peers a user would pick instead, in one run. Every
// contender must write exactly our text on the whole value set before
// anything is timed; the floors must write our digits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "allocation_report.hpp"
#include "grouping/grouping.hpp"
#include "harness.hpp"
#include "peers.hpp"

#if GROUPING_BENCH_HAVE_FMT
#include <fmt/format.h>
#endif

namespace {

using bench::AsString;
using bench::Family;
using bench::IntoBuffer;
using bench::Role;
using bench::ValueSet;

// Values per set. A few thousand values, repeated pass after pass, are
// learned by the branch predictor, so that branches on the digit count cost
// nothing as they would on a user's data; 65,536 are not.
// GROUPING_BENCH_VALUES=N sets another count.
std::size_t kValues = 1 << 16;

// std::to_chars for an integer, inlined whole at the call site, as the
// compiler may do in a user's loop: the fastest the floor can be.
#if defined(__GNUC__)
__attribute__((always_inline, flatten))
#endif
inline char*
ToCharsInline(char* first, char* last, auto value) {
  // Only the end pointer is passed on and the error code is dropped, so the caller's buffer must
  // hold the longest value: 20 characters for 64 bits, signed or not.
  return std::to_chars(first, last, value).ptr;
}

// Every count of digits from 1 to the type's most equally often (the first
// 4096 % count counts once more), shuffled; signed values take either sign.
template <class Integer>
std::vector<Integer> EveryDigitCount(std::uint64_t seed) {
  using Limits = std::numeric_limits<Integer>;
  // digits10 counts the digits that every value of that length can have, one fewer than the
  // longest value has: 9 + 1 = 10 for uint32_t, 19 + 1 = 20 for uint64_t and 18 + 1 = 19 for
  // int64_t.
  constexpr int kMaxDigits = Limits::digits10 + 1;
  constexpr auto kMax = static_cast<std::uint64_t>(Limits::max());
  std::mt19937_64 rng(seed);
  std::vector<Integer> values;
  for (std::size_t i = 0; i < kValues; ++i) {
    // The digit count cycles with i, so the shares are equal by construction and not by chance.
    // For uint32_t, i = 12 gives 1 + 12 % 10 = 3 digits, drawn from 100 to 999.
    const int digits = 1 + static_cast<int>(i % kMaxDigits);
    std::uint64_t low = 1;
    for (int d = 1; d < digits; ++d) low *= 10;
    // The longest length ends at the type's maximum, as ten digits of uint32_t end at
    // 4,294,967,295. For uint64_t this also avoids an overflow: low is 10^19 there, and low * 10
    // would not fit in 64 bits.
    const std::uint64_t high = digits == kMaxDigits ? kMax : low * 10 - 1;
    // Lets 0 in among the one-digit values. It has to come after `high` is computed, because a low
    // of 0 would make high 0 * 10 - 1, which wraps to the largest 64-bit value.
    if (digits == 1) low = 0;
    const std::uint64_t magnitude =
        std::uniform_int_distribution<std::uint64_t>(low, high)(rng);
    // Unsigned types skip the extra draw, because && stops at is_signed. The magnitude never
    // exceeds the type's maximum, so the most negative value of a signed type does not occur in
    // this set.
    const bool negative = Limits::is_signed && (rng() & 1) != 0;
    // The negation is done in unsigned arithmetic, where wrapping is defined: 0 - 5 is 2^64 - 5,
    // and the cast to int64_t turns that into -5.
    values.push_back(negative ? static_cast<Integer>(0 - magnitude)
                              : static_cast<Integer>(magnitude));
  }
  // Without the shuffle the digit counts would come in the order 1, 2, 3 and so on, a pattern that
  // a branch predictor follows easily.
  std::shuffle(values.begin(), values.end(), rng);
  return values;
}

// Uniformly random over the whole type: nearly all have the most digits.
template <class Integer>
std::vector<Integer> UniformBits(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  // Both bounds are inclusive, so the minimum of a signed type can be drawn here although
  // EveryDigitCount leaves it out.
  std::uniform_int_distribution<Integer> draw(
      std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max());
  std::vector<Integer> values;
  for (std::size_t i = 0; i < kValues; ++i) values.push_back(draw(rng));
  return values;
}

// Magnitudes spread evenly over the decades from 10^low to 10^high, both
// signs, with all 53 bits of precision: 1 to 1e9 is the range people group;
// 1e-4 to 1e15 adds the fractions and every integer length a double holds
// exactly.
std::vector<double> Decades(int low, int high, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> exponent(low, high);
  std::vector<double> values;
  for (std::size_t i = 0; i < kValues; ++i) {
    // The exponent is uniform, not the value, so each decade gets about the same share: an
    // exponent of 4.5 gives about 31,622.8. A uniform value up to 1e9 would have nine integer
    // digits about nine times in ten.
    const double magnitude = std::pow(10.0, exponent(rng));
    values.push_back((rng() & 1) != 0 ? -magnitude : magnitude);
  }
  return values;
}

// Amounts of money: whole cents, magnitudes spread evenly over the decades
// from 0.01 to 10^9, half of them negative.
std::vector<double> MoneyLike(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> exponent(-2, 9);
  std::vector<double> values;
  for (std::size_t i = 0; i < kValues; ++i) {
    // Rounds to whole cents before dividing: an exponent of 0.5 gives 3.1623, then 316 cents, then
    // 3.16. The lower bound of one cent keeps a zero amount out of the set.
    const double cents =
        std::max(1.0, std::round(std::pow(10.0, exponent(rng)) * 100));
    // Dividing a whole number by 100 gives the double nearest to the two-decimal amount, so its
    // shortest text has at most two decimals. Multiplying by 0.01 could land on a neighbouring
    // double with a much longer text.
    const double magnitude = cents / 100;
    // The signs strictly alternate here, which gives the exact half, and the shuffle below breaks
    // the alternation up.
    values.push_back(i % 2 != 0 ? -magnitude : magnitude);
  }
  std::shuffle(values.begin(), values.end(), rng);
  return values;
}

// Pairs an even spread of lengths with uniform values. The order matters: main judges its integer
// targets on the first set, and StyleFamilies takes only front(). The second name counts the sign
// bit, so int64_t's 63 value bits plus 1 give "64-bit uniform". The two generators get different
// seeds, so their draws are unrelated.
template <class Integer>
std::vector<ValueSet<Integer>> IntegerSets(std::uint64_t seed) {
  return {{"every digit count", EveryDigitCount<Integer>(seed)},
          {std::to_string(std::numeric_limits<Integer>::digits +
                          std::numeric_limits<Integer>::is_signed) +
               "-bit uniform",
           UniformBits<Integer>(seed + 1)}};
}

// The money-like set has to stay first, because main's targets are judged on the first set unless
// they name another. Some of them name "1 to 1e9" and "1e-4 to 1e15", so those strings must be
// changed in both places. The sets use seed, seed + 1 and seed + 2, and the callers' seeds lie ten
// apart, so no two families share a generator by accident.
std::vector<ValueSet<double>> DoubleSets(std::uint64_t seed) {
  return {{"money-like", MoneyLike(seed + 2)},
          {"1 to 1e9", Decades(0, 9, seed)},
          {"1e-4 to 1e15", Decades(-4, 15, seed + 1)}};
}

// Floats with any bits, magnitudes spread evenly over the decades from 10^-4
// to 10^12, both signs: the decade drawn first, then every significand bit
// at random.
std::vector<float> FloatDecades(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> exponent(-4, 12);
  std::vector<float> values;
  for (std::size_t i = 0; i < kValues; ++i) {
    const auto magnitude = static_cast<float>(std::pow(10.0, exponent(rng)));
    std::uint32_t bits;
    // Copying the bytes is the defined way to reach a float's bits; reading it through a pointer
    // to an integer would break the aliasing rules.
    std::memcpy(&bits, &magnitude, sizeof bits);
    // The mask keeps the sign and the 8 exponent bits, and 23 random bits replace the significand.
    // The value therefore stays within its power of two, not within its decade: a magnitude of
    // 1000 becomes anything from 512 to just under 1024. At the ends of the range this reaches
    // down to about 6.1e-5 and up to just under 1.1e12.
    bits = (bits & 0xff800000u) | static_cast<std::uint32_t>(rng() & 0x7fffffu);
    // The magnitude is positive, so its sign bit is still clear, and setting it is enough to make
    // the value negative.
    if ((rng() & 1) != 0) bits |= 0x80000000u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  return values;
}

// A result longer than std::string's inline buffer costs an allocation; the
// separators make ours longer than the floor's more often.
template <class Value, class Ours, class Floor>
void NoteLongResults(Family<Value>& family, Ours ours, Floor floor) {
  // An empty string's capacity is the size of the inline buffer, 15 characters in libstdc++. There
  // -123,456,789.012 takes 16 characters and allocates, while the ungrouped -123456789.012 takes
  // 14 and does not. No uint32_t reaches the limit, as 4,294,967,295 has 13 characters.
  const std::size_t kInline = std::string().capacity();
  for (const auto& set : family.Sets()) {
    // Both conversions run over every value of the set outside the timed code. The shares below
    // are divided by the size of the set, so a set must not be empty; main keeps kValues at 1 or
    // more.
    std::size_t ours_long = 0, floor_long = 0;
    for (const Value value : set.values) {
      ours_long += ours(value).size() > kInline ? 1 : 0;
      floor_long += floor(value).size() > kInline ? 1 : 0;
    }
    char note[200];
    std::snprintf(note, sizeof note,
                  "%s: %.0f%% of our results and %.0f%% of the floor's are "
                  "longer than %zu characters and allocate",
                  set.name.c_str(), 100.0 * ours_long / set.values.size(),
                  100.0 * floor_long / set.values.size(), kInline);
    family.Note(note);
  }
}

// The locale under which a peer writes our text.
struct PeerLocale {
  // Goes in parentheses behind the contender's name, as in "(de_DE)", which keeps the peers of
  // several locales apart within one family.
  std::string label;   // in contender names
  std::string c_name;  // for printf; empty: none
  const char* icu;     // nullptr: none
  std::string cpp;     // for fmt and streams; empty: `cpp_locale`
  // Not owned. The fmt contenders capture this pointer, so the locale has to live until the
  // benchmarks have run.
  const std::locale* cpp_locale = nullptr;
};

const PeerLocale kUnitedStates{"en_US", "en_US.UTF-8", "en_US", "en_US.UTF-8"};

// A style of digits of its own, as a program gets it at run time: ar-EG's
// Arabic-Indic digits (two bytes each) and U+061C before its '-'.
const grouping::Style kEgyptian = *grouping::StyleForLanguageTag("ar-EG");

// A named locale is looked up, and an unnamed one comes from the pointer in the struct. A null
// result means that the name is not installed, and the callers then record the peer as left out.
// Only the fmt blocks call this, hence maybe_unused for a build without fmt.
[[maybe_unused]] const std::locale* CppLocaleOf(const PeerLocale& locale) {
  return locale.cpp.empty() ? locale.cpp_locale : bench::CppLocale(locale.cpp);
}

// The apostrophe is the POSIX flag that asks for the locale's separators, and the PRI macros
// supply the right length for each type. Another integer type needs a line of its own, as it would
// reach the end of the function without a value.
template <class Integer>
constexpr const char* PrintfGrouped() {
  if constexpr (std::is_same_v<Integer, std::uint32_t>) return "%'" PRIu32;
  if constexpr (std::is_same_v<Integer, std::uint64_t>) return "%'" PRIu64;
  if constexpr (std::is_same_v<Integer, std::int64_t>) return "%'" PRId64;
}

// Adds the peers that can write one locale's text, each matched against the contender called
// `ours`, so that name must belong to this same family. A field of `locale` that is empty or null
// switches off the library it serves. IntegerFamily calls this for en_US, and StyleFamilies calls
// it once for each style that has peers.
template <class Integer>
void AddIntegerPeers(Family<Integer>& family, const std::string& ours,
                     const PeerLocale& locale,
                     [[maybe_unused]] bool group_digits) {
  const std::string in = " (" + locale.label + ")";
  if (!locale.c_name.empty()) {
    // snprintf takes its separators from the C locale in force and not from an argument, so this
    // contender has to run under the named one. In the plain "C" locale the apostrophe flag adds
    // no separators, and the text could not match ours.
    family.Add(IntoBuffer<Integer>(
                   std::string("snprintf ") + PrintfGrouped<Integer>() + in,
                   Role::kPeer,
                   [](char* first, char* last, Integer n) {
                     // snprintf returns the length without the terminating null, so first + length
                     // is the end of the text. The buffer needs one more byte for that null, and a
                     // text that was cut off would still report its full length.
                     const int length = std::snprintf(
                         first, static_cast<std::size_t>(last - first),
                         PrintfGrouped<Integer>(), n);
                     return first + length;
                   })
                   .Matching(ours)
                   .UnderCLocale(locale.c_name));
  }
#if GROUPING_BENCH_HAVE_FMT
  if (const std::locale* cpp = CppLocaleOf(locale)) {
    // The lambda captures a pointer, so no locale is copied in the timed call. format_to writes
    // through a bare output pointer and ignores `last`, so the buffer must be long enough
    // beforehand.
    family.Add(IntoBuffer<Integer>("fmt::format_to {:L}" + in, Role::kPeer,
                                   [cpp](char* first, char*, Integer n) {
                                     return fmt::format_to(first, *cpp, "{:L}",
                                                           n);
                                   })
                   .Matching(ours));
  } else {
    family.LeaveOut("fmt::format_to {:L}" + in,
                    locale.cpp + " is not installed (locale-gen makes it)");
  }
  // fmt::group_digits takes no locale and writes commas in threes, so it can match only the en_US
  // text. For kIndian it would write 1,234,567 where the style has 12,34,567.
  if (group_digits) {
    family.Add(IntoBuffer<Integer>(
                   "fmt::format_to fmt::group_digits", Role::kPeer,
                   [](char* first, char*, Integer n) {
                     return fmt::format_to(first, "{}", fmt::group_digits(n));
                   })
                   .Matching(ours));
  }
#endif
#if GROUPING_BENCH_HAVE_ICU
  if (locale.icu != nullptr) {
    // ICU takes 64-bit integers signed; larger ones as decimal text.
    constexpr bool kAsText = std::is_same_v<Integer, std::uint64_t>;
    // The formatter is made once, when the contender is added, and kept in the lambda, so building
    // it is not part of the timed call.
    family.Add(
        IntoBuffer<Integer>(
            (kAsText ? "ICU formatDecimal of std::to_chars" : "ICU formatInt") +
                in,
            Role::kPeer,
            [formatter = bench::IcuFormatter(locale.icu)](
                char* first, char* last, Integer n) {
              // Starts afresh in each call, because ICU functions do nothing when they are handed
              // a status that already holds an error.
              UErrorCode status = U_ZERO_ERROR;
              if constexpr (kAsText) {
                // The longest uint64_t, 18446744073709551615, has 20 digits, so 24 characters are
                // enough. The digits only have to last until formatDecimal has read them. This
                // conversion is part of the peer's measured time, as its name says.
                char digits[24];
                const char* end =
                    std::to_chars(digits, digits + sizeof digits, n).ptr;
                return bench::IcuToChars(
                    formatter.formatDecimal(
                        icu::StringPiece(
                            digits, static_cast<std::int32_t>(end - digits)),
                        status),
                    first, last);
              } else {
                return bench::IcuToChars(formatter.formatInt(n, status), first,
                                         last);
              }
            })
            .Matching(ours));
  }
#endif
}

template <int kDecimals>
constexpr const char* PrintfFixed() {
  // The choice below ends in 6 for whatever is not 2 or 3, so without this check a kDecimals of 4
  // would quietly print six decimals.
  static_assert(kDecimals == 2 || kDecimals == 3 || kDecimals == 6);
  return kDecimals == 2 ? "%'.2f" : kDecimals == 3 ? "%'.3f" : "%'.6f";
}

// The counterpart of AddIntegerPeers for a fixed number of decimals, with the same rule that empty
// or null fields leave a peer out. kDecimals has to agree with the contender named by `ours`,
// because every peer here is matched against its text.
template <int kDecimals>
void AddFixedPeers(Family<double>& family, const std::string& ours,
                   const PeerLocale& locale) {
  const std::string in = " (" + locale.label + ")";
  if (!locale.c_name.empty()) {
    family.Add(IntoBuffer<double>(
                   std::string("snprintf ") + PrintfFixed<kDecimals>() + in,
                   Role::kPeer,
                   [](char* first, char* last, double x) {
                     const int length = std::snprintf(
                         first, static_cast<std::size_t>(last - first),
                         PrintfFixed<kDecimals>(), x);
                     return first + length;
                   })
                   .Matching(ours)
                   .UnderCLocale(locale.c_name));
  }
#if GROUPING_BENCH_HAVE_FMT
  // Builds the name from kDecimals, as in "fmt::format_to {:.2Lf} (en_US)". It is made before the
  // lookup because both the added and the left-out contender need it.
  const std::string fmt_name = std::string("fmt::format_to {:.") +
                               std::to_string(kDecimals) + "Lf}" + in;
  if (const std::locale* cpp = CppLocaleOf(locale)) {
    family.Add(
        IntoBuffer<double>(fmt_name, Role::kPeer,
                           [cpp](char* first, char*, double x) {
                             // The count of decimals sits inside each format literal, so a new
                             // kDecimals needs a branch of its own. The last branch stands for 6
                             // alone, which PrintfFixed's check guarantees.
                             if constexpr (kDecimals == 2) {
                               return fmt::format_to(first, *cpp, "{:.2Lf}", x);
                             } else if constexpr (kDecimals == 3) {
                               return fmt::format_to(first, *cpp, "{:.3Lf}", x);
                             } else {
                               return fmt::format_to(first, *cpp, "{:.6Lf}", x);
                             }
                           })
            .Matching(ours));
  } else {
    family.LeaveOut(fmt_name,
                    locale.cpp + " is not installed (locale-gen makes it)");
  }
#endif
#if GROUPING_BENCH_HAVE_ICU
  if (locale.icu != nullptr) {
    family.Add(
        IntoBuffer<double>(
            "ICU formatDouble, " + std::to_string(kDecimals) + " decimals" + in,
            Role::kPeer,
            [formatter = bench::IcuFormatter(locale.icu, kDecimals)](
                char* first, char* last, double x) {
              UErrorCode status = U_ZERO_ERROR;
              return bench::IcuToChars(formatter.formatDouble(x, status), first,
                                       last);
            })
            .Matching(ours));
  }
#endif
}

// Builds the integer contenders in a fixed pattern: our call first, then the floors, then our
// other variants, then the peers. The string `ours` is both a display name and the key that
// Matching and DigitsOf refer to. main's targets spell the same names out again, so a contender
// renamed here has to be renamed there too.
template <class Integer>
Family<Integer> IntegerFamily(const std::string& name, std::uint64_t seed) {
  Family<Integer> family(name, IntegerSets<Integer>(seed));
  const std::string ours = "grouping::GroupedToChars";
  family.Add(IntoBuffer<Integer>(
      ours, Role::kOurs, [](char* first, char* last, Integer n) {
        return grouping::GroupedToChars(first, last, n).ptr;
      }));
  // The floor writes no separators, so only its digits can be compared with ours: 1234567 against
  // 1,234,567.
  family.Add(IntoBuffer<Integer>("std::to_chars", Role::kFloor,
                                 [](char* first, char* last, Integer n) {
                                   return ToCharsInline(first, last, n);
                                 })
                 .DigitsOf(ours));
#if GROUPING_BENCH_HAVE_FMT
  if constexpr (std::is_same_v<Integer, std::uint32_t>) {
    // Writes into its own member buffer, from which the text is copied.
    family.Add(IntoBuffer<Integer>("fmt::format_int (+ copy)", Role::kFloor,
                                   [](char* first, char*, Integer n) {
                                     const fmt::format_int text(n);
                                     // The text lives inside `text`, which is gone when the lambda
                                     // returns, so it has to be copied out first. The name says "+
                                     // copy" because the copy is timed with the conversion.
                                     std::memcpy(first, text.data(),
                                                 text.size());
                                     return first + text.size();
                                   })
                   .DigitsOf(ours));
  }
#endif
  // The same text in UTF-16 and UTF-32 buffers.
  family.Add(bench::IntoUnits<Integer, char16_t>(
                 ours + " into char16_t", Role::kOurs,
                 [](char16_t* first, char16_t* last, Integer n) {
                   return grouping::GroupedToChars(first, last, n).ptr;
                 })
                 .Matching(ours));
  family.Add(bench::IntoUnits<Integer, char32_t>(
                 ours + " into char32_t", Role::kOurs,
                 [](char32_t* first, char32_t* last, Integer n) {
                   return grouping::GroupedToChars(first, last, n).ptr;
                 })
                 .Matching(ours));
  // In digits of another script, checked against Intl by the tests.
  family.Add(IntoBuffer<Integer>(ours + " in ar-EG's digits", Role::kOurs,
                                 [](char* first, char* last, Integer n) {
                                   // Each digit takes two bytes in this style, so a 20-digit
                                   // uint64_t fills 40 bytes before any separator is counted. The
                                   // buffer has to be sized for this contender and not for the
                                   // ASCII ones.
                                   return grouping::GroupedToChars(
                                              first, last, n, kEgyptian)
                                       .ptr;
                                 })
                 .Unchecked());
  // The same digit writer without separators: what the grouping costs.
  family.Add(IntoBuffer<Integer>("grouping::GroupedToChars(n, kPlain)",
                                 Role::kOurs,
                                 [](char* first, char* last, Integer n) {
                                   return grouping::GroupedToChars(
                                              first, last, n, grouping::kPlain)
                                       .ptr;
                                 })
                 .Unchecked());
  // The last argument lets fmt::group_digits in, since our default text here is the comma-grouped
  // one.
  AddIntegerPeers(family, ours, kUnitedStates, true);
  return family;
}

// Makes the family for one count of decimals; main uses 2, 3 and 6. As a template argument the
// count is a constant inside the lambdas, which need no capture for it, and it is built into every
// contender's name, so "grouping::FixedToChars(x, 2)" in main's targets refers to FixedFamily<2>.
template <int kDecimals>
Family<double> FixedFamily(std::uint64_t seed) {
  Family<double> family(
      "double, " + std::to_string(kDecimals) + " decimals, into a buffer",
      DoubleSets(seed));
  const std::string ours =
      "grouping::FixedToChars(x, " + std::to_string(kDecimals) + ")";
  family.Add(IntoBuffer<double>(
      ours, Role::kOurs, [](char* first, char* last, double x) {
        return grouping::FixedToChars(first, last, x, kDecimals).ptr;
      }));
  family.Add(IntoBuffer<double>(
                 "std::to_chars(x, fixed, " + std::to_string(kDecimals) + ")",
                 Role::kFloor,
                 [](char* first, char* last, double x) {
                   return std::to_chars(first, last, x,
                                        std::chars_format::fixed, kDecimals)
                       .ptr;
                 })
                 .DigitsOf(ours));
  // main's targets for other character types and for ar-EG's digits all point at the family of 2
  // decimals, so only that family carries these contenders.
  if constexpr (kDecimals == 2) {
    family.Add(bench::IntoUnits<double, char16_t>(
                   ours + " into char16_t", Role::kOurs,
                   [](char16_t* first, char16_t* last, double x) {
                     return grouping::FixedToChars(first, last, x, kDecimals)
                         .ptr;
                   })
                   .Matching(ours));
    family.Add(bench::IntoUnits<double, char32_t>(
                   ours + " into char32_t", Role::kOurs,
                   [](char32_t* first, char32_t* last, double x) {
                     return grouping::FixedToChars(first, last, x, kDecimals)
                         .ptr;
                   })
                   .Matching(ours));
    family.Add(IntoBuffer<double>(ours + " in ar-EG's digits", Role::kOurs,
                                  [](char* first, char* last, double x) {
                                    return grouping::FixedToChars(
                                               first, last, x, kDecimals,
                                               kEgyptian)
                                        .ptr;
                                  })
                   .Unchecked());
  }
  AddFixedPeers<kDecimals>(family, ours, kUnitedStates);
  return family;
}

// The shortest digits rounded half away from zero, as Intl.NumberFormat and
// ICU round them, against today's exact rounding of the binary value: what
// asking for the rounding people expect costs. ICU's half-up rounding of the
// same digits checks the text.
Family<double> RoundedFixedFamily(std::uint64_t seed) {
  // The two roundings differ where the binary value lies just beside a tie. The double written
  // 1.005 is really about 1.00499999999999989, so exact rounding gives 1.00, while rounding its
  // shortest digits, 1.005, half away from zero gives 1.01.
  Family<double> family("double, 2 decimals, kHalfExpand, into a buffer",
                        DoubleSets(seed));
  const std::string ours =
      "grouping::FixedToChars(x, 2, kEnglish, Rounding::kHalfExpand)";
  family.Add(IntoBuffer<double>(ours, Role::kOurs,
                                [](char* first, char* last, double x) {
                                  return grouping::FixedToChars(
                                             first, last, x, 2,
                                             grouping::kEnglish,
                                             grouping::Rounding::kHalfExpand)
                                      .ptr;
                                })
                 .Matching(ours));
  // Another text on most values that are not whole cents: checked against
  // std::to_chars in the family of 2 decimals.
  family.Add(IntoBuffer<double>(
                 "grouping::FixedToChars(x, 2)", Role::kFloor,
                 [](char* first, char* last, double x) {
                   return grouping::FixedToChars(first, last, x, 2).ptr;
                 })
                 .Unchecked());
#if GROUPING_BENCH_HAVE_ICU
  // UNUM_ROUND_HALFUP takes ties away from zero for negative values too: -1.005 becomes -1.01, as
  // with kHalfExpand. The mode has to be set, because ICU rounds ties to even by default.
  family.Add(
      IntoBuffer<double>(
          "ICU formatDouble, 2 decimals, UNUM_ROUND_HALFUP (en_US)",
          Role::kPeer,
          [formatter = bench::IcuFormatter(kUnitedStates.icu, 2)
                           .roundingMode(UNUM_ROUND_HALFUP)](
              char* first, char* last, double x) {
            UErrorCode status = U_ZERO_ERROR;
            return bench::IcuToChars(formatter.formatDouble(x, status), first,
                                     last);
          })
          .Matching(ours));
#endif
  return family;
}

// Compares conversions that write just enough digits to read the same double back, so the length
// of the text depends on the value: few digits for money-like amounts, up to 17 for values that
// use all 53 bits.
Family<double> ShortestFamily(std::uint64_t seed) {
  Family<double> family("double, shortest, into a buffer", DoubleSets(seed));
  const std::string ours = "grouping::ShortestToChars(x)";
  family.Add(IntoBuffer<double>(
      ours, Role::kOurs, [](char* first, char* last, double x) {
        return grouping::ShortestToChars(first, last, x).ptr;
      }));
  family.Add(
      IntoBuffer<double>(
          "std::to_chars(x, fixed)", Role::kFloor,
          [](char* first, char* last, double x) {
            // Naming the fixed format without a precision asks for the shortest digits but never
            // an exponent. With no format at all, to_chars picks the shorter notation and would
            // write 100000 as 1e+05, whose digits are not ours.
            return std::to_chars(first, last, x, std::chars_format::fixed).ptr;
          })
          .DigitsOf(ours));
  family.LeaveOut("snprintf",
                  "printf has no shortest round-trip conversion (%.17g writes "
                  "17 digits, %g 6)");
#if GROUPING_BENCH_HAVE_FMT
  if (const std::locale* cpp = bench::CppLocale(kUnitedStates.cpp)) {
    family.Add(IntoBuffer<double>("fmt::format_to {:L} (en_US)", Role::kPeer,
                                  [cpp](char* first, char*, double x) {
                                    return fmt::format_to(first, *cpp, "{:L}",
                                                          x);
                                  })
                   .Matching(ours));
  }
#endif
#if GROUPING_BENCH_HAVE_ICU
  family.Add(IntoBuffer<double>(
                 "ICU formatDouble, unlimited precision (en_US)", Role::kPeer,
                 [formatter = bench::IcuShortestFormatter(kUnitedStates.icu)](
                     char* first, char* last, double x) {
                   UErrorCode status = U_ZERO_ERROR;
                   return bench::IcuToChars(formatter.formatDouble(x, status),
                                            first, last);
                 })
                 .Matching(ours));
#endif
  return family;
}

// The values have to stay float all the way into each call. The shortest text of 0.1f is 0.1, but
// the same value widened to double needs 0.10000000149011612. This family has a single set, the
// one its target in main is judged on.
Family<float> FloatShortestFamily(std::uint64_t seed) {
  Family<float> family("float, shortest, into a buffer",
                       {{"1e-4 to 1e12, any bits", FloatDecades(seed)}});
  const std::string ours = "grouping::ShortestToChars(x)";
  family.Add(IntoBuffer<float>(
      ours, Role::kOurs, [](char* first, char* last, float x) {
        return grouping::ShortestToChars(first, last, x).ptr;
      }));
  family.Add(
      IntoBuffer<float>(
          "std::to_chars(x, fixed)", Role::kFloor,
          [](char* first, char* last, float x) {
            return std::to_chars(first, last, x, std::chars_format::fixed).ptr;
          })
          .DigitsOf(ours));
#if GROUPING_BENCH_HAVE_FMT
  if (const std::locale* cpp = bench::CppLocale(kUnitedStates.cpp)) {
    family.Add(IntoBuffer<float>("fmt::format_to {:L} (en_US)", Role::kPeer,
                                 [cpp](char* first, char*, float x) {
                                   return fmt::format_to(first, *cpp, "{:L}",
                                                         x);
                                 })
                   .Matching(ours));
  }
#endif
  return family;
}

// Measures the whole cost of a std::string result, including an allocation where the text needs
// one. main passes the same seed, 10, to the uint32_t buffer family, so both convert the same
// values and their times can be compared.
Family<std::uint32_t> IntegerStringFamily(std::uint64_t seed) {
  Family<std::uint32_t> family("std::uint32_t as a std::string",
                               IntegerSets<std::uint32_t>(seed));
  const std::string ours = "grouping::IntString";
  family.Add(AsString<std::uint32_t>(ours, Role::kOurs, grouping::IntString));
  family.Add(AsString<std::uint32_t>(
                 "grouping::Grouped", Role::kOurs,
                 [](std::uint32_t n) { return grouping::Grouped(n); })
                 .Matching(ours));
  family.Add(AsString<std::uint32_t>(
                 "std::to_chars, then std::string", Role::kFloor,
                 [](std::uint32_t n) {
                   // A uint32_t has at most ten digits, so 16 characters hold it. The floor pays
                   // for a copy from this buffer into the string, which is the work a caller of
                   // to_chars would have to do.
                   char buffer[16];
                   return std::string(
                       buffer,
                       ToCharsInline(buffer, buffer + sizeof buffer, n));
                 })
                 .DigitsOf(ours));
  const std::locale* cpp = bench::CppLocale(kUnitedStates.cpp);
  // Adds the peer only where the C locale exists, because without it %'u would write no
  // separators.
  if (bench::ThreadCLocale::Exists(kUnitedStates.c_name)) {
    family.Add(
        AsString<std::uint32_t>(
            "snprintf %'u, then std::string (en_US)", Role::kPeer,
            [](std::uint32_t n) {
              // The longest text, 4,294,967,295, needs 13 characters and the terminating null,
              // well within 32.
              char buffer[32];
              const int length = std::snprintf(buffer, sizeof buffer, "%'u", n);
              return std::string(buffer, static_cast<std::size_t>(length));
            })
            .Matching(ours)
            .UnderCLocale(kUnitedStates.c_name));
  }
  if (cpp != nullptr) {
    family.Add(AsString<std::uint32_t>("std::ostringstream (en_US)",
                                       Role::kPeer,
                                       [cpp](std::uint32_t n) {
                                         // The stream is built and given its locale in every call,
                                         // so both are part of the measured cost. imbue has to
                                         // come before the insertion, because the number is
                                         // formatted with whatever locale the stream holds at that
                                         // moment.
                                         std::ostringstream out;
                                         out.imbue(*cpp);
                                         out << n;
                                         return out.str();
                                       })
                   .Matching(ours));
  }
#if GROUPING_BENCH_HAVE_FMT
  if (cpp != nullptr) {
    family.Add(AsString<std::uint32_t>("fmt::format {:L} (en_US)", Role::kPeer,
                                       [cpp](std::uint32_t n) {
                                         return fmt::format(*cpp, "{:L}", n);
                                       })
                   .Matching(ours));
  }
  family.Add(
      AsString<std::uint32_t>("fmt::format fmt::group_digits", Role::kPeer,
                              [](std::uint32_t n) {
                                return fmt::format("{}", fmt::group_digits(n));
                              })
          .Matching(ours));
#endif
#if GROUPING_BENCH_HAVE_ICU
  family.Add(AsString<std::uint32_t>(
                 "ICU formatInt, toUTF8String (en_US)", Role::kPeer,
                 [formatter =
                      bench::IcuFormatter(kUnitedStates.icu)](std::uint32_t n) {
                   UErrorCode status = U_ZERO_ERROR;
                   return bench::IcuString(formatter.formatInt(n, status));
                 })
                 .Matching(ours));
#endif
  // Adds a note for each set on how often either side's result outgrows the inline buffer, which
  // helps to explain a difference in time.
  NoteLongResults(family, grouping::IntString,
                  [](std::uint32_t n) { return std::to_string(n); });
  return family;
}

// Each contender has to produce the same three decimals as a string. The shortest texts have the
// shape 0.010, exactly five characters, so a set with smaller widths or fewer decimals would bring
// padding into play, which Fixed(x, 3) does not write.
Family<double> DoubleStringFamily(std::uint64_t seed) {
  Family<double> family("double, 3 decimals, as a std::string",
                        DoubleSets(seed));
  // No value in the sets is shorter than 5 characters, so the width of 5
  // adds no padding and every contender writes the same text.
  const std::string ours = "grouping::DoubleString(x, 5, 3)";
  family.Add(AsString<double>(ours, Role::kOurs, [](double x) {
    return grouping::DoubleString(x, 5, 3);
  }));
  family.Add(
      AsString<double>("grouping::Fixed(x, 3)", Role::kOurs, [](double x) {
        return grouping::Fixed(x, 3);
      }).Matching(ours));
  family.Add(AsString<double>(
                 "std::to_chars(x, fixed, 3), then std::string", Role::kFloor,
                 [](double x) {
                   // The sets stay within about 1e15, so the longest text has a sign, 16 integer
                   // digits, the point and three decimals: 21 characters in a buffer of 64. A set
                   // with far larger values would need a longer one.
                   char buffer[64];
                   return std::string(
                       buffer, std::to_chars(buffer, buffer + sizeof buffer, x,
                                             std::chars_format::fixed, 3)
                                   .ptr);
                 })
                 .DigitsOf(ours));
  const std::locale* cpp = bench::CppLocale(kUnitedStates.cpp);
  if (bench::ThreadCLocale::Exists(kUnitedStates.c_name)) {
    family.Add(AsString<double>(
                   "snprintf %'5.3f, then std::string (en_US)", Role::kPeer,
                   [](double x) {
                     char buffer[64];
                     const int length =
                         std::snprintf(buffer, sizeof buffer, "%'5.3f", x);
                     return std::string(buffer,
                                        static_cast<std::size_t>(length));
                   })
                   .Matching(ours)
                   .UnderCLocale(kUnitedStates.c_name));
  }
  if (cpp != nullptr) {
    family.Add(AsString<double>("std::ostringstream (en_US)", Role::kPeer,
                                [cpp](double x) {
                                  std::ostringstream out;
                                  out.imbue(*cpp);
                                  // std::fixed is what makes the precision mean three decimals;
                                  // without it, 3 would count significant digits. The width
                                  // applies only to the next insertion, so it has to stand
                                  // directly before x.
                                  out << std::fixed << std::setprecision(3)
                                      << std::setw(5) << x;
                                  return out.str();
                                })
                   .Matching(ours));
  }
#if GROUPING_BENCH_HAVE_FMT
  if (cpp != nullptr) {
    family.Add(AsString<double>(
                   "fmt::format {:5.3Lf} (en_US)", Role::kPeer,
                   [cpp](double x) { return fmt::format(*cpp, "{:5.3Lf}", x); })
                   .Matching(ours));
  }
#endif
#if GROUPING_BENCH_HAVE_ICU
  family.Add(
      AsString<double>(
          "ICU formatDouble, toUTF8String (en_US)", Role::kPeer,
          [formatter = bench::IcuFormatter(kUnitedStates.icu, 3)](double x) {
            UErrorCode status = U_ZERO_ERROR;
            return bench::IcuString(formatter.formatDouble(x, status));
          })
          .Matching(ours));
#endif
  // Measures the same two texts that the first contender and the floor write, so that the shares
  // in the notes belong to the times beside them.
  NoteLongResults(
      family, [](double x) { return grouping::DoubleString(x, 5, 3); },
      [](double x) {
        char buffer[64];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer,
                                                 x, std::chars_format::fixed, 3)
                                       .ptr);
      });
  return family;
}

// The named styles, each against the same call in kEnglish and against the
// peers under the locale that writes the same text.
struct StyleFamilies {
  // Takes only the first set, the even spread of digit counts. Every style adds contenders of its
  // own to this one family, so each further set would multiply the number of runs.
  Family<std::uint64_t> integers{"std::uint64_t into a buffer, by style",
                                 {IntegerSets<std::uint64_t>(70).front()}};
  Family<double> fixed{"double, 3 decimals, into a buffer, by style",
                       {DoubleSets(80).front()}};
  // The styles that main checks against kEnglish. Add puts a style here only in the role kOurs, so
  // kEnglish itself, added as the floor, is absent.
  std::vector<std::string> names;

  // The one place where these names are spelled: Add, the peers' Matching and main's targets all
  // build them here. "kGerman" gives "grouping::GroupedToChars(n, kGerman)".
  static std::string IntegerName(const std::string& style) {
    return "grouping::GroupedToChars(n, " + style + ")";
  }
  static std::string FixedName(const std::string& style) {
    return "grouping::FixedToChars(x, 3, " + style + ")";
  }

  // The style is a template argument, so it is known at compile time inside the lambdas, as when a
  // caller names a constant. This needs an object with static storage duration, which is why the
  // style looked up for ar-EG is passed as an ordinary argument elsewhere.
  template <const grouping::Style& kStyle>
  void Add(const std::string& style, Role role) {
    if (role == Role::kOurs) names.push_back(style);
    integers.Add(
        IntoBuffer<std::uint64_t>(
            IntegerName(style), role,
            [](char* first, char* last, std::uint64_t n) {
              return grouping::GroupedToChars(first, last, n, kStyle).ptr;
            })
            .Unchecked());
    fixed.Add(
        IntoBuffer<double>(
            FixedName(style), role,
            [](char* first, char* last, double x) {
              return grouping::FixedToChars(first, last, x, 3, kStyle).ptr;
            })
            .Unchecked());
  }

  // `style` has to be a name already used with Add, because the peers are matched against that
  // contender. fmt::group_digits is kept out, as its commas in threes are not the text of these
  // styles.
  void AddPeers(const std::string& style, const PeerLocale& locale) {
    AddIntegerPeers(integers, IntegerName(style), locale, false);
    AddFixedPeers<3>(fixed, FixedName(style), locale);
  }
};

// Fills both families style by style. kEnglish goes in as the floor, so the others are measured
// against our own default and not against the standard library: the question is what a different
// separator or group size costs.
StyleFamilies MakeStyleFamilies() {
  StyleFamilies styles;
  styles.Add<grouping::kEnglish>("kEnglish", Role::kFloor);

  styles.Add<grouping::kGerman>("kGerman", Role::kOurs);
  styles.AddPeers("kGerman", {"de_DE", "de_DE.UTF-8", "de_DE", "de_DE.UTF-8"});
  styles.Add<grouping::kFrench>("kFrench", Role::kOurs);
  styles.AddPeers("kFrench", {"fr_FR", "fr_FR.UTF-8", "fr_FR", "fr_FR.UTF-8"});
  styles.Add<grouping::kSwiss>("kSwiss", Role::kOurs);
  styles.AddPeers("kSwiss", {"de_CH", "de_CH.UTF-8", "de_CH", "de_CH.UTF-8"});
  styles.Add<grouping::kIndian>("kIndian", Role::kOurs);
  styles.AddPeers("kIndian", {"en_IN", "en_IN.UTF-8", "en_IN", "en_IN.UTF-8"});

  styles.Add<grouping::kUnderscore>("kUnderscore", Role::kOurs);
  // Both families record the reason for the missing peers, since each is printed on its own.
  styles.integers.LeaveOut("snprintf and ICU for kUnderscore",
                           "no locale groups with '_'");
  styles.fixed.LeaveOut("snprintf and ICU for kUnderscore",
                        "no locale groups with '_'");
  // The empty C name turns snprintf off and the null turns ICU off. The empty C++ name makes
  // CppLocaleOf return the pointer given last, so fmt is the only peer left.
  styles.AddPeers("kUnderscore", {"'_' numpunct", "", nullptr, "",
                                  &bench::UnderscoreLocale()});

  styles.Add<grouping::kPlain>("kPlain", Role::kOurs);
  // Ungrouped: the standard library writes the same text.
  styles.integers.Add(
      IntoBuffer<std::uint64_t>("std::to_chars (as kPlain)", Role::kPeer,
                                [](char* first, char* last, std::uint64_t n) {
                                  return ToCharsInline(first, last, n);
                                })
          .Matching(StyleFamilies::IntegerName("kPlain")));
  styles.fixed.Add(
      IntoBuffer<double>("std::to_chars(x, fixed, 3) (as kPlain)", Role::kPeer,
                         [](char* first, char* last, double x) {
                           return std::to_chars(first, last, x,
                                                std::chars_format::fixed, 3)
                               .ptr;
                         })
          .Matching(StyleFamilies::FixedName("kPlain")));
  return styles;
}

// --ratios_file=PATH: where to write the table of ratios for
// run_all_builds.sh; taken out before Google Benchmark reads the arguments.
std::string TakeRatiosPath(int& argc, char** argv) {
  constexpr std::string_view kFlag = "--ratios_file=";
  std::string path;
  // Starts at 1 because argv[0], the program's name, stays where it is. `kept` never runs ahead of
  // i, so the arguments can be moved down in place without overwriting one that is still to be
  // read.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.substr(0, kFlag.size()) == kFlag) {
      // If the flag is given twice, the last one wins; if it is not given, the path stays empty.
      path = argument.substr(kFlag.size());
    } else {
      argv[kept++] = argv[i];
    }
  }
  // Hides the removed arguments from the caller: prog, --ratios_file=r.txt and
  // --benchmark_filter=x leave an argc of 2, with the filter in argv[1].
  argc = kept;
  return path;
}

}  // namespace

// Reads the settings, builds every family, checks all texts, registers the benchmarks, counts
// allocations and only then times anything. The tables come last, because they need the finished
// run.
int main(int argc, char** argv) {
  const std::string ratios_path = TakeRatiosPath(argc, argv);
  bench::ReadingRatiosPath() = ratios_path;
  if (const char* values = std::getenv("GROUPING_BENCH_VALUES")) {
    // strtoull gives 0 for text that is not a number, and the lower bound turns that into 1, since
    // an empty set would later be divided by its size. This has to happen before the first family
    // is built, as the generators read kValues while they fill their sets.
    kValues = std::max<std::size_t>(1, std::strtoull(values, nullptr, 10));
  }
  benchmark::Initialize(&argc, argv);
  // Ends the program on an argument that Google Benchmark does not know, such as a misspelled
  // flag, before the costly sets are built.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
#if !GROUPING_BENCH_HAVE_FMT
  std::printf("left out: fmt (not found; Debian's libfmt-dev has it)\n");
#endif
#if !GROUPING_BENCH_HAVE_ICU
  std::printf("left out: ICU (not found; Debian's libicu-dev has it)\n");
#endif

  auto u32 = IntegerFamily<std::uint32_t>("std::uint32_t into a buffer", 10);
  auto u64 = IntegerFamily<std::uint64_t>("std::uint64_t into a buffer", 20);
  auto i64 = IntegerFamily<std::int64_t>("std::int64_t into a buffer", 30);
  auto fixed2 = FixedFamily<2>(40);
  auto fixed3 = FixedFamily<3>(50);
  // Shares its seed with fixed2, so both families convert the same values and differ only in the
  // rounding.
  auto rounded2 = RoundedFixedFamily(40);
  auto shortest = ShortestFamily(60);
  auto int_strings = IntegerStringFamily(10);
  auto double_strings = DoubleStringFamily(50);
  auto styles = MakeStyleFamilies();
  auto fixed6 = FixedFamily<6>(90);
  auto float_shortest = FloatShortestFamily(100);

  bool ok = true;
  // &= on a bool does not stop early as && would, so every family is checked and reported even
  // after one has failed.
  ok &= u32.CheckAll();
  ok &= u64.CheckAll();
  ok &= i64.CheckAll();
  ok &= fixed2.CheckAll();
  ok &= fixed3.CheckAll();
  ok &= rounded2.CheckAll();
  ok &= shortest.CheckAll();
  ok &= int_strings.CheckAll();
  ok &= double_strings.CheckAll();
  ok &= styles.integers.CheckAll();
  ok &= styles.fixed.CheckAll();
  ok &= fixed6.CheckAll();
  ok &= float_shortest.CheckAll();

  // The targets below refer to these records by position, from 0 for u32 to 12 for float_shortest;
  // rounded2 is 10 although it was built earlier. A new family belongs at the end, since one
  // inserted in the middle would shift the indices of all that follow.
  const std::vector<bench::FamilyRecord> families = {u32.Register(),
                                                     u64.Register(),
                                                     i64.Register(),
                                                     fixed2.Register(),
                                                     fixed3.Register(),
                                                     shortest.Register(),
                                                     int_strings.Register(),
                                                     double_strings.Register(),
                                                     styles.integers.Register(),
                                                     styles.fixed.Register(),
                                                     rounded2.Register(),
                                                     fixed6.Register(),
                                                     float_shortest.Register()};

  // Each target holds on the first value set of its family: every digit
  // count equally likely for the integers, money-like for the doubles.
  std::vector<bench::Target> targets = {
      {"GroupedToChars(uint32_t)", families[0].name, "grouping::GroupedToChars",
       "std::to_chars", "to_chars", 0.60},
      {"GroupedToChars(uint32_t)", families[0].name, "grouping::GroupedToChars",
       "fmt::format_int (+ copy)", "fmt::format_int (+ copy)", 0.85},
      {"GroupedToChars(uint64_t)", families[1].name, "grouping::GroupedToChars",
       "std::to_chars", "to_chars", 0.75},
      {"GroupedToChars(int64_t)", families[2].name, "grouping::GroupedToChars",
       "std::to_chars", "to_chars", 0.75},
      {"FixedToChars(double, 2)", families[3].name,
       "grouping::FixedToChars(x, 2)", "std::to_chars(x, fixed, 2)",
       "to_chars fixed 2", 0.30},
      {"FixedToChars(double, 3)", families[4].name,
       "grouping::FixedToChars(x, 3)", "std::to_chars(x, fixed, 3)",
       "to_chars fixed 3", 0.30},
      {"ShortestToChars(double)", families[5].name,
       "grouping::ShortestToChars(x)", "std::to_chars(x, fixed)",
       "to_chars fixed", 0.70},
      {"Grouped(uint32_t) string", families[6].name, "grouping::Grouped",
       "std::to_chars, then std::string", "to_chars + string", 0.85},
      {"IntString", families[6].name, "grouping::IntString",
       "std::to_chars, then std::string", "to_chars + string", 0.85},
      {"Fixed(double, 3) string", families[7].name, "grouping::Fixed(x, 3)",
       "std::to_chars(x, fixed, 3), then std::string", "to_chars + string",
       0.40},
      {"DoubleString(x, 5, 3)", families[7].name,
       "grouping::DoubleString(x, 5, 3)",
       "std::to_chars(x, fixed, 3), then std::string", "to_chars + string",
       0.35},
  };
  // Other character types: the same text in their units, against char.
  for (const char* type : {"char16_t", "char32_t"}) {
    // The suffix " into char16_t" has to be spelled as in IntegerFamily and FixedFamily, because a
    // target finds its contenders by name.
    targets.push_back({std::string("GroupedToChars(uint64_t) into ") + type,
                       families[1].name,
                       std::string("grouping::GroupedToChars into ") + type,
                       "grouping::GroupedToChars", "char", 1.50});
    targets.push_back({std::string("FixedToChars(double, 2) into ") + type,
                       families[3].name,
                       std::string("grouping::FixedToChars(x, 2) into ") + type,
                       "grouping::FixedToChars(x, 2)", "char", 1.50});
  }
  // A style's own digits, against the same writer in ASCII's.
  targets.push_back({"GroupedToChars(uint64_t) in ar-EG's digits",
                     families[1].name,
                     "grouping::GroupedToChars in ar-EG's digits",
                     "grouping::GroupedToChars", "kEnglish", 2.00});
  targets.push_back({"FixedToChars(double, 2) in ar-EG's digits",
                     families[3].name,
                     "grouping::FixedToChars(x, 2) in ar-EG's digits",
                     "grouping::FixedToChars(x, 2)", "kEnglish", 2.00});
  targets.push_back({"FixedToChars(double, 2, kEnglish, kHalfExpand)",
                     families[10].name,
                     "grouping::FixedToChars(x, 2, kEnglish, "
                     "Rounding::kHalfExpand)",
                     "grouping::FixedToChars(x, 2)", "FixedToChars(x, 2)",
                     1.25});
  // Full-precision values, judged on sets of their own: 53 bits (24 for a
  // float) that no short path serves.
  for (const char* set : {"1 to 1e9", "1e-4 to 1e15"}) {
    // The last field names the set to judge on, spelled exactly as in DoubleSets. Money-like
    // amounts have few digits, so the first set would say little about values that use the full
    // precision.
    targets.push_back({"ShortestToChars(double), 53 bits", families[5].name,
                       "grouping::ShortestToChars(x)",
                       "std::to_chars(x, fixed)", "to_chars fixed", 0.50, set});
  }
  targets.push_back({"ShortestToChars(float)", families[12].name,
                     "grouping::ShortestToChars(x)", "std::to_chars(x, fixed)",
                     "to_chars fixed", 0.50});
  targets.push_back({"FixedToChars(double, 6), 53 bits", families[11].name,
                     "grouping::FixedToChars(x, 6)",
                     "std::to_chars(x, fixed, 6)", "to_chars fixed 6", 0.40,
                     "1 to 1e9"});
  // kPlain writes no separator: what it costs is the digit writer's, which
  // the integer families show against std::to_chars.
  std::erase(styles.names, "kPlain");
  // With kPlain removed, kGerman, kFrench, kSwiss, kIndian and kUnderscore remain. Each gets one
  // integer target here and one for doubles in the next loop.
  for (const auto& style : styles.names) {
    targets.push_back({style + ", GroupedToChars(uint64_t)", families[8].name,
                       StyleFamilies::IntegerName(style),
                       StyleFamilies::IntegerName("kEnglish"), "kEnglish",
                       1.10});
  }
  for (const auto& style : styles.names) {
    targets.push_back({style + ", FixedToChars(double, 3)", families[9].name,
                       StyleFamilies::FixedName(style),
                       StyleFamilies::FixedName("kEnglish"), "kEnglish", 1.10});
  }

  // The first 4,096 values of each set are enough to count allocations.
  const auto head = [](const auto& values) {
    // The parentheses matter: with braces, std::vector would deduce a list of two iterators
    // instead of copying the range. std::min keeps the end within the set when
    // GROUPING_BENCH_VALUES asks for fewer than 4,096 values.
    return std::vector(
        values.begin(),
        values.begin() + static_cast<std::ptrdiff_t>(
                             std::min<std::size_t>(values.size(), 4096)));
  };
  std::vector<std::uint64_t> integer_bits;
  std::vector<double> doubles;
  // Takes both integer sets of both 64-bit families, which makes 4 * 4,096 = 16,384 integers at
  // the default size. The three sets of doubles below give 12,288.
  for (const std::size_t set : {0, 1}) {
    for (const std::uint64_t n : head(u64.Values(set)))
      integer_bits.push_back(n);
    for (const std::int64_t n : head(i64.Values(set))) {
      // The cast keeps all 64 bits, so -1 travels as 2^64 - 1 and becomes -1 again when
      // CountAllocations converts it to a signed 64-bit type.
      integer_bits.push_back(static_cast<std::uint64_t>(n));
    }
  }
  for (const std::size_t set : {0, 1, 2}) {
    for (const double x : head(shortest.Values(set))) doubles.push_back(x);
  }
  // Runs before the benchmarks, because the counter is a plain variable that expects one
  // allocating thread. Only differences between readings are used, so what was allocated while
  // building the families does not matter.
  const bench::AllocationReport allocations =
      bench::CountAllocations(integer_bits, doubles);

  double load[3] = {};
  // getloadavg returns how many samples it filled in. When it cannot give all three, -1.0 is
  // printed in place of a load.
  const bool have_load = getloadavg(load, 3) == 3;
  std::printf(
      "compiler: %s, %s; %zu values per set; load average %.1f before\n",
      __VERSION__, GROUPING_BENCH_FLAGS, kValues, have_load ? load[0] : -1.0);
  bench::TableReporter reporter;
  // The reporter has to see the whole run before PrintFamily and PrintTargets are called on it, so
  // both come after this line.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& family : families) reporter.PrintFamily(family);
  std::printf("\nours against the floor, in the same run\n");
  const bool all_met = reporter.PrintTargets(targets, families, ratios_path);
  allocations.Print();
  // Read again after the run, so that a machine that became busy in the meantime shows up beside
  // the figures.
  if (getloadavg(load, 3) == 3) {
    std::printf("\nload average %.1f after (%u cores)\n", load[0],
                std::thread::hardware_concurrency());
  }
  std::printf("%s\n", all_met ? "every target met" : "some targets missed");
  benchmark::Shutdown();
  // The exit status depends on the text checks and the allocation limits alone. A missed speed
  // target is printed but does not fail the program, as timings vary with the machine and its
  // load.
  return ok && allocations.ok() ? 0 : 1;
}
