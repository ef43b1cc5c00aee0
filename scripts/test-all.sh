#!/usr/bin/env bash
# Builds and runs every test of the project: the native unit tests, the same tests under
# AddressSanitizer and UBSan, the fuzzers for a bounded time, the benchmarks' ratios, and the
# Windows build under Wine (its unit tests, the leak check and the end-to-end scenarios).
# Installs the Debian packages it needs when they are missing.
#
# Environment: SV_FUZZ_SECONDS (default 60) bounds each fuzzer; SV_JOBS the build parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

ensure_packages "${NATIVE_PACKAGES[@]}"
jobs="${SV_JOBS:-$(nproc)}"

step() { printf '\n==== %s\n' "$*"; }

step "native build and unit tests"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

step "unit tests under AddressSanitizer and UBSan"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

step "fuzzers, ${SV_FUZZ_SECONDS:-60} s each"
scripts/fuzz.sh "${SV_FUZZ_SECONDS:-60}"

# Each case runs ten repetitions of at least 0.1 s, interleaved with the other case's; the ratio
# is of the best CPU time of each (bench/ratio_reporter.h says why).
step "benchmarks (ratios against plain copies, measured in this run)"
build/native/bench/unpack_bench --benchmark_min_time=0.1 --benchmark_color=false
build/native/bench/render_bench --benchmark_min_time=0.1 --benchmark_color=false
build/native/bench/chooser_bench --benchmark_min_time=0.1 --benchmark_color=false

step "Windows build under Wine: its unit tests, the leak check and the end-to-end scenarios"
scripts/e2e.sh

step "all tests passed"
