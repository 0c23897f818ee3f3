#!/usr/bin/env bash
# Hands files to a running instance, as a second start does, and measures the
# instance from outside: its peak and after-import resident memory, the same
# after malloc_trim (through gdb, where installed: memory freed but not given
# back shows there), the main thread's CPU time and its longest stall
# (heartbeat.so, see heartbeat.cpp), and then the resident memory of a fresh
# start on the same library with the editor window open on All Snippets and
# every snippet selected (as the import leaves it), for comparison.
# Usage: measure_handover.sh APPLICATION SNIPPETS_EXPECTED FILE...
# A CSV file takes its first column as abbreviation and its second as text.
set -uo pipefail
# ZS_SCREEN sets the virtual screen's size (1280x1024 unless set).
app=$(realpath "$1")
expected=$2
shift 2
files=()
for file in "$@"; do files+=("$(realpath "$file")"); done
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
printf '%s\n' "${files[@]}" > "$work/files.txt"
export ZS_APP="$app" ZS_EXPECTED="$expected" ZS_WORK="$work" ZS_HERE="$here" ZS_HEARTBEAT="$here/heartbeat.so"
export ZS_FILE="${files[0]}"
[ -f "$ZS_HEARTBEAT" ] || ZS_HEARTBEAT=${HEARTBEAT_SO:?build heartbeat.so}
dbus-run-session -- xvfb-run -a -s "-screen 0 ${ZS_SCREEN:-1280x1024}x24" bash -c '
  openbox >/dev/null 2>&1 & wm=$!
  trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 & tray=$!
  sleep 1
  source "$ZS_HERE/instance.sh"
  use_fresh_profile
  export ZS_HEARTBEAT_LOG=$ZS_WORK/heartbeat.log QT_QPA_PLATFORM=xcb
  field() { awk "/^$1/{print \$2}" /proc/$pid/status 2>/dev/null; }
  main_ticks() { awk "{print \$14+\$15}" /proc/$pid/task/$pid/stat 2>/dev/null || echo 0; }
  close_welcome() {
    timeout 30 bash -c "until xdotool search --name \"^Welcome\" >/dev/null 2>&1; do sleep 0.3; done"
    xdotool search --name "^Welcome" 2>/dev/null | while read -r w; do xdotool windowclose "$w"; done
  }
  LD_PRELOAD=$ZS_HEARTBEAT "$ZS_APP" >"$ZS_WORK/out.txt" 2>&1 & pid=$!
  close_welcome
  # Resident memory every 100 ms while the import runs.
  ( while kill -0 $pid 2>/dev/null; do field VmRSS: >> $ZS_WORK/rss.txt; sleep 0.1; done ) &
  sampler=$!
  sleep 1
  echo "before_MB=$(( $(field VmRSS:) / 1024 ))" > $ZS_WORK/figures.txt
  ticks0=$(main_ticks)
  xargs -d "\n" -a $ZS_WORK/files.txt "$ZS_APP" >>"$ZS_WORK/out.txt" 2>&1
  confirm_import touch $ZS_HEARTBEAT_LOG.start
  wait_until_rested 600
  {
    echo "peak_MB=$(( $(field VmHWM:) / 1024 ))"
    echo "after_import_MB=$(( $(field VmRSS:) / 1024 ))"
    echo "main_thread_cpu_s=$(echo "scale=2; ($(main_ticks) - $ticks0) / 100" | bc)"
    cat $ZS_HEARTBEAT_LOG 2>/dev/null
    if command -v gdb >/dev/null; then
      gdb -p $pid -batch -ex "call (int)malloc_trim(0)" >/dev/null 2>&1
      echo "after_trim_MB=$(( $(field VmRSS:) / 1024 ))"
    fi
  } >> $ZS_WORK/figures.txt
  import -window root $ZS_WORK/after-import.png 2>/dev/null
  kill $pid; wait $pid 2>/dev/null; kill $sampler 2>/dev/null
  # The same library read at start, with the editor window opened from the tray menu.
  "$ZS_APP" >>"$ZS_WORK/out.txt" 2>&1 & pid=$!
  close_welcome
  sleep 2
  # The panel of the tray host holds the icon alone.
  eval "$(xdotool getwindowgeometry --shell "$(xdotool search --name "^panel$" | head -1)")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)); sleep 0.3; xdotool click 1; sleep 1.5
  xdotool key Down Return
  timeout 30 bash -c "until xdotool search --name \"^Snippet Editor\" >/dev/null 2>&1; do sleep 0.3; done"
  # As after the import: All Snippets listed, every snippet selected.
  editor=$(xdotool search --name "^Snippet Editor" | head -1)
  xdotool mousemove --window "$editor" 70 30 click 1; sleep 2
  xdotool mousemove --window "$editor" 300 95 click 1; sleep 1; xdotool key ctrl+a
  wait_until_rested 600
  echo "fresh_start_with_window_MB=$(( $(field VmRSS:) / 1024 ))" >> $ZS_WORK/figures.txt
  import -window root $ZS_WORK/fresh-start.png 2>/dev/null
  kill $pid; wait $pid 2>/dev/null
  kill $tray $wm 2>/dev/null
'
echo "$(basename "$app"), ${#files[@]} files: $(tr "\n" " " < "$work/figures.txt")"
echo "work folder: $work"
