# shellcheck shell=bash
# Sourced by the bash labs: the record of what a lab creates, so that the next lab to start
# removes it when the lab's creator was killed before its own clean-up ran
# (tests/lab/lab_reaper.py tells the record's lines and the reaping).
#
#   lab_record_reap                 removes what labs of gone creators left behind
#   lab_record_open <key> <pid>     reaps, then opens the record <key> of creator <pid>
#                                   (status 3 when that record exists)
#   lab_record_add netns <name> | dir <path>
#   lab_record_process <pid>        a process this lab started, with its start time
#   lab_record_close                removes the opened record (the lab is gone)
#   lab_record_forget <key>         removes the record <key>
# Nothing is recorded until a record is opened.
lab_record_reaper=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/lab/lab_reaper.py
# The registry folder; lab_reaper.py has the same default.
lab_record_registry=${ARDVIX_LAB_REGISTRY:-/run/ardvix-labs}
# Kept when sourced again (a script sourcing two scripts that source this one).
lab_record_path=${lab_record_path:-}

lab_record_reap() {
  /usr/bin/python3 -I -S "$lab_record_reaper" reap
}

lab_record_open() {
  lab_record_path=$(/usr/bin/python3 -I -S "$lab_record_reaper" open "$1" --creator "$2")
}

lab_record_add() {
  if [ -n "$lab_record_path" ]; then echo "$1 $2" >>"$lab_record_path"; fi
}

lab_record_process() {
  local stat fields
  [ -n "$lab_record_path" ] || return 0
  { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 0
  # The start time is field 22; the command name (field 2) may hold spaces, up to its ')'.
  read -ra fields <<<"${stat##*) }"
  echo "process $1 ${fields[19]}" >>"$lab_record_path"
}

lab_record_close() {
  if [ -n "$lab_record_path" ]; then rm -f "$lab_record_path"; fi
  lab_record_path=""
}

lab_record_forget() {
  rm -f "$lab_record_registry/$1"
}
