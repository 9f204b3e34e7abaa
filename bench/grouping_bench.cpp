// Grouped numbers against the ungrouped floor and every peer a C++ developer
// can pick. Every contender must write exactly what our routines write on
// the whole input set before anything is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <locale>
#include <map>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "grouping/grouping.hpp"

#if GROUPING_BENCH_HAVE_FMT
#include <fmt/format.h>
#endif
#if GROUPING_BENCH_HAVE_ICU
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#endif

// Every heap allocation in the process, to check what the routines cost.
namespace {
std::size_t g_allocations = 0;
}
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr std::size_t kValues = 4096;
constexpr const char* kGroupingLocale = "en_US.UTF-8";

// Integers of every length from 1 to 10 digits, equally often, shuffled.
std::vector<std::uint32_t> MakeIntegers() {
  std::mt19937_64 rng(20261222);
  std::vector<std::uint32_t> values;
  for (std::size_t i = 0; i < kValues; ++i) {
    const int digits = 1 + static_cast<int>(i % 10);
    const std::uint64_t low =
        digits == 1 ? 0 : static_cast<std::uint64_t>(std::pow(10, digits - 1));
    const std::uint64_t high = std::min<std::uint64_t>(
        static_cast<std::uint64_t>(std::pow(10, digits)) - 1, 4294967295u);
    values.push_back(static_cast<std::uint32_t>(
        std::uniform_int_distribution<std::uint64_t>(low, high)(rng)));
  }
  std::shuffle(values.begin(), values.end(), rng);
  return values;
}

// Magnitudes from 1 to 10^9, spread evenly over the decades, both signs.
std::vector<double> MakeDoubles() {
  std::mt19937_64 rng(20261223);
  std::uniform_real_distribution<double> decade(0.0, 9.0);
  std::vector<double> values;
  for (std::size_t i = 0; i < kValues; ++i) {
    const double magnitude = std::pow(10.0, decade(rng));
    values.push_back(rng() & 1 ? -magnitude : magnitude);
  }
  return values;
}

const std::vector<std::uint32_t>& Integers() {
  static const auto values = MakeIntegers();
  return values;
}
const std::vector<double>& Doubles() {
  static const auto values = MakeDoubles();
  return values;
}

template <typename Value>
using Formatter = std::string (*)(Value);

template <typename Value>
struct Contender {
  std::string name;
  Formatter<Value> format;
  bool is_ours = false;
  bool is_floor = false;  // ungrouped: the cost of writing the digits at all
};

std::string ToCharsInteger(std::uint32_t n) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  return std::string(buffer, end);
}

std::string ToCharsFixed3(double x) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, x,
                                 std::chars_format::fixed, 3)
                       .ptr;
  return std::string(buffer, end);
}

bool HaveGroupingLocale() {
  static const bool have = [] {
    try {
      std::locale probe(kGroupingLocale);
      return std::setlocale(LC_NUMERIC, kGroupingLocale) != nullptr;
    } catch (const std::exception&) {
      return false;
    }
  }();
  return have;
}

const std::locale& GroupingLocale() {
  static const std::locale locale(kGroupingLocale);
  return locale;
}

