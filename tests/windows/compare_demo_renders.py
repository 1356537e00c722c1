#!/usr/bin/env python3
"""The Windows demo render (kpadhost.exe and Kestorpad.vst3 under wine) holds the same samples as
the Linux render of the same checkout, and both hosts report the same latency.
    compare_demo_renders.py <Linux demo folder> <Windows demo folder>"""
import json
import os
import struct
import sys


def wav_samples(path):
    """The format tag, channel count, bit depth and the raw sample bytes of a WAV file."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit("compare: %s is not a WAV file" % path)
    pos, fmt, frames = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            code, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if code == 0xFFFE:
                code = struct.unpack("<H", body[24:26])[0]
            fmt = (code, channels, rate, bits)
        elif tag == b"data":
            frames = body
        pos += 8 + size + (size & 1)
    if fmt is None or frames is None:
        sys.exit("compare: %s has no format or no data" % path)
    return fmt, frames


def main():
    linux, windows = sys.argv[1], sys.argv[2]
    failures = []
    for name in ("demo-loop.wav", "demo-kestorpad.wav"):
        linux_fmt, linux_frames = wav_samples(os.path.join(linux, name))
        windows_fmt, windows_frames = wav_samples(os.path.join(windows, name))
        if linux_fmt != windows_fmt:
            failures.append("%s: format %s on Linux, %s on Windows" % (name, linux_fmt, windows_fmt))
        elif linux_frames != windows_frames:
            width = linux_fmt[3] // 8
            first = next(i for i in range(min(len(linux_frames), len(windows_frames)))
                         if linux_frames[i] != windows_frames[i]) // (width * linux_fmt[1])
            failures.append("%s: %d bytes of samples on Linux, %d on Windows, first differing frame %d"
                            % (name, len(linux_frames), len(windows_frames), first))
        else:
            print("compare: %s sample-identical (%d frames, %d channels)"
                  % (name, len(linux_frames) // (linux_fmt[3] // 8 * linux_fmt[1]), linux_fmt[1]))

    latencies = [json.load(open(os.path.join(folder, "render.json")))["latency_samples"] for folder in (linux, windows)]
    if latencies[0] != latencies[1]:
        failures.append("latency %d samples on Linux, %d on Windows" % tuple(latencies))
    else:
        print("compare: both hosts report a latency of %d samples" % latencies[0])

    for failure in failures:
        print("compare: FAILED " + failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
