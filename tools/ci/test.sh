#!/usr/bin/env bash
# Installs what is needed, builds every target and runs every test:
# a Release tree, an AddressSanitizer + UndefinedBehaviorSanitizer tree built with Clang (which
# also runs the state fuzzer for two minutes), and a ThreadSanitizer tree built with Clang for the
# stress tests (named Tsan*).
# Each step is a stage; at the end (also when a stage fails) a table gives every stage's wall and
# CPU seconds, so a change to the command can say what it costs. A new step is one more `stage`
# line (see tools/ci/stages.sh). TOVARU_CI_SERIAL=1 runs the stages one after another, without
# building a tree while GUI tests run.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/ci/stages.sh
trap print_stage_times EXIT

stage "install packages" bash tools/ci/install-deps.sh

# JACK keeps a registry of at most eight servers in shared memory and never reclaims the slot of a
# server that died under another name; the GUI tests name their servers after their process, so a
# machine whose earlier runs were killed can run out of slots. With no server running, the registry
# holds nothing alive and is dropped (the next server makes a new one).
if ! pgrep -x jackd >/dev/null && ! pgrep -x jackdbus >/dev/null; then
  rm -f /dev/shm/jack-shm-registry /dev/shm/jack_sem.*
fi

# ccache keys paths relative to the checkout, so a clone in another folder reuses the objects an
# earlier run built (debug information then names paths relative to the build tree).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

jobs="$(nproc)"
# Only the GUI tests need an X server, and each starts its own. Every other test names a display
# that does not exist: JUCE falls back to ":0" without one, which is where a GUI test's Xvfb
# usually lands, and a process connected there dies when that server stops.
export DISPLAY=:65123
configure () {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@" \
    -DKESTORPAD_DEBUG_LOG_PATH="$PWD/$dir/debuglog/detection_debug.csv" >/dev/null
}
build () {
  local dir="$1"; shift
  cmake --build "$dir" --parallel "$jobs" "$@"
}
# Every test but the GUI ones, side by side.
run_tests () {
  local dir="$1"; shift
  (cd "$dir" && ctest --output-on-failure --parallel "$jobs" --timeout 900 -LE gui $(junit_report) "$@")
}
# The GUI tests act at real-time pace against X and audio servers of their own: one at a time on
# a small machine, a few side by side where there are cores for them (a quarter of the cores, at
# most three); one that fails on a loaded machine gets a second run and fails the job only when
# that fails too.
gui_jobs=$(( jobs / 4 < 1 ? 1 : jobs / 4 > 3 ? 3 : jobs / 4 ))
run_gui_tests () {
  local dir="$1"; shift
  (cd "$dir" && ctest --output-on-failure --timeout 900 -L gui --parallel "$gui_jobs" --repeat until-pass:2 \
     --no-tests=ignore $(junit_report) "$@")
}
asan_environment () {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}
# The AddressSanitizer tree runs each test program in parts (tests/CMakeLists.txt), each writing a
# GoogleTest report that the closing line counts test by test, also when a part fails.
run_asan_tests () {
  local dir="$1" status=0
  asan_environment
  rm -rf "$dir/test-reports"
  run_tests "$@" || status=$?
  local report
  for report in "$dir"/test-reports/*.xml; do
    [ -e "$report" ] && cp "$report" "$TOVARU_TEST_RESULTS_DIR/asan-${report##*/}"
  done
  return "$status"
}
run_asan_gui_tests () { asan_environment; run_gui_tests "$@"; }
run_tsan_tests () {
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/support/tsan.supp"
  run_tests "$@"
}

# Release: every target (the programs, the plug-in, every test and the benchmarks).
# The test programs' own sources compile at -O1 in the Release and AddressSanitizer trees (see
# cmake/TestProgramOptimisation.cmake): what they test keeps the tree's level.
stage "release: configure" configure build -DCMAKE_BUILD_TYPE=Release -DTOVARU_TEST_PROGRAM_OPTIMISATION=-O1
stage "release: build" build build
stage "release: tests" run_tests build

