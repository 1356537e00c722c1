#!/usr/bin/env bash
# Cross-builds Kestorpad and Zolvadeck for Windows x64 with MinGW-w64 into build-win/: the VST3
# bundle, our host (kpadhost.exe), the demo generator (demogen.exe), Zolvadeck.exe and the test
# programs that need no window system; runs those tests under wine, renders the demo under wine into
# build-win/demo/, checks it against the Linux render of the same checkout, opens Kestorpad's editor
# once under wine on Xvfb, and has Zolvadeck.exe record and export takes under wine.
#   windows.sh [all|packages|build|test]
# runs it all, or one part: the packages it needs, the build (which the test command runs beside
# GUI tests in the idle scheduling class, so it may be stopped and run again: every step of it picks
# up where it stopped), or the tests and the demo on a built tree.
set -euo pipefail
part="${1:-all}"
case "$part" in
  all|packages|build|test) ;;
  *) echo "usage: windows.sh [all|packages|build|test]" >&2; exit 2 ;;
esac
runs () { [[ "$part" == all || "$part" == "$1" ]]; }
cd "$(dirname "$0")/../.."
root="$PWD"
build="${KESTORPAD_WINDOWS_BUILD_DIR:-build-win}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"
LC_NUMERIC=C

# step <name> <command...>: runs one step of this stage and notes its wall and CPU seconds (the
# CPU of everything it waited for: compilers under ninja, programs under wine). Wine's server
# outlives the steps: its CPU shows in the stage's total only.
step_times=()
step_times_file="$(mktemp)"
# The CPU seconds of this shell and of every child it waited for: `times` runs in this shell (in a
# pipe or a command substitution it would run in a fork and see no children), awk reads its file.
cpu_seconds_so_far () {
  awk '{ for (i = 1; i <= NF; i++) { split($i, t, "m"); sum += t[1] * 60 + t[2] } } END { printf "%.1f", sum }' "$step_times_file"
}
step () {
  local name="$1" start="$EPOCHREALTIME" cpu_before
  shift
  times >"$step_times_file"
  cpu_before="$(cpu_seconds_so_far)"
  "$@"
  times >"$step_times_file"
  step_times+=("$(awk -v name="$name" -v a="$start" -v b="$EPOCHREALTIME" -v c0="$cpu_before" -v c1="$(cpu_seconds_so_far)" \
    'BEGIN { printf "%-28s %8.0f %8.0f", name, b - a, c1 - c0 }')")
}
print_step_times () {
  printf '%-28s %8s %8s\n' "windows step" "wall s" "CPU s"
  printf '%s\n' "${step_times[@]}"
}

if runs packages; then
  [[ "$part" == packages ]] || step "packages" bash tools/ci/install-deps.sh
  step "windows packages" bash tools/windows/install-deps.sh
fi
[[ "$part" != packages ]] || { print_step_times; exit 0; }

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# The test command may build this tree beside another one, on part of the cores.
build_jobs="${TOVARU_BUILD_JOBS:-$(nproc)}"
export DISPLAY=:65123
toolchain="$root/cmake/MingwW64Toolchain.cmake"
codecs="$build/codecs/prefix"
runs build && step "codecs" bash tools/windows/build-codecs.sh "$build/codecs" "$toolchain"

# Wine runs in a prefix of the build tree, never in ~/.wine: CMake runs the test programs through
# the same wrapper when it lists their tests at build time, and CTest when it runs them.
wine_run () { bash "$root/tools/windows/wine-run.sh" "$@"; }
export TOVARU_WINE_BUILD_DIR="$build"
# The first program of a wine session starts wine's own services, which inherit its standard
# output and keep it open while the session lasts: CTest would wait on a test's output until its
# timeout. So one wine server stays up through the build and the tests, and a program of ours
# with no output starts the services first. It goes down before the editor check, whose session
# needs the check's own display.
stop_wine_server () { WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true; WINEPREFIX="$build/wineprefix" wineserver -w; }
start_wine_services () { wine_run cmd /c exit 0 </dev/null >/dev/null 2>&1; }
start_wine_server () {
  start_wine_services
  WINEPREFIX="$build/wineprefix" wineserver -w
  WINEPREFIX="$build/wineprefix" wineserver -p
  start_wine_services
}
step "wine start" start_wine_server
trap stop_wine_server EXIT

export PKG_CONFIG_LIBDIR="$codecs/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig"
export PKG_CONFIG_PATH=
windows_path () { WINEPREFIX="$build/wineprefix" WINEDEBUG=-all winepath -w "$1"; }
bundle="$build/trigger/Kestorpad_artefacts/Release/VST3/Kestorpad.vst3"
zolvadeck="$build/sampler/Zolvadeck_artefacts/Release/Standalone/Zolvadeck.exe"
library="$bundle/Contents/x86_64-win/Kestorpad.vst3"

build_windows () {
# The detection debug log's fixed path is written as the Windows programs see it: wine's drive
# Z: is the root folder.
step "configure" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTOVARU_CODEC_PREFIX="$codecs" \
  -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
  -DTOVARU_BUILD_BENCHMARKS=OFF -DTOVARU_TEST_PROGRAM_OPTIMISATION=-O1 \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tools/windows/wine-run.sh" \
  -DKESTORPAD_DEBUG_LOG_PATH="Z:$build/debuglog/detection_debug.csv" >/dev/null
step "build" cmake --build "$build" --parallel "$build_jobs" --target Kestorpad_VST3 kpadhost demogen \
  kestorpad_tests kestorpad_editor_tests kestorpad_host_tests Zolvadeck_Standalone zolvadeck_tests \
  zolvadeck_editor_tests
step "bundle check" bash tools/windows/check-bundle.sh "$bundle"
step "program check" bash tools/windows/check-program.sh "$zolvadeck"
}
runs build && build_windows

