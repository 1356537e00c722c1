#!/usr/bin/env bash
# Runs the state fuzzer for a bounded time on a seed corpus of real saved states.
# Usage: run_state_fuzzer.sh <fuzzer> <work folder> <seconds>
# A crash fails the test; its input is kept as <work folder>/artifacts/crash-* (replay it with
# "<fuzzer> <that file>").
set -euo pipefail
fuzzer="$1"; work="$2"; seconds="$3"

rm -rf "$work"
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
"$fuzzer" --write-seeds="$work/seeds"

status=0
"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$work/seeds" || status=$?

if [ "$status" -ne 0 ]; then
  for input in "$work"/artifacts/*; do
    [ -f "$input" ] || continue
    echo "fuzzer input that failed: $input ($(stat -c %s "$input") bytes), first bytes:"
    od -A d -c "$input" | head -n 8
  done
fi
exit "$status"
