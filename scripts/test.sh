#!/usr/bin/env bash
# Builds Ardvix and runs the whole test suite: once in a normal build with warnings as
# errors, once with AddressSanitizer and UndefinedBehaviorSanitizer; then a short fixed run
# of every fuzz target over its seed corpus (scripts/fuzz.sh --smoke; campaigns are
# scripts/fuzz.sh without it).
# Lab tests (network namespaces) need root; without it they skip.
# Usage: scripts/test.sh [--quick]   (--quick: the normal build only, no fuzz run)
#   ARDVIX_TEST_JOBS=N: how many tests ctest runs at once (default 8)
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
# How long each phase took, for the log (the whole run has a time limit in CI).
phase_done() { echo "== test.sh: $1 done at $((SECONDS - started)) s"; }
bash scripts/setup.sh
phase_done "set-up"

jobs=$(nproc)
# Tests run side by side: most lab tests sleep through the devices' and the window's real
# pauses, each in namespaces, on an X display and on buses of its own. The few that measure
# speed are marked RUN_SERIAL and run alone. ARDVIX_TEST_JOBS=1 runs one test at a time.
test_jobs=${ARDVIX_TEST_JOBS:-8}
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DARDVIX_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure --timeout 600 -j"$test_jobs" \
    ${CTEST_EXCLUDE:+-E "$CTEST_EXCLUDE"})
}

run_suite build/test -DARDVIX_BENCH=ON
phase_done "normal build and suite"
if [[ "${1:-}" != "--quick" ]]; then
  # The burst test measures whether a thousand answers are handled before the kernel's
  # buffer overflows: a question of speed, which the sanitizer build does not answer. It
  # runs in the normal build above. So does the package test: what users install is the
  # normal build, and a sanitizer build given a file capability runs in secure mode, where
  # the leak checker cannot stop the process's threads.
  CTEST_EXCLUDE='^DiscoveryBurstLabTest\.ThousandAnswers|^package_test$' \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build/sanitize -DARDVIX_SANITIZE=ON
  phase_done "sanitizer build and suite"
  # Every fuzz target, a fixed number of executions from its seeds: fails on any finding.
  bash scripts/fuzz.sh --smoke
  phase_done "fuzz smoke run"
fi

# The Windows program: cross-built, then run under Wine in the lab (as root, unprivileged,
# and with 1000 devices); scripts/windows_build.sh --with-wine installs MinGW-w64 and Wine
# when missing. ARDVIX_WINE_LAB=0 leaves it out; a machine that cannot run it (77) skips it.
if [[ "${ARDVIX_WINE_LAB:-1}" != 0 ]]; then
  bash scripts/wine_lab.sh build/test || [[ $? -eq 77 ]]
  phase_done "Windows build and Wine lab"
fi
