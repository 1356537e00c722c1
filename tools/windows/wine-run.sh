#!/usr/bin/env bash
# Runs a Windows program under wine in a wine prefix of the Windows build tree, never in ~/.wine,
# with wine's own debug chatter off. CMake uses it to run the test programs when it lists their
# tests; scripts use it for everything else they run under wine.
#   wine-run.sh <program.exe> [arguments...]
set -euo pipefail
build_dir="${TOVARU_WINE_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build-win}"
export WINEPREFIX="${WINEPREFIX:-$build_dir/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
wine_program="$(command -v wine)"
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  mkdir -p "$WINEPREFIX"
  "$wine_program" wineboot --init >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
fi
exec "$wine_program" "$@"
