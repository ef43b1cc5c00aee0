#!/usr/bin/env bash
# A fuzzing campaign: each target in turn on N workers (libFuzzer's -jobs=N -workers=N, each job
# -runs=RUNS_PER_JOB), from a scratch copy of its committed corpus and saved findings, with a copy
# of the binary so a rebuild does not disturb it. Findings go to build/fuzz-campaign/TARGET/
# findings, the grown corpus to build/fuzz-campaign/TARGET/corpus; progress names inputs and
# seconds per target. Minimise the findings and merge the corpus by hand afterwards.
# usage: SV_FUZZ_WORKERS=10 scripts/fuzz-campaign.sh TARGET:RUNS_PER_JOB...
set -u
cd "$(dirname "$0")/.."
root="$PWD"
n="${SV_FUZZ_WORKERS:-10}"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
work="build/fuzz-campaign"
mkdir -p "$work/bin"
for spec in "$@"; do
  t="${spec%%:*}"
  runs="${spec##*:}"
  rm -rf "$work/$t"
  mkdir -p "$work/$t/corpus" "$work/$t/findings"
  cp "fuzz/corpus/$t"/* "$work/$t/corpus/"
  if [ -d "fuzz/regressions/$t" ]; then cp "fuzz/regressions/$t"/* "$work/$t/corpus/"; fi
  cp "build/fuzz/fuzz/fuzz_$t" "$work/bin/fuzz_$t"
  start=$(date +%s)
  echo "$(date +%T) start $t jobs=$n workers=$n runs/job=$runs load=$(cut -d' ' -f1 /proc/loadavg)" \
    >>"$work/progress"
  (cd "$work/$t" && "$root/$work/bin/fuzz_$t" -jobs="$n" -workers="$n" -runs="$runs" \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix=findings/ corpus \
    >jobs.out 2>&1)
  end=$(date +%s)
  total=$(cat "$work/$t"/fuzz-*.log | grep stat::number_of_executed_units | awk '{s+=$2} END {print s}')
  echo "$(date +%T) end $t seconds=$((end - start)) inputs=$total" \
    "findings=$(ls "$work/$t/findings" | wc -l) corpus=$(ls "$work/$t/corpus" | wc -l)" \
    >>"$work/progress"
done
