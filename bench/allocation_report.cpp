/*
 * Runs grouping's text-writing functions over many values, types and styles, and reads the
 * process's count of heap allocations before and after each measured lambda. CountAllocations
 * makes a Tally for each entry point, hands it the calls, and turns it into one report row for
 * buffer calls or two for string results. AllocationReport's ok and Print then compare the worst
 * call of each row with what the row allows. The counter is a single total, so nothing else may
 * allocate between the two readings.
 */
#include "allocation_report.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "allocations.hpp"
#include "grouping/grouping.hpp"

namespace bench {
namespace {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 Uint128;

const grouping::Style* const kStyles[] = {
    &grouping::kEnglish, &grouping::kGerman, &grouping::kFrench,
    &grouping::kSwiss,   &grouping::kIndian, &grouping::kUnderscore,
    &grouping::kPlain};

// Not constexpr: clang cannot evaluate libstdc++'s string there.
const std::size_t kInlineCapacity = std::string().capacity();

// Keeps the worst single call beside the total, since a mean would hide it: 999 calls without an
// allocation and one with 2 give a mean of 0.002 but a `most` of 2.
void Add(AllocationRow& row, std::size_t made) {
  ++row.calls;
  row.allocations += made;
  if (made > row.most) row.most = made;
}

// The rows of one entry point.
class Tally {
 public:
  explicit Tally(const std::string& entry_point) {
    fits_.entry_point = longer_.entry_point = entry_point;
  }

  // One use of this is one call in the row, however many entry points the lambda runs. A lambda
  // that writes into a large and then a small buffer has to stay at zero for both together.
  template <class Call>
  void Buffer(Call call) {
    const std::size_t before = Allocations();
    call();
    Add(fits_, Allocations() - before);
  }

  template <class Make>
  void String(Make make) {
    const std::size_t before = Allocations();
    const std::string text = make();
    // DoNotOptimize lets the text's address escape, so the compiler cannot drop the string along
    // with the allocation being counted.
    benchmark::DoNotOptimize(text.data());
    // The size of the result picks the row. With an inline capacity of 15, a text of 15 characters
    // counts under fits_ and one of 16 under longer_.
    Add(text.size() <= kInlineCapacity ? fits_ : longer_,
        Allocations() - before);
  }

  // `allowed` keeps its default of 0 here, so a single allocation in one buffer call fails the
  // row.
  void BufferRowTo(AllocationReport& report) {
    fits_.results = "every call";
    report.rows.push_back(fits_);
  }

  void StringRowsTo(AllocationReport& report) {
    fits_.results =
        "results of at most " + std::to_string(kInlineCapacity) + " characters";
    longer_.results = "longer results";
    longer_.allowed = 1;
    report.rows.push_back(fits_);
    report.rows.push_back(longer_);
  }

