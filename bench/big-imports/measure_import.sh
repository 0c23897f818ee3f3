#!/usr/bin/env bash
# Imports one file into a fresh instance under its own virtual display and
# prints the peak memory and the longest main-thread stall (heartbeat.so, see
# heartbeat.cpp). Usage: measure_import.sh APPLICATION FILE [CAP_SECONDS]
# The import is confirmed with the keyboard; a CSV file takes its first column
# as abbreviation and its second as text. The instance is ended once its CPU
# time stays still for 4 s after the import, or after CAP_SECONDS.
set -uo pipefail
# ZS_SCREEN sets the virtual screen's size (1280x1024 unless set).
app=$(realpath "$1")
file=$(realpath "$2")
cap=${3:-120}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
export ZS_APP="$app" ZS_FILE="$file" ZS_CAP="$cap" ZS_WORK="$work" ZS_HERE="$here" ZS_HEARTBEAT="$here/heartbeat.so"
[ -f "$ZS_HEARTBEAT" ] || ZS_HEARTBEAT=${HEARTBEAT_SO:?build heartbeat.so}
dbus-run-session -- xvfb-run -a -s "-screen 0 ${ZS_SCREEN:-1280x1024}x24" bash -c '
  openbox >/dev/null 2>&1 & wm=$!
  sleep 1
  source "$ZS_HERE/instance.sh"
  use_fresh_profile
  start_instance
  start=$(date +%s)
  confirm_import touch $ZS_HEARTBEAT_LOG.start
  last=0; still=0
  while [ $(( $(date +%s) - start )) -lt $ZS_CAP ] && kill -0 $pid 2>/dev/null; do
    sleep 1
    t=$(awk "{print \$14+\$15}" /proc/$pid/stat 2>/dev/null || echo 0)
    if [ $((t - last)) -lt 20 ]; then still=$((still+1)); else still=0; fi
    last=$t
    [ $still -ge 4 ] && break
  done
  echo "elapsed_s=$(( $(date +%s) - start ))" > $ZS_WORK/elapsed.txt
  kill $pid; sleep 2; kill -9 $pid 2>/dev/null
  wait $timed
  kill $wm 2>/dev/null
'
echo "$(basename "$file"): $(grep -h "Maximum resident" "$work/time.txt" | sed "s/.*: //") KB peak, $(cat "$work/heartbeat.log" 2>/dev/null | tr -d "\n"), $(cat "$work/elapsed.txt")"
echo "work folder: $work"
