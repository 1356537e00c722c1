#!/usr/bin/env bash
# Installs what is needed, builds every target and runs every test:
# a Release tree, an AddressSanitizer + UndefinedBehaviorSanitizer tree built with Clang (which
# also runs the state fuzzer for two minutes), and a ThreadSanitizer tree for the stress tests
# (named Tsan*).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/ci/install-deps.sh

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
# The GUI tests act at real-time pace against X and audio servers of their own: they run one at
# a time after the others, and one that fails on a loaded machine gets a second run and fails the
# job only when that fails too.
run_tests () {
  local dir="$1"; shift
  (cd "$dir" && ctest --output-on-failure --parallel "$jobs" --timeout 900 -LE gui "$@")
  (cd "$dir" && ctest --output-on-failure --timeout 900 -L gui --repeat until-pass:2 --no-tests=ignore "$@")
}

configure build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"
run_tests build

# --- Debian packages ---------------------------------------------------------------------------
# Builds both packages (lintian must report no error), unpacks them into a scratch root and runs
# the plug-in from there through our host.
bash tools/ci/package.sh
(cd build && TOVARU_PACKAGES_DIR="$PWD/packages" ctest --output-on-failure -R '^PackageInstall\.')
# -----------------------------------------------------------------------------------------------

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
configure build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVARU_SANITIZER=address -DTOVARU_BUILD_BENCHMARKS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-asan --parallel "$jobs"
run_tests build-asan -E 'Tsan'
unset ASAN_OPTIONS UBSAN_OPTIONS

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/support/tsan.supp"
configure build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVARU_SANITIZER=thread -DTOVARU_BUILD_BENCHMARKS=OFF
cmake --build build-tsan --parallel "$jobs" --target kestorpad_tests zolvadeck_tests zolvadeck_editor_tests
run_tests build-tsan -R 'Tsan'

# Windows x64: Kestorpad cross-built with MinGW-w64, its tests, the demo and one editor check
# run under wine (tools/ci/windows.sh; build tree build-win/).
bash tools/ci/windows.sh
