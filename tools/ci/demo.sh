#!/usr/bin/env bash
# Installs what is needed, builds Kestorpad, our host and the demo-loop generator, renders a
# synthetic drum loop through the plug-in in our host and prints what it did.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${KESTORPAD_DEMO_BUILD_DIR:-build}"

bash tools/ci/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target Kestorpad_VST3 kpadhost demogen

bundle="$(find "$build/trigger/Kestorpad_artefacts" -type d -name Kestorpad.vst3 | head -n 1)"
demo="$build/demo"
mkdir -p "$demo"

# Four bars of kick, snare and hats at 120 BPM, 48 kHz, peaking at -6 dBFS.
"$build/tools/demogen/demogen" --out "$demo/demo-loop.wav" --bars 4 --tempo 120 --rate 48000

# No samples are loaded, so with Mix at 0 % the plug-in passes the dry signal, delayed by its
# look-ahead: the render shows the latency the host compensates for.
"$build/tools/kpadhost/kpadhost" render "$bundle" \
  --in "$demo/demo-loop.wav" --out "$demo/demo-kestorpad.wav" \
  --block 512 --rate 48000 --play-from 0 --tempo 120 \
  --param-text "mix=0" --param-text "detail=50" --param-text "sensitivity=50" \
  --state-out "$demo/demo-kestorpad.state" > "$demo/render.json"

python3 - "$demo/render.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
def db(level):
    return "silent" if level["peak_db"] is None else "%.2f dBFS" % level["peak_db"]
inp, out = r["input"], r["instances"][0]
rate = r["sample_rate"]
print("Kestorpad demo render (kpadhost, VST3)")
print("  input     %s (%d ch, %d frames, %g Hz), peak %s" % (inp["file"], inp["channels"], inp["frames"], inp["sample_rate"], db(inp["level"])))
print("  host      block %d at %g Hz, %s in/out, sidechain %s, transport %s from sample %d at %g BPM"
      % (r["block_size"], rate, r["main_layout"], r["sidechain_layout"], r["transport"]["mode"],
         r["transport"]["start_sample"], r["transport"]["bpm"]))
print("  latency   %d samples (%.2f ms) reported to the host" % (r["latency_samples"], 1000.0 * r["latency_samples"] / rate))
for p in r["parameters_set"]:
    print("  parameter %-12s = %s" % (p["name"], p["text"]))
print("  output    %s (%d frames), peak %s" % (out["output"], r["frames"], db(out["level"])))
delay = out["observed_delay_samples"]
print("  delay     %s" % ("no signal at the output" if delay is None else
      "%d samples between the first hit at the input and at the output" % delay))
print("  state     %s" % r["state_out"])
PY
