#!/usr/bin/env bash
# Builds Ardvix and runs the whole test suite: once in a normal build with warnings as
# errors, once with AddressSanitizer and UndefinedBehaviorSanitizer; a short fixed run of
# every fuzz target over its seed corpus (scripts/fuzz.sh --smoke; campaigns are
# scripts/fuzz.sh without it); then the Windows program, cross-built and run under Wine
# (scripts/wine_lab.sh).
# Lab tests (network namespaces) need root; without it they skip.
# Usage: scripts/test.sh [--quick]   (--quick: the normal build only, no fuzz run, no Wine)
#   ARDVIX_TEST_JOBS=N: how many of ctest's jobs run at once (default 12; a lab counts as two)
#   ARDVIX_WINE_LAB=0: leaves the Wine lab out
#
# The suites mostly sleep through the devices' and the window's real pauses, so the builds
# they do not need yet run beside them at a low priority (nice 10): the sanitizer build
# beside the normal suite, the fuzz targets (and their smoke run) and the Windows build beside
# the sanitizer suite. The tests keep the CPU they ask for; a build only takes what is left.
# Each phase prints its time; the last lines sum them up.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
summary=()
phase_done() { # prints and keeps the time of the phase that ended
  local line
  line=$(printf '%-34s done at %5d s' "$1" $((SECONDS - started)))
  echo "== test.sh: $line"
  summary+=("$line")
}
print_summary() {
  echo "== test.sh: summary"
  local line
  for line in "${summary[@]}"; do echo "   $line"; done
}

# Background jobs run in sessions of their own at a low priority (scripts/low_priority.sh,
# nice 10): below every test, above a fuzz campaign or other work at nice 19 beside the
# run. Whatever ends this script ends them too.
export LOW_PRIORITY_NICE=10
background=()
stop_background() {
  local pid
  for pid in "${background[@]}"; do
    kill -- -"$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
  done
}
trap stop_background EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
start_background() { # $1: log file; the rest: the command
  local log=$1
  shift
  bash scripts/low_priority.sh "$@" >"$log" 2>&1 &
  background+=($!)
  last_background=$!
}
finish_background() { # $1: pid, $2: log, $3: what it was; prints the log, fails with it
  local status=0
  wait "$1" || status=$?
  cat "$2"
  if [ "$status" -ne 0 ]; then
    echo "== test.sh: $3 failed (status $status)" >&2
    print_summary
    exit 1
  fi
}

bash scripts/setup.sh
phase_done "set-up"

jobs=$(nproc)
test_jobs=${ARDVIX_TEST_JOBS:-12}
logs=build/logs
mkdir -p "$logs"
configure() { # $1: build directory; the rest: options
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DARDVIX_WERROR=ON -DCMAKE_UNITY_BUILD=ON \
    "$@" >/dev/null
}
run_tests() { # $1: build directory; the rest: ctest's options (which labels)
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure --timeout 600 -j"$test_jobs" "$@" \
    ${CTEST_EXCLUDE:+-E "$CTEST_EXCLUDE"})
}

configure build/test -DARDVIX_BENCH=ON
cmake --build build/test -j"$jobs"
phase_done "normal build"

quick=0
[[ "${1:-}" == "--quick" ]] && quick=1
wine_lab=${ARDVIX_WINE_LAB:-1}
if ((!quick)); then
  configure build/sanitize -DARDVIX_SANITIZE=ON
  start_background "$logs/sanitizer-build.log" cmake --build build/sanitize -j"$jobs"
  sanitizer_build=$last_background
  # The Windows program, cross-built beside the normal suite below the sanitizer build
  # (nice 15), then run under Wine in the lab at the normal priority (scripts/wine_lab.sh: as
  # root, unprivileged, with 1000 devices, ...) beside the sanitizer build's labs, which sleep
  # through the same pauses; not before, where tests that measure speed run alone. A machine
  # that cannot run it (77) skips it.
  if [[ "$wine_lab" != 0 ]]; then
    rm -f "$logs/wine.go"
    setsid bash -c '
      LOW_PRIORITY_NICE=15 bash scripts/low_priority.sh \
        bash scripts/windows_build.sh --with-wine --installer >"$1/windows-build.log" 2>&1 || {
        tail -50 "$1/windows-build.log"
        echo "== test.sh: the Windows build failed"
        exit 1
      }
      echo "== test.sh: Windows build done at $(($(date +%s) - $2)) s"
      while [ ! -e "$1/wine.go" ]; do sleep 2; done
      exec bash scripts/wine_lab.sh build/test' wine_lab "$logs" "$(($(date +%s) - SECONDS + started))" \
      >"$logs/wine-lab.log" 2>&1 &
    background+=($!)
    wine_job=$!
  fi
fi

run_tests build/test -LE '^wine$'  # the Wine runs are the Wine lab's
phase_done "normal suite"
if ((quick)); then
  print_summary
  exit 0
fi

finish_background "$sanitizer_build" "$logs/sanitizer-build.log" "the sanitizer build"
phase_done "sanitizer build (beside)"
# Every fuzz target, a fixed number of executions from its seeds: fails on any finding.
start_background "$logs/fuzz-smoke.log" bash scripts/fuzz.sh --smoke
fuzz_smoke=$last_background

# The sanitizer build's tests that need the processors (unit, flows, gui, and the labs that
# measure speed, alone) first, then its labs beside the Wine runs.
# The burst test measures whether a thousand answers are handled before the kernel's
# buffer overflows: a question of speed, which the sanitizer build does not answer. It
# runs in the normal build above. So does the package test: what users install is the
# normal build, and a sanitizer build given a file capability runs in secure mode, where
# the leak checker cannot stop the process's threads.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export CTEST_EXCLUDE='^DiscoveryBurstLabTest\.ThousandAnswers|^package_test$'
run_tests build/sanitize -L '^(unit|flows|gui|alone)$'
phase_done "sanitizer suite: unit, flows, gui"
[[ "$wine_lab" == 0 ]] || touch "$logs/wine.go"  # the Wine runs may start
run_tests build/sanitize -L '^lab$' -LE '^(alone|wine)$'
phase_done "sanitizer suite: labs"
unset ASAN_OPTIONS UBSAN_OPTIONS CTEST_EXCLUDE
finish_background "$fuzz_smoke" "$logs/fuzz-smoke.log" "the fuzz smoke run"
phase_done "fuzz smoke run (beside)"

if [[ "$wine_lab" != 0 ]]; then
  status=0
  wait "$wine_job" || status=$?
  cat "$logs/wine-lab.log"
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    echo "== test.sh: the Wine lab failed (status $status)" >&2
    print_summary
    exit 1
  fi
  phase_done "Wine lab (beside)"
fi
print_summary
