# shellcheck shell=bash
# Sourced by the scripts and benchmarks that need a virtual display: an Xvfb that picks a
# free display number itself (-displayfd), so that two labs, benchmarks or screenshots on
# one machine never take the same display.
#
#   own_xvfb <file for the number> [command prefix...] -- [Xvfb options...]
#
# Sets own_xvfb_pid (the server's PID, for the caller to end) and own_display (":N").
# The prefix runs the server elsewhere, e.g. ip netns exec <namespace>.
# As root the server is also recorded as the calling script's (lab_record.sh): if the script
# is killed before it ends the server, the next lab to start ends it.

# shellcheck source=scripts/lab_record.sh
source "$(dirname "${BASH_SOURCE[0]}")/lab_record.sh"

own_xvfb() {
  local file=$1 prefix=() _
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do prefix+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  : >"$file"
  if [ "$(id -u)" -eq 0 ] && [ -z "$lab_record_path" ]; then
    lab_record_open "xvfb-$$-$RANDOM" $$ || lab_record_path=""
  fi
  "${prefix[@]}" Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$file" >/dev/null 2>&1 &
  own_xvfb_pid=$!
  lab_record_process "$own_xvfb_pid"
  for _ in $(seq 100); do
    grep -q '^[0-9]' "$file" 2>/dev/null && break
    kill -0 "$own_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  own_display=":$(head -n 1 "$file" | tr -dc '0-9')"
  if [ "$own_display" = ":" ]; then
    echo "Xvfb did not start" >&2
    kill "$own_xvfb_pid" 2>/dev/null || true
    return 1
  fi
}
