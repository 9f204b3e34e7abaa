// Reading numbers back: FromChars on grouped text against std::from_chars on
// the same numbers' plain text (the floor). Every reader's value is checked
// equal to the number written on the whole set before anything is timed.
//
// Registered from here into the one benchmark program; its table is printed
// when the program ends, after the others, from the timings it takes itself.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "grouping/grouping.hpp"
#include "harness.hpp"

namespace {

// Texts per set: as many as the writers' rows, so that no branch predictor
// learns the set; GROUPING_BENCH_VALUES=N sets another count, as for them.
std::size_t ValueCount() {
  const char* const count = std::getenv("GROUPING_BENCH_VALUES");
  if (count == nullptr) return std::size_t{1} << 16;
  // Text that strtoull can't read gives 0, and the max turns that into one value, so the per-value
  // division in Time never divides by zero.
  return std::max<std::size_t>(1, std::strtoull(count, nullptr, 10));
}
// Must stay above `registration`: objects of one file are initialised in order of definition, and
// that constructor builds the sets from this count.
const std::size_t kValues = ValueCount();

// Texts one after the other in one buffer, as a file or a column holds them.
struct Texts {
  std::vector<char> bytes;
  // Offset and size of each text. Offsets rather than pointers, because `bytes` may move as it
  // grows. "1,234" followed by "56" gives {0, 5} and {5, 2}. Both are 32 bits wide, so one buffer
  // has to stay below 4 GiB.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;

