/*
 * Turns finished benchmark runs into nanoseconds per value and prints them as tables. ReportRuns
 * fills a map keyed by the full benchmark name, and both table printers rebuild that name with
 * BenchmarkName to look times up, so they have to be called after the runs have been reported. A
 * name without a time yields -1, which carries through the ratios and is printed as "-".
 */
#include "harness.hpp"

#include <cstdio>
#include <string>

namespace bench {

// Registration and the table lookups both build names here, so a change of format keeps them in
// step.
std::string BenchmarkName(const std::string& family, const std::string& set,
                          const std::string& contender) {
  return family + "/" + set + "/" + contender;
}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const auto& run : runs) {
    // Repetitions and their median share one key and the last write wins: the library reports
    // aggregates after the single runs, so the median replaces them. Other aggregates, such as
    // mean and stddev, are skipped.
    const bool median =
        run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (!median && run.run_type != Run::RT_Iteration) continue;
    const auto rate = run.counters.find("items_per_second");
    // A run without a positive rate stores nothing, which also keeps the division below from
    // dividing by zero.
    if (rate == run.counters.end() || rate->second.value <= 0) continue;
    // function_name carries no repetition or aggregate suffix, so it equals the registered name. A
    // rate of 5e7 values per second becomes 1e9 / 5e7 = 20 ns.
    ns_per_value_[run.run_name.function_name] = 1e9 / rate->second.value;
  }
}

double TableReporter::NanosecondsPerValue(const std::string& name) const {
  const auto found = ns_per_value_.find(name);
  return found == ns_per_value_.end() ? -1 : found->second;
}

namespace {

void PrintNumber(double value, int width, int decimals) {
  // Negative means there is no number to show; the dash keeps the column's width.
  if (value < 0) {
    std::printf(" %*s", width, "-");
  } else {
    std::printf(" %*.*f", width, decimals, value);
  }
}

// Text columns count characters, not bytes.
void PrintPadded(const std::string& text, int width) {
  int characters = 0;
  // UTF-8 continuation bytes have the top bits 10 and are not counted, so a two-byte "é" counts as
  // one character.
  for (const char c : text) characters += (c & 0xc0) != 0x80 ? 1 : 0;
  // Longer text is printed whole. The clamp matters because printf takes a negative width as
  // left-justified padding of that size.
  std::printf("%s%*s", text.c_str(), std::max(0, width - characters), "");
}

}  // namespace

void TableReporter::PrintFamily(const FamilyRecord& family) const {
  constexpr int kNameWidth = 44;
  std::printf("\n");
  PrintPadded(family.name, kNameWidth);
  for (const auto& set : family.sets) {
    std::printf(" | ");
    PrintPadded(set, 20);
  }
  std::printf("\n");
  PrintPadded("", kNameWidth);
  for (std::size_t i = 0; i < family.sets.size(); ++i) {
    std::printf(" | %9s %10s", "ns/value", "x floor");
  }
  std::printf("\n");
  // The first floor listed is the denominator for the whole table.
  std::string floor;
  for (const auto& [name, role, root] : family.contenders) {
    if (role == Role::kFloor) {
      floor = name;
      break;
    }
  }
  for (const auto& [name, role, root] : family.contenders) {
    PrintPadded(name, kNameWidth);
    for (const auto& set : family.sets) {
      const double ns =
          NanosecondsPerValue(BenchmarkName(family.name, set, name));
      const double floor_ns =
          NanosecondsPerValue(BenchmarkName(family.name, set, floor));
      std::printf(" |");
      PrintNumber(ns, 9, 1);
      PrintNumber(ns >= 0 && floor_ns > 0 ? ns / floor_ns : -1, 10, 2);
    }
    std::printf("\n");
  }
  // How far ahead each of ours is of the fastest peer that writes its text.
  for (const auto& set : family.sets) {
    for (const auto& ours : family.contenders) {
      const double ours_ns =
          NanosecondsPerValue(BenchmarkName(family.name, set, ours.name));
      if (ours.role != Role::kOurs || ours_ns <= 0) continue;
      double best = -1;
      std::string best_name;
      for (const auto& peer : family.contenders) {
        const double ns =
            NanosecondsPerValue(BenchmarkName(family.name, set, peer.name));
        // Only peers with the same root as ours compete, since others write different text. A peer
        // left out of this set has no time and fails ns > 0. With ours at 10 ns and peers at 25
        // and 40, the line says 2.5 times.
        if (peer.role == Role::kPeer && peer.root == ours.root && ns > 0 &&
            (best < 0 || ns < best)) {
          best = ns;
          best_name = peer.name;
        }
      }
      if (best < 0) continue;
      std::printf("%s, %s: %.1f times as fast as the fastest peer, %s\n",
                  ours.name.c_str(), set.c_str(), best / ours_ns,
                  best_name.c_str());
    }
  }
  for (const auto& reason : family.left_out) {
    std::printf("left out: %s\n", reason.c_str());
  }
  for (const auto& note : family.notes) std::printf("%s\n", note.c_str());
}

