#!/usr/bin/env bash
# How long the real ardvix takes to re-address N cameras at once (bench/readdress_batch.py:
# a lab segment of simulated cameras, the real window on a virtual display, driven through
# the accessibility bus). Prints, per run, the seconds from Start to the last camera's
# result. Root only (network namespaces).
#   bench/readdress_batch.sh [--cameras 50] [--runs 1] [--program ardvix] [--camsim camsim]
# Without --program it builds ardvix and camsim in Release into build-bench first.
set -Eeuo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cameras=50 runs=1 program="" camsim=""
while [ $# -gt 0 ]; do
  case $1 in
    --cameras) cameras=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --camsim) camsim=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[[ $cameras =~ ^[1-9][0-9]{0,2}$ ]] || { echo "--cameras wants 1 to 200: $cameras" >&2; exit 2; }
[[ $runs =~ ^[1-9]$ ]] || { echo "--runs wants 1 to 9: $runs" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "needs root (network namespaces)" >&2; exit 1; }
source "$repo/bench/programs.sh"
bench_programs
# Debian's Python: the accessibility bindings are a Debian package.
exec /usr/bin/python3 "$repo/bench/readdress_batch.py" "$program" "$camsim" \
  --cameras "$cameras" --runs "$runs"