  void Add(const std::string& text) {
    // The span is recorded before the insert, while the buffer's size is still the offset at which
    // the new text will begin.
    spans.emplace_back(static_cast<std::uint32_t>(bytes.size()),
                       static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
};

// The three lists run in parallel: entry i of `grouped` and of `plain` spells values[i]. Add's
// check relies on that, so the texts may only be made once the values are in their final order.
template <class Value>
struct ValueSet {
  std::string name;
  std::vector<Value> values;
  Texts grouped;
  Texts plain;
};

// CPU time of the calling thread, so time spent waiting is left out. Only the difference of two
// calls means anything.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) +
         1e-9 * static_cast<double>(now.tv_nsec);
}

// Nanoseconds per value of every run, by benchmark name, with the run's
// iteration count: the repetitions are the runs of the most iterations.
struct Run {
  std::int64_t iterations;
  // The refusal benchmarks store nanoseconds per byte here instead, and Median treats both alike.
  double ns_per_value;
};
std::map<std::string, std::vector<Run>>& Runs() {
  static std::map<std::string, std::vector<Run>> runs;
  return runs;
}

// Gives -1 for a name that never ran, for example one left out by a filter; the callers test for a
// negative result. With an even number of runs it takes the upper of the two middle times.
double Median(const std::string& name) {
  const auto found = Runs().find(name);
  if (found == Runs().end() || found->second.empty()) return -1;
  std::int64_t most = 0;
  // The library may call a benchmark with small iteration counts first, to find one that takes
  // long enough. Of runs with 1, 1000, 50000, 50000 and 50000 iterations only the last three
  // count.
  for (const Run& run : found->second) most = std::max(most, run.iterations);
  std::vector<double> times;
  for (const Run& run : found->second) {
    if (run.iterations == most) times.push_back(run.ns_per_value);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// One iteration reads the whole set, so a run's time is divided by iterations times texts: 10
// iterations over 65,536 texts in 6.5536 ms are 655,360 values at 10 ns each. The clock is read
// just outside the loop, which keeps its own cost out of the single reads.
template <class Read>
void Time(benchmark::State& state, const std::string& name, const Texts& texts,
          Read read) {
  const char* const bytes = texts.bytes.data();
  const double start = ThreadSeconds();
  for (auto _ : state) {
    for (const auto& [offset, size] : texts.spans) {
      read(bytes + offset, bytes + offset + size);
    }
  }
  const double seconds = ThreadSeconds() - start;
  const auto values =
      state.iterations() * static_cast<std::int64_t>(texts.spans.size());
  state.SetItemsProcessed(values);
  Runs()[name].push_back({static_cast<std::int64_t>(state.iterations()),
                          1e9 * seconds / static_cast<double>(values)});
}

// Every count of digits from 1 to 20 equally often, and uniform over 64 bits.
std::vector<ValueSet<std::uint64_t>> IntegerSets() {
  // A fixed seed, so that every run of the program draws the same set for a given count.
  std::mt19937_64 rng(90);
  ValueSet<std::uint64_t> every{"every digit count", {}, {}, {}};
  ValueSet<std::uint64_t> uniform{"64-bit uniform", {}, {}, {}};
  for (std::size_t i = 0; i < kValues; ++i) {
    const int digits = 1 + static_cast<int>(i % 20);
    std::uint64_t low = 1;
    // `low` becomes the smallest number of that many digits: 3 digits give 100, and `high` is then
    // 999. For 20 digits low * 10 would overflow, so the type's maximum stands in. For one digit
    // the range starts at 0, not 1, so that zero is drawn too.
    for (int d = 1; d < digits; ++d) low *= 10;
    const std::uint64_t high =
        digits == 20 ? std::numeric_limits<std::uint64_t>::max() : low * 10 - 1;
    every.values.push_back(std::uniform_int_distribution<std::uint64_t>(
        digits == 1 ? 0 : low, high)(rng));
    uniform.values.push_back(rng());
  }
  // The loop above cycles through the digit counts with a period of 20, an order a branch
  // predictor could learn. The texts are made after this, so they follow the shuffled order.
  std::shuffle(every.values.begin(), every.values.end(), rng);
  std::vector<ValueSet<std::uint64_t>> sets = {every, uniform};
  for (auto& set : sets) {
    for (const std::uint64_t value : set.values) {
      set.grouped.Add(grouping::Grouped(value));
      set.plain.Add(std::to_string(value));
    }
  }
  return sets;
}

// Money: two decimals, magnitudes spread evenly over the decades from 0.01 to
// 1e9, half of them negative.
ValueSet<double> MoneySet() {
  std::mt19937_64 rng(91);
  ValueSet<double> set{"money, 0.01 to 1e9", {}, {}, {}};
  std::uniform_real_distribution<double> exponent(-2, 9);
  for (std::size_t i = 0; i < kValues; ++i) {
    // Whole cents, and at least one, so that no value is zero or negative zero. An exponent of 3.5
    // gives 3162.2777, then 316228 cents, which is 3162.28.
    const double cents =
        std::max(1.0, std::round(std::pow(10.0, exponent(rng)) * 100));
    const std::string plain = grouping::Fixed(
        (rng() & 1) != 0 ? -cents / 100 : cents / 100, 2, grouping::kPlain);
    // The expected value is read back from the plain text, so it is exactly the double which that
    // text spells; Add compares bit by bit. The grouped text is then written from the same double.
    double value = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), value);
    set.values.push_back(value);
    set.plain.Add(plain);
    set.grouped.Add(grouping::Fixed(value, 2));
  }
  return set;
}

// Six decimals: magnitudes spread evenly over the decades from 1 to 1e9,
// half of them negative, as FixedToChars(x, 6) writes them.
ValueSet<double> SixDecimalsSet() {
  std::mt19937_64 rng(92);
  ValueSet<double> set{"6 decimals, 1 to 1e9", {}, {}, {}};
  std::uniform_real_distribution<double> exponent(0, 9);
  for (std::size_t i = 0; i < kValues; ++i) {
    const double magnitude = std::pow(10.0, exponent(rng));
    const std::string plain = grouping::Fixed(
        (rng() & 1) != 0 ? -magnitude : magnitude, 6, grouping::kPlain);
    // Six decimals drop part of the magnitude, so the value to expect is the one the text spells,
    // not the one drawn.
    double value = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), value);
    set.values.push_back(value);
    set.plain.Add(plain);
    set.grouped.Add(grouping::Fixed(value, 6));
  }
  return set;
}

