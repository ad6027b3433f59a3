#!/usr/bin/env bash
# Builds the release preset's benchmarks and runs them all, then prints the table: each of our
# paths beside its baseline, timed in the same program, medians of 7 repetitions, with the
# machine's load (ratios are what count on a loaded machine). The repetitions of a program's
# benchmarks are run interleaved in a random order, so that a spell of a slower machine falls
# on both sides of a ratio alike rather than on whichever ran then.
#   scripts/bench.sh            the full run
#   scripts/bench.sh --quick    one short repetition each, at small sizes (what CI runs)
set -euo pipefail
cd "$(dirname "$0")/.."
quick=false
[ "${1:-}" = --quick ] && quick=true
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target lanthor_benchmarks -- -j "${BENCH_BUILD_JOBS:-3}"

programs=(bench_json_answer bench_marking_walk bench_listener bench_script_call bench_main_queue
  bench_document_copy bench_product_list bench_object_conversion)
if $quick; then
  export LANTHOR_BENCH_QUICK=1
  args=(--benchmark_min_time=0.01 --benchmark_repetitions=1)
else
  args=(--benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
    --benchmark_report_aggregates_only=true)
fi
table=$(mktemp)
output=$(mktemp)
trap 'rm -f "$table" "$output"' EXIT
for program in "${programs[@]}"; do
  echo "== $program"
  build/release/bin/"$program" "${args[@]}" | tee "$output"
  grep '^| ' "$output" >>"$table" || true
done
echo
echo "load: $(uptime)"
echo
echo "| path | ours | baseline | ratio | goal | |"
echo "|---|---|---|---|---|---|"
cat "$table"
