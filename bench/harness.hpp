// The harness: contenders that write a value's text, families of them timed
// on the same value sets, the checks before timing, and the tables after.
//
// Each contender's timed loop is its own instantiation, so the call it makes
// is inlined at the call site exactly as in a user's code; the loop shape,
// the value vector, the local buffer and the sink are the same for all.
#pragma once

#include <benchmark/benchmark.h>
#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline constexpr std::size_t kBufferSize = 128;

// Where the reading rows add theirs to the table of ratios (--ratios_file),
// once the program's own targets are written there; empty: nowhere.
inline std::string& ReadingRatiosPath() {
  static std::string path;
  return path;
}

enum class Role {
  kOurs,
  kFloor,  // what a ratio is taken against
  kPeer,   // what a user would pick instead of ours
};

// What a contender's text must equal on every value before it is timed.
enum class Check {
  kSameText,       // the reference's text
  kSameDigits,     // the reference's text without its ',' separators
  kNotComparable,  // checked elsewhere: another family's floor
};

// Room for every text of a set, one after the other: the timed loops append
// each text to the one before, as a user's program fills an output buffer,
// so that no store of a text can be dropped as dead.
inline std::vector<char> OutputBuffer(std::size_t values) {
  return std::vector<char>(values * kBufferSize);
}

// After each pass over the set: the whole output counts as read.
inline void Consume(std::vector<char>& output, char* end) {
  benchmark::DoNotOptimize(output.data());
  benchmark::DoNotOptimize(end);
  benchmark::ClobberMemory();
}

// A thread's C locale for printf, for as long as this lives.
class ThreadCLocale {
 public:
  explicit ThreadCLocale(const std::string& name) {
    if (name.empty()) return;
    locale_ = newlocale(LC_NUMERIC_MASK, name.c_str(), locale_t{});
    if (locale_ != locale_t{}) previous_ = uselocale(locale_);
  }
  ~ThreadCLocale() {
    if (locale_ == locale_t{}) return;
    uselocale(previous_);
    freelocale(locale_);
  }
  ThreadCLocale(const ThreadCLocale&) = delete;
  ThreadCLocale& operator=(const ThreadCLocale&) = delete;

  static bool Exists(const std::string& name) {
    const locale_t probe = newlocale(LC_NUMERIC_MASK, name.c_str(), locale_t{});
    if (probe == locale_t{}) return false;
    freelocale(probe);
    return true;
  }

 private:
  locale_t locale_{};
  locale_t previous_{};
};

template <class Value>
struct Contender {
  std::string name;
  Role role = Role::kPeer;
  Check check = Check::kSameText;
  std::string reference;  // whose text to match; empty: the family's first of
                          // ours
  std::string c_locale;   // made the thread's locale around checks and timing
  std::function<std::string(Value)> text;
  std::function<void(benchmark::State&, const std::vector<Value>&)> time;
  std::vector<std::string> left_out_of;  // the sets it disagrees on

  Contender&& Matching(std::string name_of_reference) && {
    reference = std::move(name_of_reference);
    return std::move(*this);
  }
  Contender&& DigitsOf(std::string name_of_reference) && {
    check = Check::kSameDigits;
    reference = std::move(name_of_reference);
    return std::move(*this);
  }
  Contender&& Unchecked() && {
    check = Check::kNotComparable;
    return std::move(*this);
  }
  Contender&& UnderCLocale(std::string name_of_locale) && {
    c_locale = std::move(name_of_locale);
    return std::move(*this);
  }
};

// Every call of the timed loop inlined into it, as a call in a user's loop
// is where the compiler sees it whole: otherwise a contender's lambda stays
// a call of its own for some compilers and not others.
#if defined(__GNUC__)
#define BENCH_INLINE_ALL __attribute__((flatten))
#else
#define BENCH_INLINE_ALL
#endif

template <class Value, class Write, class Char>
BENCH_INLINE_ALL Char* AppendAll(const Write& write,
                                 const std::vector<Value>& values, Char* next,
                                 Char* last) {
  for (const Value value : values) next = write(next, last, value);
  return next;
}

template <class Value, class Make>
BENCH_INLINE_ALL char* AppendAllStrings(const Make& make,
                                        const std::vector<Value>& values,
                                        char* next) {
  for (const Value value : values) {
    const std::string text = make(value);
    std::memcpy(next, text.data(), text.size());
    next += text.size();
  }
  return next;
}