struct Contender {
  std::string name;
  // Marks the row whose time the other rows of the same set are divided by.
  bool floor;
};

// Sets and contenders hold each name once, in the order Add first saw it. The report walks every
// pairing of the two and leaves out those without a run.
struct Table {
  std::string title;
  std::vector<std::string> sets;
  std::vector<Contender> contenders;
};

std::vector<Table>& Tables() {
  static std::vector<Table> tables;
  return tables;
}

// The most a row may take of its floor's time, by benchmark name; rows
// without one are shown only.
std::map<std::string, double>& Targets() {
  static std::map<std::string, double> targets;
  return targets;
}

// The one key under which a row is registered, timed and given its target, so all three have to
// build it here.
std::string Name(const Table& table, const std::string& set,
                 const std::string& contender) {
  return "parse/" + table.title + "/" + set + "/" + contender;
}

// Exits with status 1. When Add calls it, `registration` is still being constructed, so its
// destructor doesn't run and no table is printed.
[[noreturn]] void Mismatch(const std::string& what, const std::string& text) {
  std::printf("ERROR in the reading benchmark: %s reads \"%s\" wrongly\n",
              what.c_str(), text.c_str());
  std::exit(1);
}

// Checks the reader on the whole set, then registers its benchmark. The benchmark runs later and
// keeps a reference to the set's texts, so `set` must live until then; a temporary or a local copy
// would leave it dangling.
template <class Value, class Read>
void Add(Table& table, const ValueSet<Value>& set, const Contender& contender,
         bool plain_text, Read read) {
  const Texts& texts = plain_text ? set.plain : set.grouped;
  for (std::size_t i = 0; i < set.values.size(); ++i) {
    const auto [offset, size] = texts.spans[i];
    const char* const begin = texts.bytes.data() + offset;
    // A fresh value for each text, so that a result left by the text before can't pass for this
    // one. memcmp compares the bits: a double off in its last place, or a zero with the wrong
    // sign, counts as a mismatch.
    Value value{};
    if (!read(begin, begin + size, value) ||
        std::memcmp(&value, &set.values[i], sizeof value) != 0) {
      Mismatch(contender.name, std::string(begin, size));
    }
  }
  if (std::find(table.sets.begin(), table.sets.end(), set.name) ==
      table.sets.end()) {
    table.sets.push_back(set.name);
  }
  if (std::none_of(
          table.contenders.begin(), table.contenders.end(),
          [&](const Contender& c) { return c.name == contender.name; })) {
    table.contenders.push_back(contender);
  }
  const std::string name = Name(table, set.name, contender.name);
  benchmark::RegisterBenchmark(
      name.c_str(), [name, &texts, read](benchmark::State& state) {
        Time(state, name, texts, [&read](const char* first, const char* last) {
          Value value{};
          const bool ok = read(first, last, value);
          // Without these two the compiler could drop a read whose result nobody uses.
          benchmark::DoNotOptimize(value);
          benchmark::DoNotOptimize(ok);
        });
      });
}

// Parse's refusal of an untrusted text must cost time in proportion to it:
// a long number whose first group is too long, refused strictly.
constexpr std::size_t kRefusedSizes[] = {100'000, 400'000, 1'000'000,
                                         4'000'000};
// Most that the time per byte may grow over the shortest text's. Linear work stays near 1;
// quadratic work would reach 40 at the largest size, which is 40 times the smallest.
constexpr double kMostGrowthPerByte = 2.0;

std::string RefusalName(std::size_t size) {
  return "parse/refusal/" + std::to_string(size / 1000) + " KB";
}

