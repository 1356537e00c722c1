#!/bin/bash
# Counts, with callgrind, the instructions of one processBlock call in the
# processBlock benchmark (sparse and dense, blocks of 64 and 512): the
# inclusive count of processBlock divided by its number of calls. The average covers every
# round the benchmark ran; MIN_TIME (seconds, default 20) long enough makes it cover the whole
# track many times over, so two builds compare within a few tenths of a per cent.
#   tools/perf/process_block_instructions.sh [BENCHMARK_BINARY] [OUT_DIR]
set -eu
binary=${1:-build/benchmarks/kestorpad_process_block_benchmark}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
cases=("processBlockRealTimeFactor/512" "processBlockRealTimeFactor/64"
       "processBlockDenseRealTimeFactor/512" "processBlockDenseRealTimeFactor/64")
for c in "${cases[@]}"; do
    file="$out/callgrind.${c//\//_}"
    valgrind --tool=callgrind --callgrind-out-file="$file" "$binary" \
        --benchmark_filter="^$c/" --benchmark_min_time="${MIN_TIME:-20}" > "$file.log" 2>&1 &
done
wait
for c in "${cases[@]}"; do
    file="$out/callgrind.${c//\//_}"
    python3 - "$file" "$c" <<'PY'
import re, sys, subprocess
path, name = sys.argv[1], sys.argv[2]
text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--tree=caller", path],
                      capture_output=True, text=True).stdout
calls = 0
total = None
lines = text.splitlines()
for i, line in enumerate(lines):
    m = re.match(r"^\s*([\d,]+)\s+(?:\([^)]*\)\s+)?\*\s+.*NewProjectAudioProcessor::processBlock\(juce::AudioBuffer<float>&, juce::MidiBuffer&\)", line)
    if m and total is None:
        total = int(m.group(1).replace(",", ""))
        j = i - 1
        while j >= 0 and "<" in lines[j]:
            c = re.search(r"\(([\d,]+)x\)", lines[j])
            if c: calls += int(c.group(1).replace(",", ""))
            j -= 1
print(f"{name}: {total / calls:.0f} instructions per call ({calls} calls)" if total and calls else f"{name}: not found")
PY
done
