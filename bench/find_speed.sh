#!/usr/bin/env bash
# How fast `ardvix find` lists a segment of 1000 simulated devices and one more camera, and
# how many it lists, on the clean segment and at a share of loss each way (bench/find_speed.py);
# arp-scan asks the same addresses on the clean segment beside it. Root only (namespaces).
#   bench/find_speed.sh [--devices 1000] [--loss 0.1] [--seeds 1,2,3]
#                       [--program ardvix] [--camsim camsim]
# Without --program it builds ardvix and camsim in Release into build-bench first; arp-scan
# is installed when missing.
set -Eeuo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program="" camsim="" pass=()
while [ $# -gt 0 ]; do
  case $1 in
    --devices|--loss|--seeds) pass+=("$1" "$2"); shift 2 ;;
    --program) program=$2; shift 2 ;;
    --camsim) camsim=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ "$(id -u)" -eq 0 ] || { echo "needs root (network namespaces)" >&2; exit 1; }
command -v arp-scan >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq arp-scan >/dev/null
source "$repo/bench/programs.sh"
bench_programs
exec /usr/bin/python3 "$repo/bench/find_speed.py" "$program" "$camsim" "${pass[@]}"
