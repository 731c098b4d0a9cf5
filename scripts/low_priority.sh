#!/usr/bin/env bash
# Runs a command at the lowest priority, in a session of its own:
#
#   scripts/low_priority.sh COMMAND [ARGUMENTS...]
#
# Where the kernel groups the processes of each session (autogroup), a nice value counts only
# against the other processes of the same session: a "nice 19" job in a session of its own
# still takes a full share of the CPU from the others. So the new session as a whole is given
# the lowest priority too, from inside it (the caller's session keeps its own).
exec setsid --wait bash -c \
  'echo 19 >/proc/self/autogroup 2>/dev/null || true; exec nice -n 19 "$@"' low_priority "$@"
