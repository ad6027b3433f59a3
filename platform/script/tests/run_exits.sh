#!/usr/bin/env bash
# Runs the program on app bundles over and over, several runs at once, and checks that each
# run ends by itself with the status its bundle chose: none crashes, none reports a sanitizer
# error, none hangs (a run still going after a generous time counts as hung and is killed).
#   run_exits.sh <program> <rounds> <copies> <bundle>=<status>...
# Each round starts <copies> runs of every bundle at once and waits for all of them.
set -u
program=$1
rounds=$2
copies=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
hang_seconds=60
failures=0

for ((round = 1; round <= rounds; round++)); do
  runs=() pids=() bundles=() statuses=()
  for case in "$@"; do
    for ((copy = 1; copy <= copies; copy++)); do
      run=$scratch/${#runs[@]}
      timeout -k 10 "$hang_seconds" "$program" --app "${case%=*}" >"$run.out" 2>"$run.err" &
      runs+=("$run") pids+=($!) bundles+=("${case%=*}") statuses+=("${case##*=}")
    done
  done
  for i in "${!runs[@]}"; do
    wait "${pids[i]}"
    status=$?
    expected=${statuses[i]}
    problem=
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      problem="still running after ${hang_seconds}s"
    elif [ "$status" -ne "$expected" ]; then
      problem="exit status $status, expected $expected"
    elif grep -q -e 'Sanitizer' -e 'runtime error:' "${runs[i]}.err"; then
      problem="a sanitizer report"
    fi
    if [ -n "$problem" ]; then
      failures=$((failures + 1))
      echo "round $round, $(basename "${bundles[i]}"): $problem"
      sed 's/^/  | /' "${runs[i]}.err" | head -n 40
    fi
  done
done

total=$((rounds * copies * $#))
echo "$((total - failures)) of $total runs ended in order"
[ "$failures" -eq 0 ]
