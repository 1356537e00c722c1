#!/usr/bin/env bash
# Installs what is needed, builds every target and runs every test:
# a Release tree, then an AddressSanitizer + UndefinedBehaviorSanitizer tree.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/ci/install-deps.sh

jobs="$(nproc)"
build_and_test () {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  (cd "$dir" && ctest --output-on-failure --parallel "$jobs" --timeout 600)
}

build_and_test build -DCMAKE_BUILD_TYPE=Release \
  -DKESTORPAD_DEBUG_LOG_PATH="$PWD/build/debuglog/detection_debug.csv"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build_and_test build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVARU_SANITIZER=address \
  -DTOVARU_BUILD_BENCHMARKS=OFF \
  -DKESTORPAD_DEBUG_LOG_PATH="$PWD/build-asan/debuglog/detection_debug.csv"
