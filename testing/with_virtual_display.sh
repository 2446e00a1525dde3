#!/usr/bin/env bash
# Runs a command against a virtual X display of its own. Xvfb picks a free display
# number itself, so tests running side by side never meet on one display.
set -euo pipefail

number_file=$(mktemp)
trap 'rm -f "$number_file"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number_file"' EXIT

for _ in $(seq 100); do
  [[ -s $number_file ]] && break
  kill -0 "$server" 2>/dev/null || { echo "with_virtual_display: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -s $number_file ]] || { echo "with_virtual_display: Xvfb gave no display" >&2; exit 1; }

export DISPLAY=":$(tr -d '\n' <"$number_file")"
# The toolkit's own threads are not ThreadSanitizer's to judge.
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$(dirname "$(readlink -f "$0")")/toolkit_races.supp"
# Not exec: the trap stops the server when the command ends.
status=0
"$@" || status=$?
exit "$status"