# The Windows cross-build's packages, before any build runs beside the GUI tests (a package
# install is never stopped half-way).
stage "windows: packages" bash tools/ci/windows.sh packages

# The stages that follow overlap where the machine allows. The GUI tests act at real-time pace,
# so whatever runs beside them runs in the idle scheduling class and takes only the CPU they leave
# idle (run_while in stages.sh). With six cores or more, the Windows tree builds beside the Release
# GUI tests along with the sanitizer trees, on half the cores (two trees' compilers at once must
# still fit in memory). With fewer cores, where every stage is bound by CPU anyway, the trees build
# one at a time: the Windows tree in the idle scheduling class from the sanitizer tests on, so it
# takes what they and the AddressSanitizer GUI tests leave idle. On any machine the Windows tests
# and the packages run beside the AddressSanitizer GUI tests, last.
roomy=$(( jobs >= 6 ))
run_package_tests () {
  (cd build && TOVARU_PACKAGES_DIR="$PWD/packages" ctest --output-on-failure -R '^PackageInstall\.' $(junit_report))
}
# Debian packages: both built in a tree of their own (lintian must report no error), unpacked into
# a scratch root, and the plug-in run from there through our host.
package_stages () {
  stage "packages: build" run_while "$1" bash tools/ci/package.sh
  stage "packages: tests" run_while "$1" run_package_tests
}
# Windows x64: Kestorpad cross-built with MinGW-w64 (tools/ci/windows.sh; build tree build-win/);
# its test programs, the demo rendered and one editor check run under wine.
windows_build () { run_while "$1" env TOVARU_BUILD_JOBS="$2" bash tools/ci/windows.sh build; }
windows_tests () { run_while "$1" bash tools/ci/windows.sh test; }

# AddressSanitizer + UndefinedBehaviorSanitizer, and the ThreadSanitizer tree (only the test
# executables that hold the stress tests, named Tsan*), built while the Release GUI tests run.
stage_beside_next release_gui "release: GUI tests" run_gui_tests build
if (( roomy )); then
  stage_beside_next windows_build "windows: build" windows_build "$stage_pid_release_gui" $(( jobs / 2 ))
fi
stage "asan: configure" configure build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOVARU_SANITIZER=address -DTOVARU_BUILD_BENCHMARKS=OFF -DTOVARU_TEST_PROGRAM_OPTIMISATION=-O1 \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
stage "asan: build" run_while "$stage_pid_release_gui" build build-asan
stage "tsan: configure" configure build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOVARU_SANITIZER=thread -DTOVARU_BUILD_BENCHMARKS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
stage "tsan: build" run_while "$stage_pid_release_gui" build build-tsan \
  --target kestorpad_tests zolvadeck_tests zolvadeck_editor_tests
wait_for_stage release_gui
if (( ! roomy )); then
  stage_beside_next windows_build "windows: build" windows_build "$$" "$jobs"
fi
stage "asan: tests" run_asan_tests build-asan -E 'Tsan'
stage "tsan: tests" run_tsan_tests build-tsan -R 'Tsan'

# The AddressSanitizer GUI tests last, with whatever is left of the Windows build, then the Windows
# tests and the packages, beside them in the idle scheduling class: they fill the GUI tests'
# real-time waits, where on their own (wine's start-ups, the check of the program under wine at
# real-time pace) they would leave a core idle. The Windows tests and the packages run side by
# side: they mostly wait, on wine and on dpkg and lintian.
# (A Windows build that ran beside the Release GUI tests went on at normal priority after them: it
# ends before these GUI tests start.)
if (( roomy )); then
  wait_for_stage windows_build
fi
stage_beside_next asan_gui "asan: GUI tests" run_asan_gui_tests build-asan -E 'Tsan'
wait_for_stage windows_build
stage_beside_next windows_tests "windows: tests" windows_tests "$stage_pid_asan_gui"
package_stages "$stage_pid_asan_gui"
wait_for_stage windows_tests
wait_for_stage asan_gui
