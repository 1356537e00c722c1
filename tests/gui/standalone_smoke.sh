#!/usr/bin/env bash
# Runs the real Zolvadeck program under Xvfb:
#   1. with a JACK server on its dummy backend: the window opens at the editor's
#      size, the device opens once with the program's JACK ports (never closed
#      and reopened while starting), the settings file is written, a screenshot
#      is taken, and a window-manager close request quits cleanly, saving the
#      window position;
#   2. with no audio device at all: the program still starts, opens at the
#      saved position, drops a stale "filterState" key, and SIGTERM quits
#      through the same clean path;
#   3. with a settings file whose DOCTYPE names a FIFO, and then with a FIFO as
#      the settings file: the program still starts, the file is moved aside
#      as it was, and a hang-up (SIGHUP) quits cleanly, writing a new file;
#   4. with no display: the program runs without a window and quits on SIGTERM.
# Every helper process is started here and stopped by its process id.
#
# Usage: standalone_smoke.sh PROGRAM WORK_DIR
set -euo pipefail

program="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
python="/usr/bin/python3"
[ -x "$python" ] || python="python3"

rm -rf "$work"
mkdir -p "$work/home"
export HOME="$work/home"
settings="$HOME/.config/Zolvadeck/Zolvadeck.settings"
# A server name of our own keeps parallel runs and a user's server apart.
export JACK_DEFAULT_SERVER="zolvadeck-smoke-$$"
export JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_START_SERVER=1
# ALSA's configuration as on a machine without its plug-in package: with it, ALSA (the first device
# type) lists its "jack", "pulse" and other plug-in devices ahead of this test's JACK server.
grep -v -E '^\s*"(/var/lib/alsa|/usr/etc/alsa|/etc/alsa)/conf\.d"\s*$' /usr/share/alsa/alsa.conf \
  >"$work/alsa-without-plugins.conf"
export ALSA_CONFIG_PATH="$work/alsa-without-plugins.conf"
# In a sanitizer build, leak checking stays off for the program: JUCE loads
# libjack and ALSA's plug-ins with dlopen and unloads them, so what they keep
# at exit cannot be traced to anyone (our own code is leak-checked by the unit
# tests). Address and undefined-behaviour errors still abort the run.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

