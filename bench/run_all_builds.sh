#!/bin/sh
# Builds the benchmark with g++ -O2, g++ -O3 and clang++ -O2, runs the three
# one after the other, and prints one table of ratios to the floor with a
# column per build.
#
#   bench/run_all_builds.sh [grouping_bench arguments...]
#
# GROUPING_BENCH_CPUS: the cores to pin each run to with taskset (e.g. 2,3);
#   unset, no pinning.
# GROUPING_BENCH_ALL_SETS=1: a row for every value set, not only the set each
#   target is judged on.
# GROUPING_BENCH_JOBS: parallel build jobs (8).
# Each build's whole output stays in build/<preset>/bench.txt.
set -eu

cd "$(dirname "$0")/.."
presets="bench-gcc-O2 bench-gcc-O3 bench-clang-O2"
jobs=${GROUPING_BENCH_JOBS:-8}
pin=""
if [ -n "${GROUPING_BENCH_CPUS:-}" ]; then pin="taskset -c $GROUPING_BENCH_CPUS"; fi

for preset in $presets; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" >/dev/null
done

status=0
for preset in $presets; do
  echo "running $preset" >&2
  # shellcheck disable=SC2086 # $pin is a command and its arguments
  $pin "build/$preset/bench/grouping_bench" --benchmark_repetitions=9 \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.05 \
    "--ratios_file=build/$preset/ratios.tsv" "$@" \
    >"build/$preset/bench.txt" || status=1
  grep -E '^(compiler|load average|ERROR|left out)' "build/$preset/bench.txt" \
    | sed "s/^/$preset: /" >&2 || true
done

# label, set, judged, ours ns, floor ns, ratio, target: one file per build.
awk -F '\t' -v all="${GROUPING_BENCH_ALL_SETS:-0}" '
  FNR == 1 { build++ }
  all == 1 || $3 == 1 {
    key = $1 "\t" $2
    if (!(key in seen)) { seen[key] = 1; order[++rows] = key; target[key] = $7 }
    ratio[key, build] = $6
  }
  END {
    print "| ratio to the floor | values | g++ -O2 | g++ -O3 | clang++ -O2 | target | |"
    print "|---|---|---:|---:|---:|---:|---|"
    for (i = 1; i <= rows; i++) {
      key = order[i]
      split(key, part, "\t")
      line = "| " part[1] " | " part[2]
      verdict = "met"
      for (b = 1; b <= build; b++) {
        r = ratio[key, b]
        if (r == "" || r < 0) { line = line " | -"; verdict = "not run"; continue }
        line = line sprintf(" | %.2f", r)
        if (r > target[key] + 0 && verdict == "met") verdict = "missed"
      }
      print line sprintf(" | <= %.2f | %s |", target[key], verdict)
    }
  }' $(for preset in $presets; do echo "build/$preset/ratios.tsv"; done)
exit $status