 private:
  AllocationRow fits_;
  AllocationRow longer_;
};

// The value in every integer type, and the extremes of each.
template <class F>
void ForEveryIntegerType(const std::vector<std::uint64_t>& values, F f) {
  const auto each = [&](auto type) {
    using Integer = typename decltype(type)::type;
    // The cast wraps modulo the type's range, so one list serves every width: 300 becomes 44 as an
    // unsigned char.
    for (const std::uint64_t value : values) f(static_cast<Integer>(value));
    f(std::numeric_limits<Integer>::min());
    f(std::numeric_limits<Integer>::max());
  };
  each(std::type_identity<signed char>{});
  each(std::type_identity<unsigned char>{});
  each(std::type_identity<short>{});
  each(std::type_identity<unsigned short>{});
  each(std::type_identity<int>{});
  each(std::type_identity<unsigned>{});
  each(std::type_identity<long>{});
  each(std::type_identity<unsigned long>{});
  each(std::type_identity<long long>{});
  each(std::type_identity<unsigned long long>{});
  each(std::type_identity<Int128>{});
  each(std::type_identity<Uint128>{});
}

// `extreme` is true for the values whose text is very long.
template <class F>
void ForEveryFloatType(const std::vector<double>& values, F f) {
  const auto each = [&](auto type) {
    using Float = typename decltype(type)::type;
    using Limits = std::numeric_limits<Float>;
    for (const double value : values) f(static_cast<Float>(value), false);
    for (const Float extreme :
         {Limits::max(), -Limits::max(), Limits::denorm_min(),
          Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN(),
          Float{0}, -Float{0}, static_cast<Float>(1e30)}) {
      f(extreme, true);
    }
  };
  each(std::type_identity<float>{});
  each(std::type_identity<double>{});
  each(std::type_identity<long double>{});
}

constexpr int kDecimals[] = {0, 1, 2, 3, 6, 19, 20, 40};
// The largest long double has 4933 integer digits; with 3-byte separators
// and 1500 decimals it needs about 11.5 KB.
char g_big_buffer[16384];

}  // namespace

// A report without rows passes, and so does a row without calls, because its `most` is still 0.
bool AllocationReport::ok() const {
  for (const auto& row : rows) {
    if (row.most > row.allowed) return false;
  }
  return true;
}

void AllocationReport::Print() const {
  std::printf("\n%-54s %-32s %9s %8s %4s %8s\n", "heap allocations per call",
              "", "calls", "mean", "max", "allowed");
  for (const auto& row : rows) {
    // A row without calls prints a mean of 0 instead of dividing by zero.
    std::printf("%-54s %-32s %9zu %8.3f %4zu %8zu  %s\n",
                row.entry_point.c_str(), row.results.c_str(), row.calls,
                row.calls == 0 ? 0.0
                               : static_cast<double>(row.allocations) /
                                     static_cast<double>(row.calls),
                row.most, row.allowed,
                row.most <= row.allowed ? "ok" : "WRONG");
  }
}

AllocationReport CountAllocations(const std::vector<std::uint64_t>& integers,
                                  const std::vector<double>& doubles) {
  AllocationReport report;
  char* const big_end = g_big_buffer + sizeof g_big_buffer;
  char small[3];  // too small for most: the error path must not allocate

  Tally grouped_to_chars("GroupedToChars, 12 integer types, 7 styles");
  Tally grouped("Grouped, 12 integer types, 7 styles");
  // Each type sees the whole list plus its two extremes, in 7 styles: 100 integers make 12 * 102 *
  // 7 = 8,568 calls in each Tally.
  ForEveryIntegerType(integers, [&](auto value) {
    for (const grouping::Style* style : kStyles) {
      grouped_to_chars.Buffer([&] {
        benchmark::DoNotOptimize(
            grouping::GroupedToChars(g_big_buffer, big_end, value, *style));
        benchmark::DoNotOptimize(grouping::GroupedToChars(
            small, small + sizeof small, value, *style));
      });
      grouped.String([&] { return grouping::Grouped(value, *style); });
    }
  });
  grouped_to_chars.BufferRowTo(report);
  grouped.StringRowsTo(report);

  Tally int_string("IntString");
  for (const std::uint64_t value : integers) {
    // The cast keeps the low 32 bits, so 2^32 + 5 is counted as a call with 5.
    int_string.String(
        [&] { return grouping::IntString(static_cast<std::uint32_t>(value)); });
  }
  int_string.StringRowsTo(report);

  Tally fixed_to_chars("FixedToChars, float/double/long double, 7 styles");
  Tally fixed("Fixed, float/double/long double, 7 styles");
  Tally shortest_to_chars(
      "ShortestToChars, float/double/long double, 7 styles");
  Tally shortest("Shortest, float/double/long double, 7 styles");
  ForEveryFloatType(doubles, [&](auto value, bool extreme) {
    for (const grouping::Style* style : kStyles) {
      for (const int decimals : kDecimals) {
        fixed_to_chars.Buffer([&] {
          benchmark::DoNotOptimize(grouping::FixedToChars(
              g_big_buffer, big_end, value, decimals, *style));
          benchmark::DoNotOptimize(grouping::FixedToChars(
              small, small + sizeof small, value, decimals, *style));
        });
        fixed.String([&] { return grouping::Fixed(value, decimals, *style); });
      }
      // Only the nine extremes of each type get 1500 decimals, which adds 3 * 9 * 7 = 189 calls
      // whatever the length of the list.
      if (extreme) {
        fixed_to_chars.Buffer([&] {
          benchmark::DoNotOptimize(grouping::FixedToChars(g_big_buffer, big_end,
                                                          value, 1500, *style));
        });
        fixed.String([&] { return grouping::Fixed(value, 1500, *style); });
      }
      shortest_to_chars.Buffer([&] {
        benchmark::DoNotOptimize(
            grouping::ShortestToChars(g_big_buffer, big_end, value, *style));
        benchmark::DoNotOptimize(grouping::ShortestToChars(
            small, small + sizeof small, value, *style));
      });
      shortest.String([&] { return grouping::Shortest(value, *style); });
    }
  });
  fixed_to_chars.BufferRowTo(report);
  fixed.StringRowsTo(report);
  shortest_to_chars.BufferRowTo(report);
  shortest.StringRowsTo(report);

  // Widths and counts of decimals from narrow to very wide.
  Tally double_string("DoubleString");
  for (const double x : doubles) {
    double_string.String([&] { return grouping::DoubleString(x, 5, 3); });
    double_string.String([&] { return grouping::DoubleString(x, 0, 0); });
    double_string.String(
        [&] { return grouping::DoubleString(x * 1e12, 0, 2); });
    // An x of 1e15 becomes 1e305 here, which is still finite, as a double ends near 1.8e308. Its
    // text has more than 300 integer digits.
    double_string.String(
        [&] { return grouping::DoubleString(x * 1e290, 5, 3); });
    double_string.String([&] { return grouping::DoubleString(x, -30, 3); });
    double_string.String([&] { return grouping::DoubleString(x, 40, -1); });
    double_string.String([&] { return grouping::DoubleString(x, 5, 1500); });
  }
  for (const double x : {HUGE_VAL, -HUGE_VAL, std::nan(""), 0.0}) {
    double_string.String([&] { return grouping::DoubleString(x, 20, 3); });
  }
  double_string.StringRowsTo(report);
  return report;
}

}  // namespace bench