// `write(first, last, value)` writes the text of `value` at `first`, into
// [first, last), and returns one past its end.
template <class Value, class Write>
Contender<Value> IntoBuffer(std::string name, Role role, Write write) {
  Contender<Value> contender;
  contender.name = std::move(name);
  contender.role = role;
  contender.text = [write](Value value) {
    char buffer[kBufferSize];
    return std::string(buffer, write(buffer, buffer + sizeof buffer, value));
  };
  contender.time = [write](benchmark::State& state,
                           const std::vector<Value>& values) {
    std::vector<char> output = OutputBuffer(values.size());
    char* const last = output.data() + output.size();
    for (auto _ : state) {
      Consume(output, AppendAll(write, values, output.data(), last));
    }
  };
  return contender;
}

// The same into a buffer of another character type: `write(first, last,
// value)` writes code units of `Char`. Its text, for the checks, is the units
// as bytes, which for ASCII text is the char text.
template <class Value, class Char, class Write>
Contender<Value> IntoUnits(std::string name, Role role, Write write) {
  Contender<Value> contender;
  contender.name = std::move(name);
  contender.role = role;
  contender.text = [write](Value value) {
    Char buffer[kBufferSize];
    const Char* const end = write(buffer, buffer + kBufferSize, value);
    std::string text;
    for (const Char* unit = buffer; unit != end; ++unit) {
      text += static_cast<char>(*unit);
    }
    return text;
  };
  contender.time = [write](benchmark::State& state,
                           const std::vector<Value>& values) {
    std::vector<Char> output(values.size() * kBufferSize);
    Char* const last = output.data() + output.size();
    for (auto _ : state) {
      Char* const end = AppendAll(write, values, output.data(), last);
      benchmark::DoNotOptimize(output.data());
      benchmark::DoNotOptimize(end);
      benchmark::ClobberMemory();
    }
  };
  return contender;
}

// `make(value)` returns the text of `value` as a std::string, which is
// appended to the output and destroyed after each call, as in a user's loop.
template <class Value, class Make>
Contender<Value> AsString(std::string name, Role role, Make make) {
  Contender<Value> contender;
  contender.name = std::move(name);
  contender.role = role;
  contender.text = make;
  contender.time = [make](benchmark::State& state,
                          const std::vector<Value>& values) {
    std::vector<char> output = OutputBuffer(values.size());
    for (auto _ : state) {
      Consume(output, AppendAllStrings(make, values, output.data()));
    }
  };
  return contender;
}

template <class Value>
struct ValueSet {
  std::string name;
  std::vector<Value> values;
};

inline std::string ValueText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}
inline std::string ValueText(std::int64_t value) {
  return std::to_string(value);
}
inline std::string ValueText(std::uint64_t value) {
  return std::to_string(value);
}
inline std::string ValueText(std::uint32_t value) {
  return std::to_string(value);
}

// Bytes beyond ASCII as \xNN, so that a space and a no-break space differ
// on the terminal.
inline std::string Visible(const std::string& text) {
  std::string visible;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      visible += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      visible += escaped;
    }
  }
  return visible;
}

// What the tables need of a family once it is registered.
struct FamilyRecord {
  std::string name;
  std::vector<std::string> sets;
  struct Member {
    std::string name;
    Role role;
    std::string root;  // whose text it writes, through the checks
  };
  std::vector<Member> contenders;
  std::vector<std::string> left_out;
  std::vector<std::string> notes;
};

std::string BenchmarkName(const std::string& family, const std::string& set,
                          const std::string& contender);

// Contenders timed side by side on the same value sets.
template <class Value>
class Family {
 public:
  Family(std::string name, std::vector<ValueSet<Value>> sets)
      : name_(std::move(name)), sets_(std::move(sets)) {}

  void Add(Contender<Value> contender) {
    if (!contender.c_locale.empty() &&
        !ThreadCLocale::Exists(contender.c_locale)) {
      LeaveOut(contender.name,
               contender.c_locale + " is not installed (locale-gen makes it)");
      return;
    }
    contenders_.push_back(std::move(contender));
  }

  void LeaveOut(const std::string& name, const std::string& reason) {
    std::printf("left out of %s: %s: %s\n", name_.c_str(), name.c_str(),
                reason.c_str());
    left_out_.push_back(name + ": " + reason);
  }

