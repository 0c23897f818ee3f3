# Sourced by the measure_*.sh scripts inside their virtual display: a fresh
# instance of the application ($ZS_APP) in a profile of its own in $ZS_WORK,
# opened on $ZS_FILE under /usr/bin/time and the stall meter ($ZS_HEARTBEAT).

# The profile's folders and home, in the work folder.
use_fresh_profile() {
  export HOME=$ZS_WORK/home
  mkdir -p "$HOME"
  export XDG_DATA_HOME=$ZS_WORK/data XDG_CONFIG_HOME=$ZS_WORK/config XDG_RUNTIME_DIR=$ZS_WORK/run XDG_CACHE_HOME=$ZS_WORK/cache
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# Starts the instance; sets `timed` (the time process) and `pid` (the instance).
start_instance() {
  export ZS_HEARTBEAT_LOG=$ZS_WORK/heartbeat.log QT_QPA_PLATFORM=xcb
  LD_PRELOAD=$ZS_HEARTBEAT /usr/bin/time -v -o "$ZS_WORK/time.txt" "$ZS_APP" "$ZS_FILE" >"$ZS_WORK/out.txt" 2>&1 &
  timed=$!
  sleep 1
  pid=$(pgrep -P $timed -n)
}

# Confirms the import window with Return, running the command given first (if
# any) just before; a CSV file takes its first column as abbreviation and its
# second as text.
confirm_import() {
  timeout 60 bash -c "until xdotool search --name \"^Import Snippets\" >/dev/null 2>&1; do sleep 0.3; done"
  local window
  window=$(xdotool search --name "^Import Snippets" | head -1)
  xdotool windowactivate --sync "$window" 2>/dev/null; sleep 0.5
  "${@:-:}"
  xdotool key Return
  if [[ "$ZS_FILE" == *.csv ]]; then
    timeout "${ZS_CAP:-60}" bash -c "until xdotool search --name \"^Import CSV\" >/dev/null 2>&1; do sleep 0.3; done"
    window=$(xdotool search --name "^Import CSV" | head -1)
    # A large file is read while the window shows: its columns come a few seconds later.
    xdotool windowactivate --sync "$window" 2>/dev/null; sleep 5
    xdotool key alt+x Down Down alt+a Down; sleep 0.5; xdotool key Return
  fi
}

# Waits, for $1 seconds at most, until the store holds $ZS_EXPECTED snippets
# and the instance's CPU time has stood still for 4 s.
wait_until_rested() {
  local last=0 still=0 start t stored
  start=$(date +%s)
  while [ $(( $(date +%s) - start )) -lt "$1" ] && kill -0 $pid 2>/dev/null; do
    sleep 1
    t=$(awk "{print \$14+\$15}" /proc/$pid/stat 2>/dev/null || echo 0)
    if [ $((t - last)) -lt 20 ]; then still=$((still+1)); else still=0; fi
    last=$t
    stored=$(sqlite3 -readonly $XDG_DATA_HOME/*/private.sqlite "SELECT count(*) FROM Snippet;" 2>/dev/null || echo 0)
    [ "$stored" = "$ZS_EXPECTED" ] || still=0
    [ $still -ge 4 ] && break
  done
}
