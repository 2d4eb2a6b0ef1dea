#!/usr/bin/env bash
# Builds everything with warnings as errors and AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/ensure-packages.sh
ensure_packages g++ cmake make libgtest-dev locales

cmake -S . -B build-tests -DVELK_WERROR=ON -DVELK_SANITIZE=ON -DVELK_BUILD_TESTS=ON >/dev/null
cmake --build build-tests -j "$(build_jobs)"
cd build-tests
ctest --output-on-failure -j "$(build_jobs)"
