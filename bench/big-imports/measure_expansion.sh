#!/usr/bin/env bash
# Imports a snippet file (one snippet, abbreviation "zbig", as
# make_cap_snippets.py writes them) into a fresh instance under its own
# virtual display (1024x768), then types "zbig " into xterm running cat and
# prints the peak memory, the longest main-thread stall from the typed
# abbreviation on (heartbeat.so, see heartbeat.cpp), how many bytes cat read
# and what the clipboard holds afterwards (it held "user words" before).
# Usage: measure_expansion.sh APPLICATION FILE xterm|fillin-xterm
# In fillin-xterm, "Hello" is typed into the fill-in form's first field and
# Return confirms it; screenshots of the form are left in the work folder.
set -uo pipefail
app=$(realpath "$1"); file=$(realpath "$2"); mode=$3
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
export ZS_APP="$app" ZS_FILE="$file" ZS_WORK="$work" ZS_MODE="$mode" ZS_HERE="$here" ZS_HEARTBEAT="$here/heartbeat.so"
[ -f "$ZS_HEARTBEAT" ] || ZS_HEARTBEAT=${HEARTBEAT_SO:?build heartbeat.so}
# Sets the clipboard and keeps it (set TEXT), or prints it (get).
cat > "$work/clip.py" <<'PY'
import sys, tkinter
r = tkinter.Tk(); r.withdraw()
if sys.argv[1] == "set":
    r.clipboard_clear(); r.clipboard_append(sys.argv[2]); r.update(); r.mainloop()
else:
    try:
        t = r.clipboard_get(); print("len=%d head=%r" % (len(t), t[:40]))
    except Exception as e:
        print("error", e)
PY
dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24 +extension RECORD +extension XTEST" bash -c '
  openbox >/dev/null 2>&1 & wm=$!
  sleep 1
  source "$ZS_HERE/instance.sh"
  use_fresh_profile
  mkdir -p $XDG_CONFIG_HOME/zorvan-scrivel
  echo "{\"AbbreviationsEnabled\": true}" > $XDG_CONFIG_HOME/zorvan-scrivel/Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel.json
  echo "{\"AutoPasteEnabled\": true, \"PlaySound\": false, \"WelcomeViewHasBeenShown\": true}" > $XDG_CONFIG_HOME/zorvan-scrivel/com.halvorn-software.Zorvan-Scrivel-2.json
  start_instance
  confirm_import
  idle() { last=0; still=0; for i in $(seq 1 120); do sleep 1; t=$(awk "{print \$14+\$15}" /proc/$pid/stat); if [ $((t-last)) -lt 10 ]; then still=$((still+1)); else still=0; fi; last=$t; [ $still -ge 3 ] && break; done; }
  idle
  grep VmHWM /proc/$pid/status > $ZS_WORK/hwm-after-import.txt
  python3 $ZS_WORK/clip.py set "user words" & clip=$!
  sleep 1
  xterm -geometry 100x30+0+0 -e sh -c "stty -icanon; cat > $ZS_WORK/cat.txt" & xt=$!
  sleep 2
  xw=$(xdotool search --pid $xt | tail -1)
  xdotool windowactivate --sync $xw; sleep 1
  touch $ZS_HEARTBEAT_LOG.start; sleep 0.3
  start=$(date +%s.%N)
  xdotool type --delay 60 "zbig "
  if [ "$ZS_MODE" = fillin-xterm ]; then
    timeout 60 bash -c "until xdotool search --onlyvisible --class zorvan >/dev/null 2>&1 && [ \"\$(xdotool getactivewindow getwindowpid)\" = $pid ]; do sleep 0.2; done"
    echo "form shown after $(echo "$(date +%s.%N) - $start" | bc)" > $ZS_WORK/form.txt
    sleep 2; import -window root $ZS_WORK/form.png
    xdotool type --delay 100 "Hello"
    sleep 2; import -window root $ZS_WORK/form-typed.png
    xdotool key Return
  fi
  # Until the text cat writes stops growing.
  prev=-1; same=0
  for i in $(seq 1 240); do sleep 0.5; s=$(stat -c %s $ZS_WORK/cat.txt 2>/dev/null || echo 0); if [ "$s" = "$prev" ] && [ "$s" -gt 0 ]; then same=$((same+1)); else same=0; fi; prev=$s; [ $same -ge 8 ] && break; done
  echo "text bytes $prev after $(echo "$(date +%s.%N) - $start" | bc)" > $ZS_WORK/typed.txt
  idle
  python3 $ZS_WORK/clip.py get > $ZS_WORK/clip-after.txt
  import -window root $ZS_WORK/after.png
  kill $pid; sleep 2; kill -9 $pid 2>/dev/null
  wait $timed
  kill $xt $clip $wm 2>/dev/null
'
echo "$(basename "$file") $mode: peak $(grep -h "Maximum resident" "$work/time.txt" | sed "s/.*: //") KB ($(cat $work/hwm-after-import.txt | tr -s " " ) after import); $(cat "$work/heartbeat.log" 2>/dev/null | tr -d "\n"); $(cat $work/form.txt 2>/dev/null) $(cat $work/typed.txt); clipboard after: $(cat $work/clip-after.txt)"
echo "work folder: $work"
