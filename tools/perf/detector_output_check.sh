#!/bin/bash
# Runs the detector evaluation over a fixed set of rates, block sizes, seeds and
# kits and either records the outputs (record DIR) or compares them byte for
# byte with a recorded set (compare DIR). A change meant to leave every
# decision of the detector alone must compare equal.
#   tools/perf/detector_output_check.sh record|compare DIR [BUILD_DIR]
set -eu
mode=$1 dir=$2 build=${3:-build}
eval_tool="$build/tests/trigger/kestorpad_detector_eval"
runs=(
    "default:"
    "block64:--block 64"
    "block4096:--block 4096"
    "rate44100:--rate 44100"
    "rate96000:--rate 96000"
    "rate44100-block64:--rate 44100 --block 64"
    "rate96000-block4096:--rate 96000 --block 4096"
    "alternative1:--alternative 1"
    "seed31337:--seed 31337"
    "seed555:--seed 555"
    "seed8080-block64:--seed 8080 --block 64"
)
mkdir -p "$dir"
pids=()
names=()
for run in "${runs[@]}"; do
    name=${run%%:*} args=${run#*:}
    out="$dir/$name.txt"
    [ "$mode" = compare ] && out="$dir/$name.new"
    # shellcheck disable=SC2086
    "$eval_tool" $args --verbose --trace > "$out" &
    pids+=($!) names+=("$name")
    if [ ${#pids[@]} -ge "${JOBS:-3}" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
wait
status=0
if [ "$mode" = compare ]; then
    for name in "${names[@]}"; do
        if cmp -s "$dir/$name.txt" "$dir/$name.new"; then echo "same: $name"; else echo "DIFFERS: $name"; status=1; fi
    done
fi
exit $status
