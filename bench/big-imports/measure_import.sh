#!/usr/bin/env bash
# Imports one file into a fresh instance under its own virtual display and
# prints the peak memory and the longest main-thread stall (heartbeat.so, see
# heartbeat.cpp). Usage: measure_import.sh APPLICATION FILE [CAP_SECONDS]
# The import is confirmed with the keyboard; a CSV file takes its first column
# as abbreviation and its second as text. The instance is ended once its CPU
# time stays still for 4 s after the import, or after CAP_SECONDS.
set -uo pipefail
app=$(realpath "$1")
file=$(realpath "$2")
cap=${3:-120}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
export ZS_APP="$app" ZS_FILE="$file" ZS_CAP="$cap" ZS_WORK="$work" ZS_HEARTBEAT="$here/heartbeat.so"
[ -f "$ZS_HEARTBEAT" ] || ZS_HEARTBEAT=${HEARTBEAT_SO:?build heartbeat.so}
dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  openbox >/dev/null 2>&1 & wm=$!
  sleep 1
  export XDG_DATA_HOME=$ZS_WORK/data XDG_CONFIG_HOME=$ZS_WORK/config XDG_RUNTIME_DIR=$ZS_WORK/run XDG_CACHE_HOME=$ZS_WORK/cache
  mkdir -p $XDG_RUNTIME_DIR && chmod 700 $XDG_RUNTIME_DIR
  export ZS_HEARTBEAT_LOG=$ZS_WORK/heartbeat.log QT_QPA_PLATFORM=xcb
  LD_PRELOAD=$ZS_HEARTBEAT /usr/bin/time -v -o $ZS_WORK/time.txt "$ZS_APP" "$ZS_FILE" >$ZS_WORK/out.txt 2>&1 &
  timed=$!
  sleep 1
  pid=$(pgrep -P $timed -n)
  start=$(date +%s)
  confirm() { xdotool search --sync --name "$1" windowactivate --sync 2>/dev/null; sleep 0.5; }
  # The import window.
  timeout 60 bash -c "until xdotool search --name \"^Import Snippets\" >/dev/null 2>&1; do sleep 0.3; done"
  w=$(xdotool search --name "^Import Snippets" | head -1)
  xdotool windowactivate --sync $w 2>/dev/null; sleep 0.5; touch $ZS_HEARTBEAT_LOG.start; xdotool key Return
  if [[ "$ZS_FILE" == *.csv ]]; then
    timeout $ZS_CAP bash -c "until xdotool search --name \"^Import CSV\" >/dev/null 2>&1; do sleep 0.3; done"
    w=$(xdotool search --name "^Import CSV" | head -1)
    # A large file is read while the window shows: its columns come a few seconds later.
    xdotool windowactivate --sync $w 2>/dev/null; sleep 5
    xdotool key alt+x Down Down alt+a Down; sleep 0.5; xdotool key Return
  fi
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
