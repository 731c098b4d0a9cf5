#!/usr/bin/env bash
# Runs a command at a low priority, in a session of its own:
#
#   [LOW_PRIORITY_NICE=N] scripts/low_priority.sh COMMAND [ARGUMENTS...]
#
# N is the nice value, 19 (the lowest priority) unless given. Where the kernel groups the
# processes of each session (autogroup), a nice value counts only against the other
# processes of the same session: a "nice 19" job in a session of its own still takes a full
# share of the CPU from the others. So the new session as a whole is given that priority too,
# from inside it (the caller's session keeps its own).
export LOW_PRIORITY_NICE=${LOW_PRIORITY_NICE:-19}
exec setsid --wait bash -c \
  'echo "$LOW_PRIORITY_NICE" >/proc/self/autogroup 2>/dev/null || true
   exec nice -n "$LOW_PRIORITY_NICE" "$@"' low_priority "$@"
