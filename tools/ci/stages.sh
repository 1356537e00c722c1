# Stages of a CI script, each timed: source it, then run every step as
#   stage "<name>" <command> [args...]
# and call print_stage_times at the end (test.sh does it from an EXIT trap, so a failed run still
# shows what each stage before the failure cost). A stage runs in a subshell under `set -e`: its
# CPU time is what the command and everything it waited for used (compilers under ninja, tests
# under ctest). Stages that may overlap run with stage_in_background and wait_for_stage.

# Stage times are read and written with a dot for decimals, whatever the locale.
LC_NUMERIC=C
stage_times_dir="$(mktemp -d)"
# Every ctest run writes a JUnit report here (see junit_report); the closing line adds them up.
export TOVARU_TEST_RESULTS_DIR="$stage_times_dir/test-results"
mkdir -p "$TOVARU_TEST_RESULTS_DIR"
stage_run_start="$EPOCHREALTIME"
stages_in_background=()

# _record_stage <name> <start> <status>: called from the stage subshell's EXIT trap.
_record_stage () {
  local times_file="$stage_times_dir/times.$BASHPID"
  times >"$times_file"   # a builtin into a file: a pipe would fork and see no children
  local cpu
  cpu="$(awk '{ for (i = 1; i <= NF; i++) { split($i, t, "m"); sum += t[1] * 60 + t[2] } }
              END { printf "%.0f", sum }' "$times_file")"
  local wall
  wall="$(awk -v a="$2" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')"
  printf '%s|%s|%s|%s|%s\n' "$2" "$1" "$wall" "$cpu" "$3" >"$stage_times_dir/stage.$BASHPID"
}

# stage <name> <command...>: runs the command (a function or a program) as one timed stage.
stage () {
  local name="$1"; shift
  echo "=== $name"
  ( trap '_record_stage "$name" "$stage_start" $?' EXIT
    stage_start="$EPOCHREALTIME"
    "$@" )
}

# stage_in_background <id> <name> <command...>: starts a stage beside the next ones; its output
# goes to a log that wait_for_stage <id> prints once the stage is over (interleaved with a build's
# it would be unreadable). stage_pid_<id> holds its process id meanwhile.
stage_in_background () {
  local id="$1" name="$2"; shift 2
  echo "=== $name (in the background)"
  stage "$name" "$@" >"$stage_times_dir/log.$id" 2>&1 &
  printf -v "stage_pid_$id" '%s' "$!"
  stages_in_background+=("$id")
}

# wait_for_stage <id>: waits for a background stage, prints its output and fails when it failed
# (again on every later call for the same stage).
wait_for_stage () {
  local id="$1" pid_var="stage_pid_$1" status_var="stage_status_$1" status=0
  if [ -n "${!status_var:-}" ]; then
    return "${!status_var}"
  fi
  wait "${!pid_var}" || status=$?
  printf -v "$status_var" '%s' "$status"
  cat "$stage_times_dir/log.$id"
  local others=() other
  for other in "${stages_in_background[@]}"; do
    [ "$other" = "$id" ] || others+=("$other")
  done
  stages_in_background=("${others[@]}")
  return "$status"
}

# stage_beside_next <id> <name> <command...>: a stage the next stages may run beside (see
# stage_in_background); with TOVARU_CI_SERIAL=1 in the environment it runs before them instead.
stage_beside_next () {
  stage_in_background "$@"
  if [ "${TOVARU_CI_SERIAL:-0}" = 1 ]; then
    wait_for_stage "$1"
  fi
}

