# Sourced by the measure_*.sh scripts inside their virtual display: a fresh
# instance of the application ($ZS_APP) in a profile of its own in $ZS_WORK,
# opened on $ZS_FILE under /usr/bin/time and the stall meter ($ZS_HEARTBEAT).

# The profile's folders, in the work folder.
use_fresh_profile() {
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
