#!/usr/bin/env bash
# How long `ardvix find` takes to list a segment of announced devices, and one of the same
# size mixing announced, ONVIF-only and both (a third each): prints both figures and the
# rows each listed. Root only (network namespaces; scripts/lab.sh builds the segments).
#   bench/mixed_discovery.sh [--devices 1000] [--runs 3] [--loss SHARE --seed N]
#                            [--program ardvix] [--camsim camsim]
# --loss gives every device that lossy link (camsim --loss): each line then also says how
# many rows were found by announcement, ONVIF and both.
# Without --program it builds ardvix and camsim in Release into build-bench first.
set -Eeuo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
devices=1000 runs=3 program="" camsim="" loss=0 seed=1
while [ $# -gt 0 ]; do
  case $1 in
    --devices) devices=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --loss) loss=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --camsim) camsim=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if ! [[ $devices =~ ^[1-9][0-9]{0,3}$ ]] || [ "$devices" -lt 3 ]; then
  echo "--devices wants 3 to 9999: $devices" >&2
  exit 2
fi
[[ $runs =~ ^[1-9]$ ]] || { echo "--runs wants 1 to 9" >&2; exit 2; }
[[ $loss =~ ^(0(\.[0-9]+)?|1(\.0+)?)$ ]] || { echo "--loss wants a share from 0 to 1" >&2; exit 2; }
[[ $seed =~ ^[0-9]{1,9}$ ]] || { echo "--seed wants a whole number" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "needs root (network namespaces)" >&2; exit 1; }
source "$repo/bench/programs.sh"
bench_programs
name=mixb$$
trap 'bash "$repo/scripts/lab.sh" down "$name" >/dev/null 2>&1 || true' EXIT

# Runs find $runs times on the segment built with the given options; prints the times.
measure() {
  local label=$1
  shift
  bash "$repo/scripts/lab.sh" up "$name" --devices "" --camsim "$camsim" --max-seconds 600 \
    --loss "$loss" --seed "$seed" "$@" >/dev/null
  local run started ended listed rows kinds
  for run in $(seq "$runs"); do
    started=$(date +%s.%N)
    listed=$(timeout 120 ip netns exec "$name-pc" "$program" find --format csv 2>/dev/null |
      tail -n +2)
    ended=$(date +%s.%N)
    rows=$(printf '%s' "$listed" | grep -c . || true)
    kinds=$(printf '%s\n' "$listed" | awk -F, 'NF { n[$NF]++ } END { for (k in n) printf " %s %d", k, n[k] }')
    printf '%s run %d: %d rows in %.2f s (found by:%s)\n' "$label" "$run" "$rows" \
      "$(echo "$ended - $started" | bc)" "$kinds"
  done
  bash "$repo/scripts/lab.sh" down "$name" >/dev/null
}

third=$((devices / 3))
measure "announced $devices" --generate "$devices"
measure "mixed $devices" --generate "$((devices - 2 * third))" --generate-onvif "$third" \
  --generate-both "$third"
