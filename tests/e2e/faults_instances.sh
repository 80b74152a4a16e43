#!/usr/bin/env bash
# Two copies of a packaged screensaver started at the same moment, again and again (20 rounds;
# VELMOR_INSTANCE_ROUNDS changes that): in every round exactly one shows full screen and the other
# ends at once without a window; the one that ended leaves the working folder as the shown copy filled
# it, and the shown copy empties it when it ends.
# Environment: WINE, WINEPREFIX, VELMOR_BIN (velmor.scr), VELMOR_NATIVE_BIN (velmor-pack), DISPLAY.
set -u
bin=${VELMOR_BIN:?}
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/show_watch.bash"

new_work instances
sarnix=$(work_folder)
clear_work_folder "$sarnix"
rounds=${VELMOR_INSTANCE_ROUNDS:-20}

mkdir -p "$work/media"
convert -size 160x120 gradient:'#203a43-#2c5364' "$work/media/one.jpg"
printf '[Set]\r\nImageInterval=30\r\nMouseMove=0\r\nKeyboardPress=1\r\n[Pictures]\r\none.jpg=1\r\n' > "$work/twice.ini"
"$VELMOR_NATIVE_BIN/velmor-pack" build --runtime "$bin/velmor.scr" --settings "$work/twice.ini" \
  --media "$work/media" --out "$work/twice.scr" > /dev/null || { fail "velmor-pack build"; exit 1; }

screen_size=$(xdpyinfo 2>/dev/null | awk '/dimensions:/{print $2; exit}')
# The visible windows that cover the screen, of programs named twice.scr.
fullscreen_windows() {
  local w n=0
  for w in $(xdotool search --onlyvisible --class twice.scr 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry:/{print $2}')" = "${screen_size:-1280x1024}" ] && n=$((n + 1))
  done
  echo "$n"
}

good=0
for ((round = 1; round <= rounds; round++)); do
  problem=""
  pids=()
  "$WINE" "$work/twice.scr" /s > /dev/null 2>&1 &
  a=$!
  "$WINE" "$work/twice.scr" /s > /dev/null 2>&1 &
  b=$!
  pids=("$a" "$b")
  # One of them ends at the mutex; the other shows.
  ended="" shown=""
  for ((i = 0; i < 300; i++)); do
    kill -0 "$a" 2>/dev/null || { ended=$a; shown=$b; break; }
    kill -0 "$b" 2>/dev/null || { ended=$b; shown=$a; break; }
    sleep 0.1
  done
  wait "$ended" 2>/dev/null
  if [ -z "$ended" ]; then
    problem="neither copy ended"
  elif ! kill -0 "$shown" 2>/dev/null; then
    problem="both copies ended"
  else
    for ((i = 0; i < 150; i++)); do [ "$(fullscreen_windows)" -ge 1 ] && [ -f "$sarnix/one.jpg" ] && break; sleep 0.2; done
    windows=$(fullscreen_windows)
    if [ "$windows" -ne 1 ]; then problem="$windows full-screen windows"
    elif [ ! -f "$sarnix/twice.ini" ] || [ ! -f "$sarnix/one.jpg" ]; then
      problem="the working folder lost the shown copy's files: $(ls "$sarnix" | tr '\n' ' ')"
    elif ! end_show "$shown"; then problem="the shown copy did not end on a key"
    else
      left=$(find "$sarnix" -type f | wc -l)
      [ "$left" -eq 0 ] || problem="$left files left after the shown copy ended"
    fi
  fi
  if [ -z "$problem" ]; then good=$((good + 1)); else fail "round $round: $problem"; fi
  stop_started
  clear_work_folder "$sarnix"
done
if [ "$good" -eq "$rounds" ]; then pass "$rounds rounds of two copies started together: one showed, one ended, the folder emptied by the shown one"; fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
