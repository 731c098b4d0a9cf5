#!/usr/bin/env bash
# What one press of "IP Find" lists on a lossy segment (bench/lossy_discovery.py: 1000
# simulated devices and one more camera, each losing a share of what it hears and sends,
# the real window on a virtual display). Prints, per seeded run, listed/answering and the
# datagrams on the wire for that press. Root only (network namespaces).
#   bench/lossy_discovery.sh [--devices 1000] [--loss 0.1] [--seeds 1,2,3]
#                            [--program ardvix] [--camsim camsim]
# --loss 0 measures the clean segment. Without --program it builds ardvix and camsim in
# Release into build-bench first.
set -Eeuo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
devices=1000 loss=0.1 seeds=1,2,3 program="" camsim=""
while [ $# -gt 0 ]; do
  case $1 in
    --devices) devices=$2; shift 2 ;;
    --loss) loss=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --camsim) camsim=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[[ $devices =~ ^[1-9][0-9]{0,3}$ ]] || { echo "--devices wants 1 to 9999: $devices" >&2; exit 2; }
[[ $loss =~ ^(0(\.[0-9]+)?|1(\.0+)?)$ ]] || { echo "--loss wants a share from 0 to 1: $loss" >&2; exit 2; }
[[ $seeds =~ ^[0-9]+(,[0-9]+){0,9}$ ]] || { echo "--seeds wants up to 10 numbers, e.g. 1,2,3" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "needs root (network namespaces)" >&2; exit 1; }
source "$repo/bench/programs.sh"
bench_programs
# Debian's Python: the accessibility bindings are a Debian package.
exec /usr/bin/python3 "$repo/bench/lossy_discovery.py" "$program" "$camsim" \
  --devices "$devices" --loss "$loss" --seeds "$seeds"
