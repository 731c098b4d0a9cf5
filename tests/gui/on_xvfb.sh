#!/usr/bin/env bash
# Runs a command on an X display of its own, with Qt on its X11 platform (xcb): an Xvfb that
# picks a free display number itself (-displayfd), so that tests side by side never share
# one, and a session bus of its own (dbus-run-session). Both end with the command.
#
#   tests/gui/on_xvfb.sh COMMAND [ARGS...]
#
# Exits with the command's status; 77 (skipped) when there is no Xvfb, 1 when it does not
# start.
set -u
if ! command -v Xvfb >/dev/null; then
  echo "skipped: no Xvfb (Debian package xvfb)"
  exit 77
fi
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$number_file"' EXIT
# The number is written, with a line end, once the server takes clients.
for _ in $(seq 100); do
  [[ $(wc -l <"$number_file") -ge 1 ]] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
number=$(head -n 1 "$number_file")
if [[ ! $number =~ ^[0-9]+$ ]]; then
  echo "Xvfb did not start"
  exit 1
fi
# A session bus of its own too, as a desktop session has: without one, Qt's attempts to
# reach it leave a buffer inside libdbus that LeakSanitizer reports in the sanitizer build.
bus=()
if command -v dbus-run-session >/dev/null; then bus=(dbus-run-session --); fi
DISPLAY=:$number QT_QPA_PLATFORM=xcb "${bus[@]}" "$@"
