#!/usr/bin/env bash
# Plays every fuzzing harness on its corpus at once, each for a bounded time or number of
# inputs, and fails if any of them finds a crash, a leak or undefined behaviour.
#   fuzz/run.sh BUILD_DIR [--seconds S | --runs N] [HARNESS...]
# BUILD_DIR is a build with -DROLLWAY_FUZZ=ON (see CMakeLists.txt). The corpus in
# fuzz/corpus/ is read, never written: new inputs go to a scratch copy. A failing input is
# kept as BUILD_DIR/fuzz-findings/<harness>/crash-*, with its log beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/run.sh BUILD_DIR [--seconds S | --runs N] [HARNESS...]}
shift
limit=(-max_total_time=20)
case "${1:-}" in
  --seconds) limit=(-max_total_time="$2"); shift 2 ;;
  --runs) limit=(-runs="$2"); shift 2 ;;
esac
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then   # every harness built (the server's when the server is in the tree)
  for f in "$build"/fuzz/fuzz_*; do [ -x "$f" ] && harnesses+=("${f##*/fuzz_}"); done
fi

# Leaks inside the system's libraries are not ours; every other leak fails the run.
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pids=()
for h in "${harnesses[@]}"; do
  findings="$build/fuzz-findings/$h"
  mkdir -p "$findings" "$scratch/$h"
  cp -r "fuzz/corpus/$h/." "$scratch/$h/"
  "$build/fuzz/fuzz_$h" "${limit[@]}" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$scratch/$h" >"$findings/log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  log="$build/fuzz-findings/$h/log"
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz: $h: $runs inputs ($speed a second), no fault"
  else
    echo "fuzz: $h: FAULT (log and input in $build/fuzz-findings/$h):"
    grep -E 'ERROR|SUMMARY|runtime error|==[0-9]+==' "$log" | head -20 || tail -20 "$log"
    status=1
  fi
done
exit $status