bool TableReporter::PrintTargets(const std::vector<Target>& targets,
                                 const std::vector<FamilyRecord>& families,
                                 const std::string& ratios_path) const {
  bool all_met = true;
  std::FILE* ratios =
      ratios_path.empty() ? nullptr : std::fopen(ratios_path.c_str(), "w");
  // An unwritable file makes the result false, but the table is still printed.
  if (!ratios_path.empty() && ratios == nullptr) {
    std::printf("ERROR: cannot write %s\n", ratios_path.c_str());
    all_met = false;
  }
  std::printf("\n");
  PrintPadded("ours", 36);
  PrintPadded(" values", 22);
  std::printf(" %8s  ", "ns/value");
  PrintPadded("floor", 26);
  std::printf(" %8s %6s %7s  %s\n", "ns/value", "ratio", "target", "");
  for (const auto& target : targets) {
    const FamilyRecord* family = nullptr;
    for (const auto& candidate : families) {
      if (candidate.name == target.family) family = &candidate;
    }
    // A target whose family is not among those given prints no row and leaves the result as it is.
    if (family == nullptr) continue;
    for (const auto& set : family->sets) {
      const bool judged = set == (target.judged_set.empty()
                                      ? family->sets.front()
                                      : target.judged_set);
      const double ours =
          NanosecondsPerValue(BenchmarkName(family->name, set, target.ours));
      const double floor =
          NanosecondsPerValue(BenchmarkName(family->name, set, target.floor));
      const double ratio = ours > 0 && floor > 0 ? ours / floor : -1;
      // With at_most 1.10, 12 ns over 10 ns gives 1.20 and "MISSED". A missing time gives -1 and
      // "not run", which does not count as missed while at_most is not negative.
      const char* verdict = !judged                   ? ""
                            : ratio < 0               ? "not run"
                            : ratio <= target.at_most ? "met"
                                                      : "MISSED";
      if (judged && ratio > target.at_most) all_met = false;
      PrintPadded(target.entry_point, 36);
      std::printf(" ");
      PrintPadded(set, 21);
      PrintNumber(ours, 8, 1);
      std::printf("  ");
      PrintPadded(target.floor_label, 26);
      PrintNumber(floor, 8, 1);
      PrintNumber(ratio, 6, 2);
      if (judged) {
        std::printf(" <= %4.2f  %s\n", target.at_most, verdict);
      } else {
        std::printf("\n");
      }
      // Unjudged sets are written too, with 0 in the judged column; a missing time or ratio
      // appears as -1 rather than a dash.
      if (ratios != nullptr) {
        std::fprintf(ratios, "%s / %s\t%s\t%d\t%.2f\t%.2f\t%.3f\t%.2f\n",
                     target.entry_point.c_str(), target.floor_label.c_str(),
                     set.c_str(), judged ? 1 : 0, ours, floor, ratio,
                     target.at_most);
      }
    }
  }
  if (ratios != nullptr) std::fclose(ratios);
  return all_met;
}

}  // namespace bench