pids=()
display=""
app=""
cleanup () {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

# Reaps a process of ours and drops it from the list, so cleanup never
# signals a process id that the system may have reused.
reap () {
  local pid="$1" rc=0 kept=()
  wait "$pid" 2>/dev/null || rc=$?
  for p in "${pids[@]}"; do [ "$p" = "$pid" ] || kept+=("$p"); done
  pids=("${kept[@]}")
  return "$rc"
}

fail () { echo "FAIL: $*" >&2; exit 1; }

# Waits up to $1 seconds for the command to succeed.
wait_for () {
  local seconds="$1"; shift
  local tries=$((seconds * 4))
  for ((i = 0; i < tries; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  return 1
}

xwin () { DISPLAY="$display" "$python" "$here/xtest.py" "$@"; }

start_xvfb () {
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -noreset -nolisten tcp -screen 0 1280x800x24 >"$work/xvfb.log" 2>&1 &
    local pid=$!
    if wait_for 5 test -S "/tmp/.X11-unix/X$n" && kill -0 "$pid" 2>/dev/null; then
      pids+=("$pid")
      display=":$n"
      return 0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  fail "no free X display"
}

start_program () {
  DISPLAY="$display" "$program" >"$work/$1.log" 2>&1 &
  app=$!
  pids+=("$app")
}

# Waits for the program to end by itself; fails when it does not, or not with 0.
expect_clean_exit () {
  wait_for 20 bash -c "! kill -0 $app 2>/dev/null" || fail "$1: the program did not quit"
  local rc=0
  reap "$app" || rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit code $rc"
}

start_xvfb
# JUCE needs the window-manager atoms (and only asks for close requests when they exist) before it starts.
xwin atoms || fail "cannot intern the window-manager atoms"

echo "-- run 1: JACK dummy server"
jackd --verbose --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack=$!
pids+=("$jack")
wait_for 10 jack_lsp || fail "the JACK server did not start"

start_program jack
wait_for 20 xwin find Zolvadeck || fail "no window"
wait_for 20 bash -c "jack_lsp | grep -q '^Zolvadeck:in_1\$' && jack_lsp | grep -q '^Zolvadeck:out_1\$'" \
  || fail "no input and output ports: $(jack_lsp)"
wait_for 20 grep -q 'name="shouldMuteInput" val="0"' "$settings" || fail "the input is muted: $(cat "$settings" 2>/dev/null)"
# Closing a running JACK client cancels its process thread; starting up must
# open the device with the inputs it needs rather than open it twice.
activations=$(grep -c 'ClientActivate ref = .* name = Zolvadeck$' "$work/jackd.log" || true)
! grep -q 'ClientDeactivate ref = .* name = Zolvadeck$' "$work/jackd.log" && [ "$activations" -eq 1 ] \
  || fail "the device was reopened while starting: $(grep 'ctivate ref = .* name = Zolvadeck$' "$work/jackd.log")"

read -r size colours < <(xwin shot Zolvadeck "$work/zolvadeck.png")
echo "screenshot $work/zolvadeck.png: $size, $colours colours"
[ "$size" = "700x304" ] || fail "window is $size, not the editor's 700x304"
[ "$colours" -gt 4 ] || fail "the window looks empty"

xwin move Zolvadeck 123 77
wait_for 5 bash -c "[ \"\$(DISPLAY=$display $python $here/xtest.py pos Zolvadeck)\" = '123 77' ]" || fail "the window did not move"
sleep 0.5
xwin close Zolvadeck
expect_clean_exit "close request"
grep -q 'name="windowX" val="123"' "$settings" || fail "window position not saved: $(cat "$settings")"

kill "$jack"
reap "$jack" || true

echo "-- run 2: no audio device"
# A processor state from an old run must never come back.
sed -i 's|</PROPERTIES>|  <VALUE name="filterState" val="VkMyIQ=="/>\n</PROPERTIES>|' "$settings"
start_program nodevice
wait_for 20 xwin find Zolvadeck || fail "no window without an audio device"
[ "$(xwin pos Zolvadeck)" = "123 77" ] || fail "not opened at the saved position: $(xwin pos Zolvadeck)"
sleep 1
kill -TERM "$app"
expect_clean_exit "SIGTERM"
! grep -q filterState "$settings" || fail "filterState survived the start"

echo "-- run 3: damaged settings files"
mkfifo "$work/fifo"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE PROPERTIES SYSTEM "%s">\n<PROPERTIES/>\n' \
  "$work/fifo" >"$settings"
cp "$settings" "$work/doctype.settings"
start_program doctype
wait_for 20 xwin find Zolvadeck || fail "no window with a settings file whose DOCTYPE names a FIFO"
cmp -s "$work/doctype.settings" "$settings.damaged" || fail "the settings file was not moved aside as it was"
sleep 1
kill -HUP "$app"
expect_clean_exit "SIGHUP"
grep -q '<PROPERTIES>' "$settings" || fail "no new settings file: $(cat "$settings" 2>/dev/null)"

rm "$settings"
mkfifo "$settings"
start_program fifo
wait_for 20 xwin find Zolvadeck || fail "no window with a FIFO as the settings file"
[ -p "$settings.damaged-2" ] || fail "the FIFO was not moved aside"
sleep 1
kill -HUP "$app"
expect_clean_exit "SIGHUP with a FIFO moved aside"

echo "-- run 4: no display"
# A display name that names no server: without any, JUCE would try ":0", where another
# test's Xvfb may be running.
DISPLAY=:65123 "$program" >"$work/headless.log" 2>&1 &
app=$!
pids+=("$app")
sleep 2
kill -0 "$app" 2>/dev/null || fail "the program did not keep running without a display"
kill -TERM "$app"
expect_clean_exit "headless SIGTERM"

echo "standalone smoke test passed"
