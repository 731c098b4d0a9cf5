# shellcheck shell=bash
# Sourced by the scripts that run the real window on a lab segment of simulated cameras
# (the demo and the README's pictures, drawn by tests/lab/readme_screenshots.py).
#
#   segment_prepare <build folder>    sets ardvix and camsim (checks root and both programs)
#                                     and makes a scratch folder $workdir
#   segment_up <name> [lab.sh up options...]
#                                     builds the segment <name>
#   segment_scene <scene> <shots folder> [scene arguments...]
#                                     takes the scene's pictures, in at most 300 s
# The segment and the scratch folder are removed when the script ends; both are recorded
# as the script's (lab_record.sh), so that the next lab to start removes them if the script
# is killed first.
segment_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/lab_record.sh
source "$segment_repo/scripts/lab_record.sh"

segment_prepare() {
  local build program
  build=$(realpath "$1")
  ardvix=$build/src/app/ardvix
  camsim=$build/tools/camsim/camsim
  [ "$(id -u)" -eq 0 ] || { echo "needs root (network namespaces)" >&2; exit 1; }
  for program in "$ardvix" "$camsim"; do
    [ -x "$program" ] || { echo "$program is missing; build the ardvix and camsim targets" >&2; exit 1; }
  done
  segment_name=""
  lab_record_open "segment-$$" $$
  workdir=$(mktemp -d /tmp/ardvix-lab.XXXXXX)
  lab_record_add dir "$workdir"
  trap segment_down EXIT
  trap 'exit 130' INT TERM
}

segment_up() {
  segment_name=$1
  shift
  ARDVIX_LAB_OWNER=$$ bash "$segment_repo/scripts/lab.sh" up "$segment_name" --camsim "$camsim" "$@"
}

segment_down() {
  if [ -n "$segment_name" ]; then bash "$segment_repo/scripts/lab.sh" down "$segment_name" || true; fi
  rm -rf "$workdir"
}

segment_scene() {
  mkdir -p "$2"
  PYTHONDONTWRITEBYTECODE=1 timeout 300 /usr/bin/python3 \
    "$segment_repo/tests/lab/readme_screenshots.py" "$@"
}
