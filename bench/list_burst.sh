#!/usr/bin/env bash
# How fast the real ardvix lists a large segment: N simulated devices (camsim --generate)
# answer one "IP Find" at once. Each run starts a fresh ardvix (the 5 s pause follows only
# the first answer of a window's life) on an Xvfb display of its own, without the
# accessibility bus, clicks "IP Find" with xdotool and reads the list's diagnostic time
# stamps (ARDVIX_TRACE_LIST, see src/platform/qt/list_trace.h) from its standard error:
#   - latency: from the end of the pause (the first row is appended the moment it ends) to
#     the first paint of the list with all N rows;
#   - burst CPU: the process's CPU time (every thread) over that same span;
#   - find CPU: utime + stime from /proc from just before the click to 1 s after the last
#     row (the pause, the burst and whatever follows it).
# The list must end with exactly N rows (none lost; a row added twice would make more).
# Everything runs inside one lab segment (scripts/lab.sh), which is removed at the end.
# Root only.
#   bench/list_burst.sh [--runs 3] [--devices 1000] [--program ardvix] [--camsim camsim]
#                       [--perf DIR]
# --perf records each run with perf (call graphs) from the click to 1 s after the last row
# into DIR/perf<run>.data, for `perf report -i`.
# Without --program it builds ardvix and camsim in Release into build-bench first.
set -Eeuo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=3 devices=1000 program="" camsim="" perf_dir=""
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --devices) devices=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --camsim) camsim=$2; shift 2 ;;
    --perf) perf_dir=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[[ $runs =~ ^[1-9][0-9]?$ ]] || { echo "--runs wants 1 to 99: $runs" >&2; exit 2; }
[[ $devices =~ ^[1-9][0-9]{0,3}$ ]] || { echo "--devices wants 1 to 9999: $devices" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "needs root (network namespaces)" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing; run scripts/setup.sh" >&2; exit 1; }
done
source "$repo/bench/programs.sh"
bench_programs
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
[ -x "$camsim" ] || { echo "no camsim at $camsim" >&2; exit 1; }
program=$(realpath "$program") camsim=$(realpath "$camsim")

name=burst$(( $$ % 100000 ))
workdir=$(mktemp -d)
xvfb_pid="" app_pid="" perf_pid=""
stop_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 30); do [ -e "/proc/$pid" ] || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
}
stop_run() {
  # Only the processes started here, by their PIDs.
  if [ -n "$perf_pid" ]; then kill -INT "$perf_pid" 2>/dev/null || true; wait "$perf_pid" || true; fi
  stop_pid "$app_pid"
  stop_pid "$xvfb_pid"
  app_pid="" xvfb_pid="" perf_pid=""
}
cleanup() {
  stop_run
  "$repo/scripts/lab.sh" down "$name" >/dev/null 2>&1 || true
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$repo/scripts/lab.sh" up "$name" --devices "" --generate "$devices" --camsim "$camsim" \
  --max-seconds 1800 >/dev/null
in_pc() { ip netns exec "$name-pc" "$@"; }
# shellcheck source=scripts/own_xvfb.sh
source "$repo/scripts/own_xvfb.sh"

ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
hz=$(getconf CLK_TCK)

# One run; writes "latency_ms burst_cpu_ms find_cpu_ms paints" to $workdir/result<run>. Runs in
# this shell (not a subshell), so that cleanup knows the PIDs it started.
run_once() {
  local run=$1 display trace=$workdir/trace$1.txt window before after rows
  # ip netns exec executes the program itself, so the PID is the server's own.
  own_xvfb "$workdir/display$run" ip netns exec "$name-pc" -- -screen 0 1280x800x24 || return 1
  xvfb_pid=$own_xvfb_pid
  display=${own_display#:}

  mkdir -p "$workdir/run$run"
  # The working directory is a scratch folder: start-up writes ipset.txt there.
  (cd "$workdir/run$run" && exec ip netns exec "$name-pc" env DISPLAY=":$display" \
    QT_QPA_PLATFORM=xcb ARDVIX_TRACE_LIST=1 HOME="$workdir/run$run" "$program" \
    >/dev/null 2>"$trace") &
  app_pid=$!
  window=$(in_pc env DISPLAY=":$display" timeout 30 xdotool search --sync --onlyvisible \
    --name '^Ardvix$' | head -1) || true
  [ -n "$window" ] || { echo "the ardvix window did not appear" >&2; tail -5 "$trace" >&2; return 1; }
  sleep 1  # the first paint and the local address detection are over

  if [ -n "$perf_dir" ]; then
    perf record -q -F 2000 --call-graph dwarf,16384 -o "$perf_dir/perf$run.data" -p "$app_pid" \
      >/dev/null 2>&1 &
    perf_pid=$!
    sleep 1
  fi
  before=$(ticks)
  # "IP Find" is the button at the window's top left (7,7 to 57,21 in dialog units).
  in_pc env DISPLAY=":$display" xdotool mousemove --window "$window" 40 24 click 1
  for _ in $(seq 600); do
    grep -q "^ardvix-trace painted rows=$devices " "$trace" && break
    [ -e "/proc/$app_pid" ] || { echo "ardvix ended" >&2; return 1; }
    sleep 0.1
  done
  grep -q "^ardvix-trace painted rows=$devices " "$trace" ||
    { echo "run $run: $devices rows were not painted within 60 s" >&2; tail -3 "$trace" >&2; return 1; }
  sleep 1
  after=$(ticks)
  rows=$(awk '$2 == "painted" { sub("rows=", "", $3); last = $3 } END { print last }' "$trace")
  [ "$rows" = "$devices" ] || { echo "run $run: the list ended with $rows rows" >&2; return 1; }
  stop_run
  awk -v n="$devices" -v used=$(( after - before )) -v hz="$hz" '
    function field(name,   i) { for (i = 3; i <= NF; ++i) if (index($i, name "=") == 1) return substr($i, length(name) + 2) }
    $2 == "first-row" && !t0 { t0 = field("mono_us"); c0 = field("cpu_us") }
    $2 == "painted" && !t1 { ++paints }
    $2 == "painted" && field("rows") == n && !t1 { t1 = field("mono_us"); c1 = field("cpu_us") }
    END { printf "%.1f %.1f %.0f %d\n", (t1 - t0) / 1000, (c1 - c0) / 1000, used * 1000 / hz, paints }' \
    "$trace" >"$workdir/result$run"
}

latencies=() bursts=() finds=()
for run in $(seq "$runs"); do
  run_once "$run" || exit 1
  read -r latency burst find paints <"$workdir/result$run"
  printf 'run %d: %d rows, last row on screen %.1f ms after the pause ended; CPU %.1f ms over the burst, %d ms from IP Find to 1 s after; %d paints with new rows\n' \
    "$run" "$devices" "$latency" "$burst" "$find" "$paints"
  latencies+=("$latency") bursts+=("$burst") finds+=("$find")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf 'median of %d runs, %d devices: last row %s ms after the pause, burst CPU %s ms, find CPU %s ms\n' \
  "$runs" "$devices" "$(median "${latencies[@]}")" "$(median "${bursts[@]}")" "$(median "${finds[@]}")"