// The benchmarks refer to the strings in `texts`, so the vector must outlive them and must not
// change afterwards. The time per refusal includes throwing and catching the exception.
void RegisterRefusals(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    const std::string name = RefusalName(text.size());
    benchmark::RegisterBenchmark(
        name.c_str(), [name, &text](benchmark::State& state) {
          const double start = ThreadSeconds();
          for (auto _ : state) {
            try {
              benchmark::DoNotOptimize(grouping::Parse<double>(text));
              // Reached only if Parse returned instead of throwing.
              Mismatch("Parse", "a misplaced separator");
            } catch (const std::invalid_argument& refusal) {
              benchmark::DoNotOptimize(refusal.what());
            }
          }
          const double seconds = ThreadSeconds() - start;
          const auto bytes =
              state.iterations() * static_cast<std::int64_t>(text.size());
          state.SetBytesProcessed(bytes);
          Runs()[name].push_back({static_cast<std::int64_t>(state.iterations()),
                                  1e9 * seconds / static_cast<double>(bytes)});
        });
  }
}

std::vector<std::string> RefusedTexts() {
  std::vector<std::string> texts;
  for (const std::size_t size : kRefusedSizes) {
    // Four digits before the first comma make the first group too long. Each step adds 4 bytes,
    // and the sizes are multiples of 4, so they are met exactly: 100,000 is 4 + 24,999 * 4.
    std::string text = "1000";
    while (text.size() + 4 <= size) text += ",000";
    texts.push_back(text);
  }
  return texts;
}

// Success alone isn't enough: a reader that stops at the comma of "1,234" reports no error but
// leaves `ptr` short of the end.
bool ReadWhole(std::from_chars_result result, const char* last) {
  return result.ec == std::errc{} && result.ptr == last;
}

// The constructor builds, checks and registers everything before main, and the destructor prints
// the results after it. The sets are members because the registered benchmarks refer to their
// texts.
struct Registration {
  std::vector<ValueSet<std::uint64_t>> integers = IntegerSets();
  ValueSet<double> money = MoneySet();
  ValueSet<double> six_decimals = SixDecimalsSet();
  std::vector<std::string> refused = RefusedTexts();

  Registration() {
    // Made first, so that they outlive this.
    Runs();
    Targets();
    bench::ReadingRatiosPath();
    RegisterRefusals(refused);
    Tables().push_back({"std::uint64_t", {}, {}});
    Table& integer_table = Tables().back();
    const Contender strict{"grouping::FromChars, grouped", false};
    const Contender lenient{"grouping::FromChars, grouped, lenient", false};
    for (const auto& set : integers) {
      Add(integer_table, set, strict, false,
          [](const char* first, const char* last, std::uint64_t& value) {
            return ReadWhole(grouping::FromChars(first, last, value), last);
          });
      Add(integer_table, set, lenient, false,
          [](const char* first, const char* last, std::uint64_t& value) {
            return ReadWhole(
                grouping::FromChars(first, last, value, grouping::kEnglish,
                                    grouping::Leniency::kLenient),
                last);
          });
      // The same reader where there are no separators: what they cost.
      Add(integer_table, set, {"grouping::FromChars, plain", false}, true,
          [](const char* first, const char* last, std::uint64_t& value) {
            return ReadWhole(grouping::FromChars(first, last, value), last);
          });
      Add(integer_table, set, {"std::from_chars, plain", true}, true,
          [](const char* first, const char* last, std::uint64_t& value) {
            return ReadWhole(std::from_chars(first, last, value), last);
          });
    }
    // Relies on the order in which IntegerSets returns its sets: every digit count first, uniform
    // second.
    const std::string& every = integers[0].name;
    Targets()[Name(integer_table, every, strict.name)] = 1.00;
    Targets()[Name(integer_table, every, lenient.name)] = 1.10;
    Targets()[Name(integer_table, integers[1].name, strict.name)] = 1.25;
    // Adding a table may move the first one in memory, so `integer_table` must not be used from
    // here on.
    Tables().push_back({"double", {}, {}});
    Table& double_table = Tables().back();
    // Pointers, because a braced list of the sets themselves would hold copies that die with the
    // loop, while the benchmarks still refer to their texts.
    for (const ValueSet<double>* set : {&money, &six_decimals}) {
      Add(double_table, *set, strict, false,
          [](const char* first, const char* last, double& value) {
            return ReadWhole(grouping::FromChars(first, last, value), last);
          });
#if defined(__cpp_lib_to_chars)
      Add(double_table, *set, {"std::from_chars, plain", true}, true,
          [](const char* first, const char* last, double& value) {
            return ReadWhole(std::from_chars(first, last, value), last);
          });
#endif
    }
    Targets()[Name(double_table, money.name, strict.name)] = 1.25;
    // A target below 1 asks the grouped reader to beat the floor, here by at least 15 percent.
    Targets()[Name(double_table, six_decimals.name, strict.name)] = 0.85;
  }