  // Checks every contender's text on every value of each set. A peer that
  // writes anything else is left out of that set; ours or a floor that does
  // is an error.
  bool CheckAll() {
    bool ok = true;
    for (auto& contender : contenders_) {
      if (contender.check == Check::kNotComparable) continue;
      const Contender<Value>* reference = Reference(contender);
      if (reference == nullptr) {
        std::printf("ERROR in %s: %s: no contender named \"%s\"\n",
                    name_.c_str(), contender.name.c_str(),
                    contender.reference.c_str());
        ok = false;
        continue;
      }
      if (reference == &contender) continue;
      for (const auto& set : sets_) {
        const std::string mismatch = FirstMismatch(contender, *reference, set);
        if (mismatch.empty()) continue;
        if (contender.role == Role::kPeer) {
          LeaveOut(contender.name + ", on " + set.name, mismatch);
          contender.left_out_of.push_back(set.name);
        } else {
          std::printf("ERROR in %s: %s, on %s: %s\n", name_.c_str(),
                      contender.name.c_str(), set.name.c_str(),
                      mismatch.c_str());
          ok = false;
        }
      }
    }
    std::erase_if(contenders_, [&](const Contender<Value>& contender) {
      return contender.left_out_of.size() == sets_.size();
    });
    return ok;
  }

  const std::vector<ValueSet<Value>>& Sets() const { return sets_; }
  const std::vector<Value>& Values(std::size_t set) const {
    return sets_.at(set).values;
  }

  // Printed under the family's table.
  void Note(std::string note) { notes_.push_back(std::move(note)); }

  FamilyRecord Register() const {
    FamilyRecord record{name_, {}, {}, left_out_, notes_};
    for (const auto& contender : contenders_) {
      record.contenders.push_back(
          {contender.name, contender.role, Root(contender).name});
    }
    for (const auto& set : sets_) {
      record.sets.push_back(set.name);
      for (const auto& contender : contenders_) {
        const auto& skipped = contender.left_out_of;
        if (std::find(skipped.begin(), skipped.end(), set.name) !=
            skipped.end()) {
          continue;
        }
        benchmark::RegisterBenchmark(
            BenchmarkName(name_, set.name, contender.name).c_str(),
            [time = contender.time, locale = contender.c_locale,
             values = &set.values](benchmark::State& state) {
              const ThreadCLocale in_locale(locale);
              time(state, *values);
              state.SetItemsProcessed(
                  state.iterations() *
                  static_cast<std::int64_t>(values->size()));
            });
      }
    }
    return record;
  }

 private:
  const Contender<Value>* Reference(const Contender<Value>& contender) const {
    for (const auto& candidate : contenders_) {
      if (contender.reference.empty() ? candidate.role == Role::kOurs
                                      : candidate.name == contender.reference) {
        return &candidate;
      }
    }
    return nullptr;
  }

  // The contender whose text this one's is checked equal to, through every
  // step; itself when it has none.
  const Contender<Value>& Root(const Contender<Value>& contender) const {
    const Contender<Value>* root = &contender;
    for (std::size_t steps = 0; steps < contenders_.size(); ++steps) {
      if (root->check != Check::kSameText) break;
      const Contender<Value>* next = Reference(*root);
      if (next == nullptr || next == root) break;
      root = next;
    }
    return *root;
  }

  std::string FirstMismatch(const Contender<Value>& contender,
                            const Contender<Value>& reference,
                            const ValueSet<Value>& set) const {
    for (const Value value : set.values) {
      std::string expected = reference.text(value);
      if (contender.check == Check::kSameDigits) std::erase(expected, ',');
      std::string got;
      {
        const ThreadCLocale in_locale(contender.c_locale);
        got = contender.text(value);
      }
      if (got != expected) {
        return "writes \"" + Visible(got) + "\" for " + ValueText(value) +
               " where " + reference.name + " writes \"" +
               Visible(reference.text(value)) + "\"" +
               (contender.check == Check::kSameDigits
                    ? " (the digits must be equal)"
                    : "");
      }
    }
    return {};
  }

  std::string name_;
  std::vector<ValueSet<Value>> sets_;
  std::vector<Contender<Value>> contenders_;
  std::vector<std::string> left_out_;
  std::vector<std::string> notes_;
};

// A ratio of our time to a floor's, with the most it may be.
struct Target {
  std::string entry_point;
  std::string family;
  std::string ours;
  std::string floor;
  std::string floor_label;
  double at_most;
  // The value set it is judged on; empty: the family's first.
  std::string judged_set = {};
};

// Keeps the median of each benchmark's repetitions, or its single run when
// there are none, and prints only the tables, after all runs.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  // Nanoseconds per value, or a negative number when it was not run.
  double NanosecondsPerValue(const std::string& name) const;

  void PrintFamily(const FamilyRecord& family) const;
  // One row per target and value set, judged on the family's first set
  // or the target's own;
  // false when one was missed. With a path, the same rows as tab-separated
  // values there: label, set, judged, ours and floor ns, ratio, target.
  bool PrintTargets(const std::vector<Target>& targets,
                    const std::vector<FamilyRecord>& families,
                    const std::string& ratios_path) const;

 private:
  std::map<std::string, double> ns_per_value_;
};

}  // namespace bench
