# Watching a running show from outside, for the fault and soak checks: the show's debug output (one
# line per transition: "velmor: transition N style S PATH") goes to a log that these helpers read,
# the working folder is found in the prefix, and the show is ended the way a user ends it. Sourced
# after common.bash; needs $WINE, $WINEPREFIX and a display.

# new_work NAME: a fresh scratch folder in $work; at exit every program started is ended, the
# script's own after_stop runs (when it defines one) and the folder is removed.
new_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-e2e-$1.XXXXXX")
  trap 'stop_started; declare -F after_stop > /dev/null && after_stop; rm -rf "$work"' EXIT
}

# The working folder: the prefix user's temporary folder + Sarnix (created when missing).
work_folder() {
  local t
  t=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -iname temp 2>/dev/null | head -n 1)
  [ -n "$t" ] || t="$WINEPREFIX/drive_c/users/$USER/AppData/Local/Temp"
  mkdir -p "$t/Sarnix"
  echo "$t/Sarnix"
}

# Empties the working folder of what earlier runs left (read-only files too).
clear_work_folder() {
  find "$1" -maxdepth 2 -type f -exec chmod u+w {} + -exec rm -f {} + 2>/dev/null
  true
}

winpath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }

# start_watched LOG PROGRAM ARGS...: the program in the background, its debug output in LOG (with
# Wine's report of an exception nobody handled, should the show crash); its pid in $last and in $pids.
start_watched() {
  local log=$1
  shift
  WINEDEBUG=-all,warn+debugstr,err+seh "$WINE" "$@" > /dev/null 2> "$log" &
  last=$!
  pids+=("$last")
}

# What the show's log holds besides its transitions (Wine's errors, a crash report), last lines
# first-come, for a failure's message.
log_trouble() {  # log_trouble LOG
  grep -v 'velmor: transition' "$1" 2>/dev/null | tail -n 15
}

# The number of transitions the show has started so far.
transitions() { grep -c 'velmor: transition' "$1" 2>/dev/null || true; }

# wait_transitions LOG COUNT SECONDS: until the show has started COUNT transitions in all.
wait_transitions() {
  local i
  for ((i = 0; i < $3 * 5; i++)); do
    [ "$(transitions "$1")" -ge "$2" ] && return 0
    sleep 0.2
  done
  return 1
}

# The file names of the pictures brought in by transitions after the first SKIP ones, one per line.
shown_after() {  # shown_after LOG SKIP
  grep -o 'velmor: transition .*' "$1" | tail -n +"$(($2 + 1))" | sed 's/\\n".*//; s/.*\\\\//' | sort -u
}

# Ends a show the way a user does (a key press, the show's settings allow it) and waits for it.
end_show() {  # end_show PID
  local _
  for _ in 1 2 3; do
    xdotool mousemove 640 512 key --clearmodifiers space 2>/dev/null
    ends_within "$1" 10 && return 0
  done
  return 1
}

# Every file in the folder except the temporary names ("~" endings) equals its namesake in the
# reference folder; prints the names that do not.
incomplete_files() {  # incomplete_files FOLDER REFERENCE
  local f name
  for f in "$1"/*; do
    [ -f "$f" ] || continue
    name=${f##*/}
    case $name in *"~") continue ;; esac
    cmp -s "$f" "$2/$name" || echo "$name"
  done
}

# The files left under a temporary name ("~" endings), except the tail archive's copy NAME~ that
# stays for the run; prints them.
temporary_files() {  # temporary_files FOLDER SETTINGS-NAME
  local f
  for f in "$1"/*"~"; do
    [ -f "$f" ] || continue
    [ "${f##*/}" = "$2~" ] && continue
    echo "${f##*/}"
  done
}