  // After the program's other tables; the rows with a target are also added
  // to run_all_builds.sh's table of ratios.
  ~Registration() {
    // Nothing was timed, for example because a filter chose only other benchmarks, so there is
    // nothing to report.
    if (Runs().empty()) return;
    bool all_met = true;
    const std::string& ratios_path = bench::ReadingRatiosPath();
    std::FILE* ratios =
        ratios_path.empty() ? nullptr : std::fopen(ratios_path.c_str(), "a");
    std::printf(
        "\nreading numbers back, %zu texts a set, ns per value (median of the "
        "repetitions), against std::from_chars on the plain text\n",
        kValues);
    for (const Table& table : Tables()) {
      for (const std::string& set : table.sets) {
        std::string floor;
        for (const Contender& contender : table.contenders) {
          if (contender.floor) floor = contender.name;
        }
        const double floor_ns = Median(Name(table, set, floor));
        for (const Contender& contender : table.contenders) {
          const std::string name = Name(table, set, contender.name);
          const double ns = Median(name);
          if (ns < 0) continue;
          // If the floor wasn't run its median is -1; the row then shows a ratio of -1 and its
          // target isn't judged.
          const double ratio = floor_ns > 0 ? ns / floor_ns : -1;
          std::printf("%-14s %-22s %-40s %7.1f %6.2f", table.title.c_str(),
                      set.c_str(), contender.name.c_str(), ns, ratio);
          const auto target = Targets().find(name);
          if (target != Targets().end() && ratio > 0) {
            const bool met = ratio <= target->second;
            all_met &= met;
            std::printf("  <= %.2f %s", target->second, met ? "met" : "MISSED");
            if (ratios != nullptr) {
              // One line of tab-separated fields. The label takes what follows ", " in the
              // contender's name, "grouped" for "grouping::FromChars, grouped", so each contender
              // with a target needs that separator in its name.
              std::fprintf(
                  ratios,
                  "FromChars(%s), %s / from_chars, "
                  "plain\t%s\t1\t%.2f\t%.2f\t%.3f\t%.2f\n",
                  table.title.c_str(),
                  contender.name.substr(contender.name.find(", ") + 2).c_str(),
                  set.c_str(), ns, floor_ns, ratio, target->second);
            }
          }
          std::printf("\n");
        }
      }
    }
    if (ratios != nullptr) std::fclose(ratios);
    std::printf(
        "\nParse's refusal of a misplaced separator, ns per byte of the text "
        "(median), against the shortest text's\n");
    const double shortest = Median(RefusalName(refused.front().size()));
    for (const std::string& text : refused) {
      const double ns = Median(RefusalName(text.size()));
      // Growth is measured against the shortest text, so if that one wasn't run no refusal row is
      // printed.
      if (ns < 0 || shortest <= 0) continue;
      const double growth = ns / shortest;
      const bool met = growth <= kMostGrowthPerByte;
      all_met &= met;
      // The milliseconds are for one whole refusal: 2 ns per byte over 4,000,000 bytes is 8 ms.
      std::printf(
          "%-14s %9zu bytes %8.2f ns/byte %10.3f ms %6.2f  <= %.2f %s\n",
          "refusal", text.size(), ns,
          ns * 1e-6 * static_cast<double>(text.size()), growth,
          kMostGrowthPerByte, met ? "met" : "MISSED");
    }
    std::printf("%s\n", all_met ? "every reading target met"
                                : "some reading targets missed");
  }
};

const Registration registration;

}  // namespace
