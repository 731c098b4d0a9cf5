#!/usr/bin/env bash
# Runs a program on a virtual X display and saves a picture of the whole screen.
#   scripts/screenshot.sh <output.png> <delay seconds> <command> [args...]
# The program is started, given <delay> seconds to draw itself, photographed with
# ImageMagick's import, and then ended. Needs xvfb and imagemagick (scripts/setup.sh).
set -euo pipefail

if (($# < 3)); then
  echo "usage: $0 <output.png> <delay seconds> <command> [args...]" >&2
  exit 2
fi
output=$1
delay=$2
shift 2
case $delay in
  '' | *[!0-9.]*) echo "delay must be a number of seconds: $delay" >&2; exit 2 ;;
esac
for tool in Xvfb import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing; run scripts/setup.sh" >&2; exit 1; }
done
output_dir=$(cd "$(dirname "$output")" && pwd) || { echo "no folder for $output" >&2; exit 1; }
output="$output_dir/$(basename "$output")"

# shellcheck source=scripts/own_xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/own_xvfb.sh"
display_file=$(mktemp)
pid=""
cleanup() {
  # Only the processes started here, by their PIDs.
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "${own_xvfb_pid:-}" ]; then kill "$own_xvfb_pid" 2>/dev/null || true; fi
  rm -f "$display_file"
}
trap cleanup EXIT
own_xvfb "$display_file" -- -screen 0 1280x800x24

# Start the program, wait, photograph, end the program and report whether the picture was
# taken.
DISPLAY=$own_display QT_QPA_PLATFORM=xcb "$@" &
pid=$!
sleep "$delay"
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the program ended before the picture was taken" >&2
  exit 1
fi
DISPLAY=$own_display timeout 60 import -window root "$output"
echo "saved $output"