std::vector<Contender<std::uint32_t>> IntegerContenders() {
  std::vector<Contender<std::uint32_t>> contenders;
  contenders.push_back({"grouping::IntString", grouping::IntString, true});
  contenders.push_back(
      {"std::to_chars (no grouping)", ToCharsInteger, false, true});
  if (HaveGroupingLocale()) {
    contenders.push_back(
        {"snprintf %'u", [](std::uint32_t n) {
           char buffer[32];
           const int length = std::snprintf(buffer, sizeof buffer, "%'u", n);
           return std::string(buffer, static_cast<std::size_t>(length));
         }});
    contenders.push_back(
        {"std::ostringstream, grouping locale", [](std::uint32_t n) {
           std::ostringstream out;
           out.imbue(GroupingLocale());
           out << n;
           return out.str();
         }});
  } else {
    std::cout
        << "left out: snprintf and std::ostringstream with a grouping locale ("
        << kGroupingLocale << " is not installed; locale-gen makes it)\n";
  }
#if GROUPING_BENCH_HAVE_FMT
  contenders.push_back({"fmt::group_digits", [](std::uint32_t n) {
                          return fmt::format("{}", fmt::group_digits(n));
                        }});
  if (HaveGroupingLocale()) {
    contenders.push_back({"fmt::format {:L}", [](std::uint32_t n) {
                            return fmt::format(GroupingLocale(), "{:L}", n);
                          }});
  }
#else
  std::cout << "left out: fmt (not found; Debian's libfmt-dev has it)\n";
#endif
#if GROUPING_BENCH_HAVE_ICU
  contenders.push_back(
      {"ICU NumberFormatter", [](std::uint32_t n) {
         static const auto formatter =
             icu::number::NumberFormatter::withLocale(icu::Locale::getUS());
         UErrorCode status = U_ZERO_ERROR;
         std::string text;
         formatter.formatInt(n, status).toString(status).toUTF8String(text);
         return text;
       }});
#else
  std::cout << "left out: ICU (not found; Debian's libicu-dev has it)\n";
#endif
  return contenders;
}

std::vector<Contender<double>> DoubleContenders() {
  std::vector<Contender<double>> contenders;
  contenders.push_back(
      {"grouping::DoubleString(x, 5, 3)",
       [](double x) { return grouping::DoubleString(x, 5, 3); }, true});
  contenders.push_back(
      {"std::to_chars fixed 3 (no grouping)", ToCharsFixed3, false, true});
  if (HaveGroupingLocale()) {
    contenders.push_back(
        {"snprintf %'5.3f", [](double x) {
           char buffer[64];
           const int length = std::snprintf(buffer, sizeof buffer, "%'5.3f", x);
           return std::string(buffer, static_cast<std::size_t>(length));
         }});
    contenders.push_back({"std::ostringstream, grouping locale", [](double x) {
                            std::ostringstream out;
                            out.imbue(GroupingLocale());
                            out << std::fixed << std::setprecision(3)
                                << std::setw(5) << x;
                            return out.str();
                          }});
  }
#if GROUPING_BENCH_HAVE_FMT
  if (HaveGroupingLocale()) {
    contenders.push_back({"fmt::format {:5.3Lf}", [](double x) {
                            return fmt::format(GroupingLocale(), "{:5.3Lf}", x);
                          }});
  }
#endif
#if GROUPING_BENCH_HAVE_ICU
  contenders.push_back(
      {"ICU NumberFormatter, 3 decimals", [](double x) {
         static const auto formatter =
             icu::number::NumberFormatter::withLocale(icu::Locale::getUS())
                 .precision(icu::number::Precision::fixedFraction(3));
         UErrorCode status = U_ZERO_ERROR;
         std::string text;
         formatter.formatDouble(x, status).toString(status).toUTF8String(text);
         return text;
       }});
#endif
  return contenders;
}

// Same work or no comparison: a contender that writes anything else is
// dropped, loudly.
template <typename Value>
void KeepThoseThatAgree(std::vector<Contender<Value>>& contenders,
                        const std::vector<Value>& values) {
  const auto& ours = contenders.front();
  std::erase_if(contenders, [&](const Contender<Value>& contender) {
    if (contender.is_ours || contender.is_floor) return false;
    for (const Value value : values) {
      const std::string expected = ours.format(value);
      const std::string got = contender.format(value);
      if (got != expected) {
        std::cout << "left out: " << contender.name << " writes \"" << got
                  << "\" where " << ours.name << " writes \"" << expected
                  << "\"\n";
        return true;
      }
    }
    return false;
  });
}

