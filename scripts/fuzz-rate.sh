#!/usr/bin/env bash
# How many inputs each fuzz target runs in 60 s, alone as one process, from a fresh copy of its
# committed corpus. Builds nothing: run `cmake --preset fuzz && cmake --build --preset fuzz` first
# (or set BIN to another build's fuzz folder). Prints one line a target, with the load average
# before and after, and appends it to build/fuzz-rate/LABEL/summary.
# usage: scripts/fuzz-rate.sh LABEL [TARGET...]
set -u
cd "$(dirname "$0")/.."
label="$1"
shift
targets=("$@")
[ $# -eq 0 ] && targets=(bmp png number package set_txt settings skin locator handover texts)
bin="${BIN:-build/fuzz/fuzz}"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
out="build/fuzz-rate/$label"
mkdir -p "$out"
for t in "${targets[@]}"; do
  load0=$(cut -d' ' -f1 /proc/loadavg)
  rm -rf "$out/corpus-$t" "$out/art-$t"
  mkdir -p "$out/corpus-$t" "$out/art-$t"
  cp "fuzz/corpus/$t"/* "$out/corpus-$t/"
  "$bin/fuzz_$t" -max_total_time=60 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/art-$t/" "$out/corpus-$t" >"$out/$t.log" 2>&1
  n=$(grep stat::number_of_executed_units "$out/$t.log" | awk '{print $2}')
  echo "$t $n $((n / 60))/s load=$load0..$(cut -d' ' -f1 /proc/loadavg)" | tee -a "$out/summary"
done
