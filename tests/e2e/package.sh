#!/usr/bin/env bash
# A package made by velmor-pack, started under Wine:
#  1. with /s it unpacks its tail into the working folder (temporary folder + Sarnix\), and the
#     show copies a picture out of the program file when it reaches it;
#  2. a second copy started meanwhile ends at the mutex and leaves the running copy's files alone;
#  3. when the show ends (a click or a key), the working folder holds no files, a read-only one
#     included, and no "tmp" subfolder (one an earlier version left goes with its files); the working
#     folder itself stays;
#  4. the same file named .exe shows full screen even when started with /c.
# Environment: WINE, VELMOR_BIN (Windows build), VELMOR_NATIVE_BIN (velmor-pack), DISPLAY, WINEPREFIX.
set -uo pipefail
: "${WINE:?}" "${VELMOR_BIN:?}" "${VELMOR_NATIVE_BIN:?}" "${DISPLAY:?}" "${WINEPREFIX:?}"
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"

work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-e2e-package.XXXXXX")
cleanup() {
  stop_started
  rm -rf "$work"
}
trap cleanup EXIT
# Here a failure ends the run: each step works on what the one before left.
fail() { echo "FAIL: $*"; exit 1; }

# Waits up to $2 seconds for the command $1 to succeed.
wait_for() {
  local i
  for i in $(seq $(($2 * 5))); do eval "$1" && return 0; sleep 0.2; done
  return 1
}

screen_size=$(xdpyinfo 2>/dev/null | awk '/dimensions:/{print $2; exit}')
[ -n "$screen_size" ] || screen_size=1280x1024

# Whether a visible window of the program (by its file name, Wine's window class) covers the screen.
fullscreen_window_of() {
  local w
  for w in $(xdotool search --onlyvisible --class "$1" 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry:/{print $2}')" = "$screen_size" ] && return 0
  done
  return 1
}

# Ends a show the way a user does (a click, a key) and waits for the process to go.
end_show() {
  local pid=$1 _
  for _ in 1 2 3; do
    xdotool mousemove $((${screen_size%x*} / 2)) $((${screen_size#*x} / 2)) click 1 2>/dev/null
    xdotool key --clearmodifiers space 2>/dev/null
    wait_for "! kill -0 $pid 2>/dev/null" 10 && { wait "$pid" 2>/dev/null; return 0; }
  done
  return 1
}

# --- the package
mkdir -p "$work/media"
convert -size 320x240 gradient:'#203a43-#2c5364' "$work/media/one.jpg"
convert -size 200x150 pattern:checkerboard "$work/media/two.png"
printf '[Set]\r\nImageInterval=1\r\nMouseMove=0\r\nKeyboardPress=1\r\n[Pictures]\r\none.jpg=1\r\ntwo.png=1\r\n' > "$work/e2e.ini"
printf 'End-to-end readme\r\n' > "$work/readme.txt"
"$VELMOR_NATIVE_BIN/velmor-pack" build --runtime "$VELMOR_BIN/velmor.scr" --settings "$work/e2e.ini" \
  --media "$work/media" --out "$work/e2e.scr" --extra "$work/readme.txt" >/dev/null || fail "velmor-pack build"
"$VELMOR_NATIVE_BIN/velmor-pack" list "$work/e2e.scr" | grep -q '^settings: e2e.ini$' || fail "velmor-pack list"
pass "velmor-pack built and listed the package"

temp_win=$("$WINE" cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')
temp_unix=$("$WINE" winepath -u "$temp_win" 2>/dev/null | tr -d '\r')
[ -n "$temp_unix" ] || fail "cannot find the Wine temporary folder"
sarnix="${temp_unix%/}/Sarnix"
files_in() { find "$1" -maxdepth 1 -type f 2>/dev/null | sort; }
# Leftovers of earlier runs would hide what this run does.
find "$sarnix" -maxdepth 2 -type f -exec chmod u+w {} + -exec rm -f {} + 2>/dev/null
rmdir "$sarnix/tmp" 2>/dev/null

# --- 1. /s unpacks the tail
"$WINE" "$work/e2e.scr" /s >/dev/null 2>&1 &
first=$!; pids+=("$first")
wait_for '[ -f "$sarnix/e2e.ini" ] && [ -f "$sarnix/readme.txt" ] && [ -f "$sarnix/e2e.ini~" ]' 30 \
  || fail "the tail was not unpacked into $sarnix (found: $(files_in "$sarnix" | tr '\n' ' '))"
grep -q 'ImageInterval=1' "$sarnix/e2e.ini" || fail "the unpacked settings file differs"
pass "started with /s, the tail archive is in the working folder"
wait_for '[ -f "$sarnix/one.jpg" ] || [ -f "$sarnix/two.png" ]' 20 \
  || fail "no picture was copied out of the program file when the show reached it"
pass "the show extracted its first picture on demand"

# --- 2. a second copy ends at the mutex and leaves the files alone
timeout 30 "$WINE" "$work/e2e.scr" /s >/dev/null 2>&1
[ -f "$sarnix/e2e.ini" ] || fail "a second copy emptied the running copy's working folder"
kill -0 "$first" 2>/dev/null || fail "the first copy ended when the second started"
pass "a second copy ended at once and left the working folder alone"

# --- 3. the show ends (a click or a key): the working folder is emptied, a read-only file too
[ ! -d "$sarnix/tmp" ] || fail "the runtime made a tmp folder, which nothing writes into"
touch "$sarnix/locked.txt" && chmod a-w "$sarnix/locked.txt"
mkdir -p "$sarnix/tmp" && touch "$sarnix/tmp/old.txt"  # as an earlier version left it
wait_for 'fullscreen_window_of e2e.scr' 20 || fail "no full-screen window for /s"
end_show "$first" || fail "the show did not end on a click or key"
[ -d "$sarnix" ] || fail "the working folder was removed"
[ ! -d "$sarnix/tmp" ] || fail "a tmp folder is left in the working folder: $(ls -A "$sarnix/tmp" | tr '\n' ' ')"
left=$(files_in "$sarnix")
[ -z "$left" ] || fail "files left in the working folder after the end: $left"
pass "after the end the working folder exists and holds no files and no tmp folder"

# --- 4. the same file named .exe shows full screen even with /c
cp "$work/e2e.scr" "$work/e2e.exe"
"$WINE" "$work/e2e.exe" /c >/dev/null 2>&1 &
exe=$!; pids+=("$exe")
wait_for 'fullscreen_window_of e2e.exe' 30 || fail "e2e.exe /c shows no full-screen window"
pass "e2e.exe /c shows full screen"
end_show "$exe" || fail "e2e.exe did not end on a click or key"
left=$(files_in "$sarnix")
[ -z "$left" ] || fail "files left in the working folder after e2e.exe ended: $left"
[ ! -d "$sarnix/tmp" ] || fail "e2e.exe left a tmp folder in the working folder"
pass "e2e.exe ended and emptied the working folder"
exit 0
