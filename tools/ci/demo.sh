#!/usr/bin/env bash
# Installs what is needed, builds Kestorpad, our host and the demo generator, writes a synthetic
# drum loop and a small kick kit with a plug-in state that names it, renders the loop through the
# plug-in in our host with that state, and prints what the plug-in played.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${KESTORPAD_DEMO_BUILD_DIR:-build}"

bash tools/ci/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target Kestorpad_VST3 kpadhost demogen

bundle="$(find "$build/trigger/Kestorpad_artefacts" -type d -name Kestorpad.vst3 | head -n 1)"
demo="$(cd "$build" && pwd)/demo"
rm -rf "$demo/kit"
mkdir -p "$demo"

# Four bars of kick, snare and hats at 120 BPM, 48 kHz, peaking at -6 dBFS; a kick kit of three
# velocity layers by two round robins; and the state a host would hand the plug-in when it
# reopens a project holding that kit (the samples named by absolute path, Mix at 100 %, a
# velocity curve that sends the kicks to the hardest layer and the snares to the middle one).
"$build/tools/demogen/demogen" --out "$demo/demo-loop.wav" --bars 4 --tempo 120 --rate 48000 \
  --kit "$demo/kit" --kit-state "$demo/demo-kit.state"

# The host restores the state before it starts playback, as it does when it opens a project;
# the plug-in loads the kit from disk and replaces each kick and snare with a kit sample.
"$build/tools/kpadhost/kpadhost" render "$bundle" \
  --in "$demo/demo-loop.wav" --out "$demo/demo-kestorpad.wav" --format float \
  --block 512 --rate 48000 --play-from 0 --tempo 120 \
  --state-in "$demo/demo-kit.state" --state-out "$demo/demo-kestorpad.state" > "$demo/render.json"

python3 - "$demo/render.json" "$demo/kit" 120 <<'PY'
import glob, json, math, os, struct, sys

def read_wav (path):
    """Channels of a 24-bit integer or 32-bit float WAV file, as lists of floats."""
    data = open (path, "rb").read()
    pos, fmt, frames = 12, None, None
    while pos + 8 <= len (data):
        tag, size = data[pos:pos + 4], struct.unpack ("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            code, channels, _, _, _, bits = struct.unpack ("<HHIIHH", body[:16])
            if code == 0xFFFE:
                code = struct.unpack ("<H", body[24:26])[0]
            fmt = (code, channels, bits)
        elif tag == b"data":
            frames = body
        pos += 8 + size + (size & 1)
    code, channels, bits = fmt
    if code == 3 and bits == 32:
        values = struct.unpack ("<%df" % (len (frames) // 4), frames)
    elif code == 1 and bits == 24:
        values = [int.from_bytes (frames[i:i + 3], "little", signed=True) / 8388608.0
                  for i in range (0, len (frames) - 2, 3)]
    else:
        sys.exit ("demo: unexpected WAV format in %s" % path)
    return [list (values[c::channels]) for c in range (channels)]

def db (level):
    return "silent" if level["peak_db"] is None else "%.1f dBFS" % level["peak_db"]

def similarity (a, b):
    dot = sum (x * y for x, y in zip (a, b))
    norm = math.sqrt (sum (x * x for x in a) * sum (y * y for y in b))
    return dot / norm if norm > 0 else 0.0

report, kit_folder, bpm = json.load (open (sys.argv[1])), sys.argv[2], float (sys.argv[3])
rate, latency = report["sample_rate"], report["latency_samples"]
out = report["instances"][0]
left = read_wav (out["output"])[0]
kit = {os.path.basename (p): read_wav (p)[0] for p in sorted (glob.glob (os.path.join (kit_folder, "*.wav")))}

# With Mix at 100 % only kit samples sound, each rising out of exact silence (a sample may
# touch zero on its way, so a start needs a run of silence before it).
starts, silent = [], 48
for i, x in enumerate (left):
    if x == 0.0:
        silent += 1
        continue
    if silent >= 48:
        starts.append (i)
    silent = 0

eighth = rate * 30.0 / bpm
print ("Kestorpad demo render (kpadhost, VST3) with the demo kit loaded from a plug-in state")
print ("  input     %s, peak %s" % (report["input"]["file"], db (report["input"]["level"])))
print ("  kit       %d samples in %s (slot 1, file names tag layer V1-V3 and round robin RR1-RR2)" % (len (kit), kit_folder))
print ("  latency   %d samples (%.2f ms) reported to the host" % (latency, 1000.0 * latency / rate))
print ("  fired     %d hits:" % len (starts))
played = {}
for s in starts:
    segment = left[s:s + 2400]
    name, score = max (((n, similarity (segment, audio[:len (segment)])) for n, audio in kit.items()), key=lambda e: e[1])
    step = round ((s - latency) / eighth)
    dry = int (round (step * eighth))
    played[name] = played.get (name, 0) + 1
    print ("    bar %d beat %d%s  %-16s at output frame %7d, %d samples after the dry hit, peak %.1f dBFS%s"
           % (step // 8 + 1, step % 8 // 2 + 1, "&" if step % 2 else " ", name, s, s - dry,
              20.0 * math.log10 (max (1e-9, max (abs (x) for x in segment))),
              "" if score > 0.999 else " (no exact kit match)"))
if starts:
    first = starts[0]
    dry = int (round (round ((first - latency) / eighth) * eighth))
    print ("  first     kit sample at output frame %d, %d samples (%.2f ms) after its dry hit at input frame %d:"
           % (first, first - dry, 1000.0 * (first - dry) / rate, dry))
    print ("            the look-ahead of %d samples, which the host compensates, plus %d where the detector"
           % (latency, first - dry - latency))
    print ("            placed the hit's onset")
print ("  layers    " + ", ".join ("%s x%d" % (n, played.get (n, 0)) for n in kit))
print ("  output    %s, peak %s" % (out["output"], db (out["level"])))
print ("  state     %s (the plug-in's own state after the render)" % report["state_out"])
PY
