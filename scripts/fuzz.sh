#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds on a
# scratch copy of its committed corpus, as many at once as there are cores (SV_JOBS), and prints
# how many inputs each ran. Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
targets=(bmp png number package set_txt settings skin locator handover texts)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${SV_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

# The whole-skin target installs each input in a scratch application folder; memory-backed
# storage keeps those file operations cheap where there is some.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

scratch="build/fuzz/corpus-work"
# One fuzzer a core: each runs single-threaded for the whole time it is given.
parallel="${SV_JOBS:-$(nproc)}"

run_target() {
  local target="$1"
  mkdir -p "$scratch/$target" "build/fuzz/findings/$target"
  # New inputs go to the first folder only; the committed corpus and the saved findings are seeds.
  local seeds=("fuzz/corpus/$target")
  if [ -d "fuzz/regressions/$target" ]; then seeds+=("fuzz/regressions/$target"); fi
  "build/fuzz/fuzz/fuzz_${target}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$target/" \
    "$scratch/$target" "${seeds[@]}" >"$scratch/$target.log" 2>&1 || true
}

pending=("${targets[@]}")
while [ "${#pending[@]}" -gt 0 ]; do
  batch=("${pending[@]:0:$parallel}")
  pending=("${pending[@]:$parallel}")
  for target in "${batch[@]}"; do
    echo "-- fuzz_${target} for ${seconds}s"
    run_target "$target" &
  done
  wait
done

failed=0
for target in "${targets[@]}"; do
  echo "-- fuzz_${target}:"
  grep -E '^(stat::number_of_executed_units|#[0-9]+ +DONE|==[0-9]+==|SUMMARY)' "$scratch/$target.log" || true
  # libFuzzer exits non-zero and writes a crash-/timeout-/leak- file on a finding.
  if ls "build/fuzz/findings/$target"/* >/dev/null 2>&1; then
    echo "fuzz_${target} found a problem:" >&2
    tail -40 "$scratch/$target.log" >&2
    ls -la "build/fuzz/findings/$target" >&2
    failed=1
  fi
done
exit "$failed"
