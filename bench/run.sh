#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds an optimised velk3ris and runs the whole-run benchmark against the C
# block reference (each program on its own, then both by turns), then counts
# both programs' instructions with callgrind (repeatable, whatever else the
# machine is doing).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages g++ cmake make libbenchmark-dev valgrind
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(build_jobs)" --target whole_run_bench velk3ris block_reference \
  >/dev/null
./build-bench/bench/whole_run_bench --benchmark_filter=whole_run --benchmark_repetitions=10 \
  --benchmark_report_aggregates_only=true "$@"
# The two programs by turns: the median of the per-pair ratios.
./build-bench/bench/whole_run_bench --benchmark_filter=paired "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
instructions() {  # FOLDER PROGRAM [ARGS...]
  local folder=$1
  shift
  rm -f "$folder"/velk3.bin "$folder"/G*DS11.bin "$folder"/G*DS22.bin
  (cd "$folder" && valgrind --tool=callgrind --callgrind-out-file="$work/out" "$@" \
    <keys >/dev/null 2>"$work/log")
  sed -n 's/.*Collected : //p' "$work/log"
}
echo "instructions (callgrind), velk3ris against the C block reference:"
for board in 010 512 none; do
  read -r folder args < <(./build-bench/bench/whole_run_bench --prepare "$work" "$board")
  mine=$(instructions "$folder" "$PWD/build-bench/velk3ris")
  # shellcheck disable=SC2086
  theirs=$(instructions "$folder" "$PWD/build-bench/bench/block_reference" $args)
  awk -v b="$board" -v m="$mine" -v t="$theirs" \
    'BEGIN { printf "  %-5s velk3ris %9d  reference %9d  ratio %.2f\n", b, m, t, m / t }'
done
