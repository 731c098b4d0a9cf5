#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer with ASan and UBSan) and runs a campaign on each,
# then prints per target: executions, executions per second, coverage (edges and features),
# corpus size and findings (crash, leak, time-out and out-of-memory inputs).
#
# Usage: scripts/fuzz.sh [--runs N | --time SECONDS] [--smoke] [target...]
#   --runs N       executions per target (default 1000000)
#   --time S       at most S seconds per target (with --runs: whichever ends first)
#   --smoke        a short fixed run over the seed corpus only (what the test command runs):
#                  20000 executions per parser target, 2000 per window target, corpus kept
#                  nowhere; fails on any finding
#   target...      fuzz_address_text, fuzz_window_discovery, ... (default: all)
# The corpus grows in build/fuzz/corpus/<target>/ (seeded from fuzz/seeds/<target>/, which
# is never written); findings land in build/fuzz/findings/<target>/. The targets run at the
# lowest priority (scripts/low_priority.sh), so a campaign can run beside other work.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

runs=
seconds=
smoke=0
targets=()
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --time) seconds=$2; shift 2 ;;
    --smoke) smoke=1; shift ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

build=$root/build/fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DARDVIX_FUZZ=ON -DARDVIX_WITH_QT=OFF -DARDVIX_TESTS=OFF -DARDVIX_WERROR=ON \
  -DCMAKE_UNITY_BUILD=ON >/dev/null
all=(fuzz_address_text fuzz_interface_report fuzz_neighbour_messages fuzz_icmp_reply
  fuzz_window_discovery fuzz_window_credential fuzz_window_ipchange fuzz_window_videoset
  fuzz_window_findbymac fuzz_site_plan fuzz_probe_matches fuzz_announcement
  fuzz_credential_answer)
((${#targets[@]})) || targets=("${all[@]}")
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

# Start-up writes its interface report into the current directory on every window input:
# keep it out of the tree, in memory where there is a memory file system (ten times faster).
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
fuzzer=
trap '[[ -z $fuzzer ]] || kill -- -"$fuzzer" 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

failed=0
printf '%-26s %12s %10s %8s %8s %8s %s\n' target executions exec/s cov ft corpus findings
for t in "${targets[@]}"; do
  seeds=$root/fuzz/seeds/$t
  findings=$build/findings/$t
  if ((smoke)); then
    findings=$work/findings-$t  # earlier campaigns' findings are not this run's
    corpus=$work/corpus-$t
    case $t in fuzz_window_*) n=2000 ;; *) n=20000 ;; esac
    limit=(-runs="$n" -seed=1)
    timeout=20
  else
    # libFuzzer's time limit is wall time: a campaign at the lowest priority beside a build
    # or a test run is starved for tens of seconds now and then, and a 20 s limit ended two
    # campaigns on inputs that run in under a second. A real hang still ends it; inputs over
    # 10 s are kept as slow-unit files all the same.
    timeout=600
    corpus=$build/corpus/$t
    [[ -n $runs || -n $seconds ]] || runs=1000000
    limit=()
    [[ -z $runs ]] || limit+=(-runs="$runs")
    [[ -z $seconds ]] || limit+=(-max_total_time="$seconds")
  fi
  mkdir -p "$corpus" "$findings"
  # WS-Discovery answers are a few KiB; room past the 32 KiB bound reaches the oversize path.
  case $t in fuzz_window_*) max_len=4096 ;; fuzz_probe_matches) max_len=40000 ;; *) max_len=2048 ;; esac
  log=$build/$t.log
  rc=0
  # In a session of its own (the target's process group is that session): ended with this
  # script.
  (cd "$work" && exec "$root/scripts/low_priority.sh" "$build/fuzz/$t" "${limit[@]}" \
    -max_len="$max_len" -timeout="$timeout" -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "$seeds") >"$log" 2>&1 &
  fuzzer=$!
  wait "$fuzzer" || rc=$?
  fuzzer=
  # A run that ended early may lack some of these lines: they read "?".
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$( (grep -o 'cov: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
  ft=$( (grep -o 'ft: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
  size=$(find "$corpus" -type f | wc -l)
  found=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | wc -l)
  printf '%-26s %12s %10s %8s %8s %8s %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" \
    "${ft:-?}" "$size" "$found"
  if ((rc != 0 || found != 0)); then
    failed=1
    echo "  $t: exit $rc, $found finding(s) in $findings; log: $log" >&2
    grep -m5 -E 'ERROR|SUMMARY|harness|fuzzer:' "$log" >&2 || true
  fi
done
exit "$failed"