template <typename Value>
void RegisterAll(const char* family,
                 const std::vector<Contender<Value>>& contenders,
                 const std::vector<Value>& values) {
  for (const auto& contender : contenders) {
    benchmark::RegisterBenchmark(
        (std::string(family) + "/" + contender.name).c_str(),
        [format = contender.format, &values](benchmark::State& state) {
          for (auto _ : state) {
            for (const Value value : values) {
              std::string text = format(value);
              benchmark::DoNotOptimize(text.data());
              benchmark::ClobberMemory();
            }
          }
          state.SetItemsProcessed(state.iterations() *
                                  static_cast<std::int64_t>(values.size()));
        });
  }
}

// Our routines must not allocate for results that fit std::string's inline
// buffer, and must allocate exactly once for longer ones.
bool CheckAllocations() {
  constexpr std::size_t kInline = std::string().capacity();
  std::size_t inline_results = 0, long_results = 0, bad = 0;
  const auto check = [&](auto make) {
    const std::size_t before = g_allocations;
    const std::string text = make();
    const std::size_t made = g_allocations - before;
    const std::size_t expected = text.size() <= kInline ? 0 : 1;
    (text.size() <= kInline ? inline_results : long_results) += 1;
    if (made != expected) ++bad;
  };
  for (const auto n : Integers()) check([n] { return grouping::IntString(n); });
  for (const auto x : Doubles()) {
    check([x] { return grouping::DoubleString(x, 5, 3); });
    check([x] { return grouping::DoubleString(x * 1e12, 0, 2); });
    check([x] { return grouping::DoubleString(x * 1e290, 5, 3); });
    check([x] { return grouping::DoubleString(x, -30, 3); });
    check([x] { return grouping::DoubleString(x, 5, 1500); });
  }
  std::cout << "heap allocations: " << inline_results << " results of at most "
            << kInline << " characters, " << long_results << " longer; "
            << (bad == 0 ? "none and exactly one respectively, as required"
                         : std::to_string(bad) + " results allocated otherwise")
            << "\n";
  return bad == 0;
}

// Prints the summary table from the median of the repetitions, or from the
// single run when there are none.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // Only the table is printed, after all runs.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      const bool median =
          run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || run.run_type == Run::RT_Iteration) {
        medians_[run.run_name.function_name] =
            run.GetAdjustedRealTime() / static_cast<double>(kValues);
      }
    }
  }

  template <typename Value>
  void PrintTable(const char* family,
                  const std::vector<Contender<Value>>& contenders) {
    if (medians_.empty()) return;
    double floor = 0, ours = 0, best_peer = 0;
    for (const auto& contender : contenders) {
      const double ns = medians_[std::string(family) + "/" + contender.name];
      if (contender.is_floor) floor = ns;
      if (contender.is_ours) ours = ns;
      if (!contender.is_floor && !contender.is_ours &&
          (best_peer == 0 || ns < best_peer))
        best_peer = ns;
    }
    std::printf("\n%-44s %12s %14s\n", family, "ns/value", "x floor");
    for (const auto& contender : contenders) {
      const double ns = medians_[std::string(family) + "/" + contender.name];
      std::printf("%-44s %12.1f %14.2f\n", contender.name.c_str(), ns,
                  ns / floor);
    }
    if (best_peer > 0) {
      std::printf("%s is %.1f times faster than the best grouping peer\n",
                  contenders.front().name.c_str(), best_peer / ours);
    }
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  auto integers = IntegerContenders();
  auto doubles = DoubleContenders();
  KeepThoseThatAgree(integers, Integers());
  KeepThoseThatAgree(doubles, Doubles());
  const bool allocations_ok = CheckAllocations();

  RegisterAll("integers", integers, Integers());
  RegisterAll("doubles", doubles, Doubles());

  std::cout << "compiler: " << __VERSION__ << "; " << kValues
            << " values per round; medians of the repetitions\n";
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable("integers", integers);
  reporter.PrintTable("doubles", doubles);
  benchmark::Shutdown();
  return allocations_ok ? 0 : 1;
}
