#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each on its corpus.
#   fuzz/run.sh                 a short run of each target (CI: 30 s each)
#   fuzz/run.sh -runs=10000000  any libFuzzer options, for every target
# No input may take more than 2 GiB.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages clang libclang-rt-14-dev cmake make pkg-config libstb-dev libcli11-dev \
  libjpeg62-turbo-dev libpng-dev libgif-dev libwebp-dev liblcms2-dev libexif-dev zlib1g-dev
cmake --preset fuzz >/dev/null
targets=(palette_dialogue_fuzzer key_decoder_fuzzer image_decode_fuzzer image_import_fuzzer)
cmake --build --preset fuzz -j "$(build_jobs)" --target "${targets[@]}" >/dev/null
options=("$@")
[ ${#options[@]} -eq 0 ] && options=(-max_total_time=30)
for target in "${targets[@]}"; do
  corpus="fuzz/corpus/${target%_fuzzer}"
  work="build-fuzz/corpus/${target%_fuzzer}"
  log="build-fuzz/$target.log"
  mkdir -p "$work"
  echo "== $target ${options[*]}"
  # New inputs go to the build folder; the kept corpus is only read.
  if ! "build-fuzz/fuzz/$target" "${options[@]}" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix=build-fuzz/ "$work" "$corpus" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$target found a fault (its input is in build-fuzz/)" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec)' "$log"
done
