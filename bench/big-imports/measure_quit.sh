#!/usr/bin/env bash
# Imports one file into a fresh instance under its own virtual display, waits
# until the import is in the store and the instance rests, then ends it with
# SIGTERM (as a session's end does; the tray's Quit takes the same path) and
# prints how long it took to exit and the longest main-thread stall from the
# signal on (heartbeat.so, see heartbeat.cpp), and the size of the settings
# file it left. Usage: measure_quit.sh APPLICATION FILE SNIPPETS_EXPECTED
# A CSV file takes its first column as abbreviation and its second as text.
set -uo pipefail
app=$(realpath "$1")
file=$(realpath "$2")
expected=$3
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
export ZS_APP="$app" ZS_FILE="$file" ZS_EXPECTED="$expected" ZS_WORK="$work" ZS_HERE="$here" ZS_HEARTBEAT="$here/heartbeat.so"
[ -f "$ZS_HEARTBEAT" ] || ZS_HEARTBEAT=${HEARTBEAT_SO:?build heartbeat.so}
dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  openbox >/dev/null 2>&1 & wm=$!
  sleep 1
  source "$ZS_HERE/instance.sh"
  use_fresh_profile
  start_instance
  confirm_import
  wait_until_rested 300
  touch $ZS_HEARTBEAT_LOG.start; sleep 0.3
  t0=$(date +%s%N)
  kill -TERM $pid
  wait $timed
  echo "quit_ms=$(( ($(date +%s%N) - t0) / 1000000 ))" > $ZS_WORK/quit.txt
  kill $wm 2>/dev/null
'
settings=$(find "$work/config" -name "com.*-2.json" -exec stat -c %s {} \; 2>/dev/null)
echo "$(basename "$file"): $(cat "$work/quit.txt"), $(cat "$work/heartbeat.log" 2>/dev/null | tr -d "\n"), settings file ${settings:-?} bytes"
echo "work folder: $work"