# Last, the installers (NSIS, packaging/windows/) into build-win/installers/: Kestorpad's, and
# Zolvadeck's where this tree has built Zolvadeck.exe.
build_installers () {
  local targets=(Kestorpad_Installer)
  if [[ -f "$zolvadeck" ]]; then
    targets+=(Zolvadeck_Installer)
  else
    echo "windows: no Zolvadeck installer: $zolvadeck is not built in this tree"
  fi
  cmake --build "$build" --target "${targets[@]}"
}
runs build && step "installers" build_installers
if [[ "$part" == build ]]; then
  stop_wine_server
  trap - EXIT
  print_step_times
  exit 0
fi

# Kestorpad's and Zolvadeck's window-free tests (engine, sample library, editors painted into
# images, the bundle in our host; the sampler's capture, export, files and editor in process),
# each program run under wine in parts side by side. On a loaded machine wine's
# message dispatch can be slow enough that our host reports a plug-in's latency before the change
# the plug-in posted has reached it, so a part that fails or times out runs once more (as the GUI
# tests do); one that fails twice fails the job. Every part writes a GoogleTest report: the test
# command counts their tests one by one.
rm -rf "$build/test-reports"
run_windows_tests () {
  ctest --test-dir "$build" --parallel "$(nproc)" --output-on-failure --repeat until-pass:2 \
    > "$build/ctest.log" 2>&1 \
    || { tail -n 200 "$build/ctest.log"; exit 1; }
}
step "tests under wine" run_windows_tests
grep -E "tests passed|Total Test time" "$build/ctest.log"
python3 tools/ci/count-tests.py "$build"/test-reports/*.xml
if [[ -n "${TOVARU_TEST_RESULTS_DIR:-}" ]]; then
  for report in "$build"/test-reports/*.xml; do cp "$report" "$TOVARU_TEST_RESULTS_DIR/windows-${report##*/}"; done
fi
stop_wine_server
trap - EXIT
start_wine_services

# The demo, rendered as tools/ci/demo.sh renders it on Linux.
demo="$build/demo"
rm -rf "$demo" && mkdir -p "$demo"
render_demo_under_wine () {
  wine_run "$build/tools/demogen/demogen.exe" --out "$(windows_path "$demo/demo-loop.wav")" --bars 4 \
    --tempo 120 --rate 48000 --kit "$(windows_path "$demo/kit")" --kit-state "$(windows_path "$demo/demo-kit.state")"
  wine_run "$build/tools/kpadhost/kpadhost.exe" render "$(windows_path "$bundle")" \
    --in "$(windows_path "$demo/demo-loop.wav")" --out "$(windows_path "$demo/demo-kestorpad.wav")" --format float \
    --block 512 --rate 48000 --play-from 0 --tempo 120 \
    --state-in "$(windows_path "$demo/demo-kit.state")" --state-out "$(windows_path "$demo/demo-kestorpad.state")" \
    > "$demo/render.json"
}
step "demo under wine" render_demo_under_wine
echo "windows: demo rendered under wine into $demo/demo-kestorpad.wav"

# The same commit's Linux render, then the two compared sample by sample.
step "linux demo" env -u PKG_CONFIG_LIBDIR -u PKG_CONFIG_PATH bash tools/ci/demo.sh > "$build/demo-linux.txt"
python3 tests/windows/compare_demo_renders.py "${KESTORPAD_DEMO_BUILD_DIR:-build}/demo" "$demo"

# Each installer in a fresh wine prefix of its own (build-win/installer-checks/), side by side:
# installed silently, its files checked (the demo rendered through the installed bundle, the
# installed Zolvadeck.exe started), uninstalled silently.
check_installers () {
  local kestorpad_setup=("$build"/installers/Kestorpad-*-win64-setup.exe)
  local zolvadeck_setup=("$build"/installers/Zolvadeck-*-win64-setup.exe)
  local checks=(--kestorpad "${kestorpad_setup[0]}" "$bundle" "$build/tools/kpadhost/kpadhost.exe" "$demo")
  if [[ -f "$zolvadeck" ]]; then
    checks+=(--zolvadeck "${zolvadeck_setup[0]}" "$(dirname "$zolvadeck")")
  else
    echo "windows: the Zolvadeck installer is not checked: $zolvadeck is not built in this tree"
  fi
  /usr/bin/python3 tests/windows/installers_under_wine.py "$build/installer-checks" "${checks[@]}"
}
step "installers under wine" check_installers

# The editor drawn once: kpadhost.exe play under wine on a private Xvfb, checked by pixel probes,
# in a wine session of its own that starts on that display.
stop_wine_server
step "editor check" env WINEPREFIX="$build/wineprefix" /usr/bin/python3 tests/windows/editor_under_wine.py "$root/tools/windows/wine-run.sh" \
  "$build/tools/kpadhost/kpadhost.exe" "$bundle" "$demo/demo-loop.wav" "$build/editor-check"

# Zolvadeck.exe under wine on a private Xvfb, with wine's audio on a JACK dummy server through
# ALSA: the editor drawn, takes recorded from a metronome by X input and exported, and a start
# without any device. Its wine session is its own (a fresh prefix for a user with a non-ASCII name).
step "zolvadeck check" /usr/bin/python3 tests/windows/zolvadeck_under_wine.py "$root/tools/windows/wine-run.sh" \
  "$zolvadeck" "$build/zolvadeck-check"
print_step_times