# run_while <pid> <command...>: runs the command in the idle scheduling class (nice 19 where that
# class is missing) while process <pid> lives, then raises it to normal priority where it stands.
# Meant for a build beside timing-sensitive tests: the build takes only the CPU the tests leave
# idle and leaves the processor to them at once, and once they are over, a machine shared with
# other work cannot starve it. With no such process (a pid of 0), the command simply runs. Where
# priorities cannot be raised (only root may lower a nice value), it is stopped and run again at
# normal priority instead: every build step picks up where the last one stopped, losing only the
# compiles in flight.
run_while () {
  local pid="$1"; shift
  if ! [[ "$pid" =~ ^[1-9][0-9]*$ ]] || ! kill -0 "$pid" 2>/dev/null; then
    "$@"
    return
  fi
  # The command may be a shell function (a build), which no program can start: a subshell lowers
  # its own priority, which every process it starts inherits. With job control on, the subshell
  # gets a process group of its own, so it can be stopped whole.
  set -m
  ( chrt --idle -p 0 "$BASHPID" 2>/dev/null || true
    renice -n 19 -p "$BASHPID" >/dev/null 2>&1 || true
    "$@" ) &
  local low_pid="$!"
  set +m
  while kill -0 "$low_pid" 2>/dev/null && kill -0 "$pid" 2>/dev/null; do
    sleep 2
  done
  if ! kill -0 "$low_pid" 2>/dev/null; then
    wait "$low_pid"
    return
  fi
  if _raise_to_normal_priority "$low_pid"; then
    echo "(the process it ran beside is over: going on at normal priority)"
    wait "$low_pid"
    return
  fi
  echo "(the process it ran beside is over: stopping it, to go on at normal priority)"
  kill -TERM -- "-$low_pid" 2>/dev/null || true
  wait "$low_pid" || true
  "$@"
}

# _process_tree <pid>: the process and every process it started, parents before their children.
_process_tree () {
  local child
  echo "$1"
  for child in $(pgrep -P "$1"); do
    _process_tree "$child"
  done
}

# _raise_to_normal_priority <pid>: every thread of the process and of its descendants to the
# normal scheduling class at nice 0. A parent is raised before its children are listed, so what
# it starts meanwhile inherits the normal class; a second pass catches what started during the
# first. Fails when the process itself cannot be raised; a descendant that ends meanwhile is fine.
_raise_to_normal_priority () {
  renice -n 0 -p "$1" >/dev/null 2>&1 && chrt --other -a -p 0 "$1" 2>/dev/null || return 1
  local pass pid task
  for pass in 1 2; do
    for pid in $(_process_tree "$1"); do
      chrt --other -a -p 0 "$pid" 2>/dev/null || true
      for task in /proc/"$pid"/task/*; do
        renice -n 0 -p "${task##*/}" >/dev/null 2>&1 || true
      done
    done
  done
}

# junit_report: the ctest option that writes this run's JUnit report to a file of its own.
junit_report () {
  printf '%s\n' "--output-junit" "$(mktemp "$TOVARU_TEST_RESULTS_DIR/ctest.XXXXXX.xml")"
}

# print_stage_times: the table of every stage run so far, in the order they started. A stage
# still running in the background (a later stage failed) is waited for first.
print_stage_times () {
  local status=$? id
  for id in "${stages_in_background[@]}"; do
    wait_for_stage "$id" || true
  done
  echo
  printf '%-40s %8s %8s %s\n' "Stage" "wall s" "CPU s" ""
  local start name wall cpu stage_status
  cat "$stage_times_dir"/stage.* 2>/dev/null | sort -n |
    while IFS='|' read -r start name wall cpu stage_status; do
      printf '%-40s %8s %8s %s\n' "$name" "$wall" "$cpu" \
        "$([ "$stage_status" = 0 ] || echo "FAILED ($stage_status)")"
    done
  times >"$stage_times_dir/times.total"
  printf '%-40s %8s %8s  (%s cores; overlapping stages share the wall time)\n' "whole run" \
    "$(awk -v a="$stage_run_start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')" \
    "$(awk '{ for (i = 1; i <= NF; i++) { split($i, t, "m"); sum += t[1] * 60 + t[2] } }
            END { printf "%.0f", sum }' "$stage_times_dir/times.total")" "$(nproc)"
  local reports=("$TOVARU_TEST_RESULTS_DIR"/*.xml)
  [ -e "${reports[0]}" ] && python3 tools/ci/count-tests.py "${reports[@]}"
  rm -rf "$stage_times_dir"
  return "$status"
}
