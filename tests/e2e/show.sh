#!/usr/bin/env bash
# The running screensaver under Wine, judged from screenshots of the Xvfb display and real input
# sent with xdotool: the demo package's show changes pictures through transitions with captions at
# the bottom and ends on a key press with its working folder emptied; the live preview fills a
# harness window and ends with it; the static preview puts its picture at 4, 4; the exit rules
# "Esc only" and "mouse movement" (21 moves within 3 seconds, not 20); a missing first picture
# gives way to the next. Needs $WINE, $VELMOR_BIN
# (with velmor-demo.scr, wintest_show.exe and wintest_forms.exe) and a display.
set -u
bin=${VELMOR_BIN:?}
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
work=$(mktemp -d)
cleanup() {
  stop_started
  rm -rf "$work"
}
trap cleanup EXIT

start() {  # start PROGRAM ARGS...: a Windows program in the background; its pid in $last
  "$WINE" "$@" &
  last=$!
  pids+=("$last")
}
shot() { import -window root "$1" 2>/dev/null; }
# Pixels that differ between two shots (or two crops) by more than a little colour noise.
differing() { compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 | awk '{print int($1)}'; }
# Pixels of a crop WxH+X+Y of a shot that are near the given colour.
# (-precision: a count of a million or more would otherwise come out as 1.31072e+06.)
count_near() {  # count_near SHOT GEOMETRY COLOUR
  convert "$1" -crop "$2" +repage -fuzz 12% -fill black +opaque "$3" -fill white -opaque "$3" \
    -precision 12 -format '%[fx:int(mean*w*h+0.5)]' info:
}
winpath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
temp_sarnix() {
  local t
  t=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -iname temp 2>/dev/null | head -n 1)
  echo "$t/Sarnix"
}

# ---- 1. The demo package, full screen.
cp "$bin/velmor-demo.scr" "$work/velmor-demo.scr"
start "$work/velmor-demo.scr" /s
show=$last
if probe find TFullscreenForm 20000; then
  pass "/s opens the show"
  # The first picture comes once it is unpacked and prepared: seconds under emulation.
  for ((i = 0; i < 60; i++)); do
    shot "$work/wait.png"
    [ "$(count_near "$work/wait.png" 1280x1024+0+0 black)" -lt $((1280 * 1024 * 9 / 10)) ] && break
    sleep 1
  done
  sleep 2.5
  # Shots in rounds of about 14 s: the pictures change every 4 s (6 s for the second) after a
  # transition. A busy machine takes few shots a second and may catch no transition mid-way in one
  # round; up to three rounds are taken until one is caught.
  total=$((1280 * 1024))
  # Runs of equal consecutive shots are pictures at rest; a shot between two different resting
  # pictures that differs from both was taken during the transition.
  same() { [ "$(differing "$1" "$2")" -lt $((total / 200)) ]; }
  n=0
  for round in 1 2 3; do
    end=$((SECONDS + 14))
    while [ $SECONDS -lt $end ]; do n=$((n + 1)); shot "$work/s$(printf %03d $n).png"; done
    shots=("$work"/s[0-9]*.png)
    rest=()  # indexes of shots at rest (equal to a neighbour)
    for ((i = 0; i < ${#shots[@]}; i++)); do
      if { [ $i -gt 0 ] && same "${shots[i]}" "${shots[i-1]}"; } ||
         { [ $((i + 1)) -lt ${#shots[@]} ] && same "${shots[i]}" "${shots[i+1]}"; }; then rest+=("$i"); fi
    done
    # The first picture as it rests (a slow machine may still be bringing it in at the first shot):
    # the last shot before it gives way. The caption is drawn when the transition has ended, and at
    # about 650 pixels it is too small to tell two shots apart, so the first shot at rest may have
    # been taken in the moment between the picture's last frame and its caption.
    settled=${rest[0]:-0}
    for ((k = 1; k < ${#rest[@]}; k++)); do
      same "${shots[rest[k]]}" "${shots[settled]}" || break
      settled=${rest[k]}
    done
    cp "${shots[settled]}" "$work/first.png"
    pictures=1; midway=""
    for ((k = 1; k < ${#rest[@]}; k++)); do
      p=${rest[k-1]}; q=${rest[k]}
      same "${shots[p]}" "${shots[q]}" && continue
      pictures=$((pictures + 1))
      cp "${shots[q]}" "$work/second.png"
      for ((m = p + 1; m < q; m++)); do
        if [ "$(differing "${shots[m]}" "${shots[p]}")" -gt $((total / 100)) ] &&
           [ "$(differing "${shots[m]}" "${shots[q]}")" -gt $((total / 100)) ]; then midway=${shots[m]}; fi
      done
    done
    [ "$pictures" -ge 2 ] && [ -n "$midway" ] && break
  done
  if [ "$pictures" -ge 2 ]; then pass "$pictures different pictures shown over time (${#shots[@]} shots)"
  else fail "only $pictures picture(s) shown in ${#shots[@]} shots"; fi
  if [ -n "$midway" ]; then pass "a frame caught mid-way differs from the pictures before and after ($(basename "$midway"))"
  else fail "no frame between two pictures was caught"; fi
  # Captions (Position 3): white text in the bottom band, below the first picture (1024 x 768 centred).
  white=$(count_near "$work/first.png" 1280x100+0+924 white)
  above=$(count_near "$work/first.png" 1280x100+0+0 white)
  if [ "$white" -gt 100 ] && [ "$above" -lt 20 ]; then pass "the caption is drawn at the bottom ($white white pixels)"
  else fail "no caption at the bottom ($white white pixels below, $above above)"; fi
  mkdir -p "${VELMOR_SHOTS:-$work}" && cp "$work/first.png" "$work/second.png" ${midway:+"$midway"} "${VELMOR_SHOTS:-$work}/" 2>/dev/null
  xdotool mousemove 640 512 key a
  if ends_within "$show" 15; then pass "a key press ends the show"; else fail "the show still runs after a key press"; fi
  sarnix=$(temp_sarnix)
  if [ -z "$(find "$sarnix" -type f 2>/dev/null | head -n 1)" ]; then pass "the working folder is empty afterwards"
  else fail "files left in the working folder: $(find "$sarnix" -type f | head -n 3 | tr '\n' ' ')"; fi
else
  fail "/s opened no TFullscreenForm"
fi

# ---- 2. The live preview. Without a usable handle it is a top-level window that shows the
# pictures; with a harness window's handle it becomes the harness's child and covers it. (Wine does
# not show a child window drawn by another process, so the picture inside the harness is judged
# from the top-level preview and the child's place from the harness itself.)
harness_start() {  # harness_start FILE: a harness window; its handle in $handle, its pid in $harness
  "$WINE" "$bin/wintest_show.exe" harness 320 240 > "$1" &
  harness=$!
  pids+=("$harness")
  for _ in $(seq 150); do [ -s "$1" ] && break; sleep 0.1; done
  handle=$(head -n 1 "$1" | tr -d '\r\n')
}
lit_pixels() {  # lit_pixels SHOT GEOMETRY: pixels that are not black
  convert "$1" -crop "$2" +repage -fuzz 8% -fill white +opaque black -format '%[fx:int(mean*w*h+0.5)]' info:
}
start "$work/velmor-demo.scr" /p none
preview=$last
if probe find TPreviewForm 20000; then
  read -r cx cy < <("$WINE" "$bin/wintest_show.exe" client TPreviewForm | tr -d '\r')
  for _ in 1 2 3 4 5; do  # the first picture comes after its transition
    sleep 1.5
    shot "$work/preview.png"
    lit=$(lit_pixels "$work/preview.png" "400x300+${cx:-0}+${cy:-0}")
    [ "$lit" -gt 10000 ] && break
  done
  if [ "$lit" -gt 10000 ]; then pass "the preview shows a picture ($lit lit pixels)"
  else fail "the preview shows no picture ($lit lit pixels)"; fi
  probe close TPreviewForm
  ends_within "$preview" 15 || fail "the top-level preview does not end when closed"
else
  fail "/p without a handle opened no TPreviewForm"
fi
harness_start "$work/harness.txt"
if [ -n "$handle" ]; then
  start "$work/velmor-demo.scr" /p "$handle"
  preview=$last
  sleep 3
  kill -0 "$preview" 2>/dev/null || fail "the preview ended by itself"
  probe close VelmorPreviewHarness
  if ends_within "$preview" 15; then pass "closing the harness ends the preview"; else fail "the preview outlives its harness"; fi
  if grep -q "child TPreviewForm covers" "$work/harness.txt"; then pass "the preview is the harness's child and covers it"
  else fail "the preview does not cover the harness: $(tail -n 1 "$work/harness.txt")"; fi
else
  fail "the harness window gave no handle"
fi
kill "$harness" 2>/dev/null; wait "$harness" 2>/dev/null

# ---- 3. The static preview of a content-less runtime: the picture in 152 x 112 at 4, 4 of the
# client area, whatever the window's size.
cp "$bin/velmor.scr" "$work/static.scr"
convert -size 60x40 xc:'#00ff00' "$work/static.png"
printf '[Set]\r\nBuild_UseStaticPreview=1\r\nBuild_StaticImage=%s\r\n' "$(winpath "$work/static.png")" > "$work/static.002"
start "$work/static.scr" /p none
stat=$last
if probe find TCommercePreviewForm 20000; then
  sleep 1.5
  shot "$work/static-shot.png"
  read -r cx cy < <("$WINE" "$bin/wintest_show.exe" client TCommercePreviewForm | tr -d '\r')
  cx=${cx:-0}; cy=${cy:-0}
  green=$(count_near "$work/static-shot.png" "152x112+$((cx + 4))+$((cy + 4))" lime)
  around=$(count_near "$work/static-shot.png" "200x160+$cx+$cy" lime)
  if [ "$green" -eq $((152 * 112)) ] && [ "$around" -eq "$green" ]; then
    pass "the static picture fills 152 x 112 at 4, 4"
  else
    fail "static picture misplaced ($green green in place, $around around the corner)"
  fi
  probe close TCommercePreviewForm
  ends_within "$stat" 15 || fail "the static preview does not end when closed"
else
  fail "the static preview opened no TCommercePreviewForm"
fi

# ---- 4. Exit rules: Esc only.
cp "$bin/velmor.scr" "$work/rules.scr"
printf '[Set]\r\nOnlyEscKeyExit=1\r\nMouseMove=1\r\nMousePress=1\r\nKeyboardPress=1\r\n' > "$work/rules.002"
start "$work/rules.scr" /s
rules=$last
if probe find TFullscreenForm 20000; then
  sleep 1
  xdotool mousemove 300 300 key a key Return click 1 click 3
  for i in $(seq 30); do xdotool mousemove $((200 + i * 5)) 400; done
  sleep 1.5
  if kill -0 "$rules" 2>/dev/null; then pass "Esc only: other keys, clicks and movement leave the show running"
  else fail "Esc only: the show ended without Esc"; fi
  xdotool key Escape
  if ends_within "$rules" 15; then pass "Esc only: Esc ends the show"; else fail "Esc only: Esc did not end the show"; fi
else
  fail "the Esc-only show did not open"
fi

# ---- 5. Exit rules: mouse movement, 21 moves within one 3-second period.
printf '[Set]\r\nMouseMove=1\r\nMousePress=0\r\nKeyboardPress=0\r\n' > "$work/rules.002"
burst() {  # burst N: N separate pointer moves, 40 ms apart, from one xdotool so a busy machine spreads them no wider
  local i moves=()
  for ((i = 1; i <= $1; i++)); do moves+=(mousemove $((300 + (i % 2) * 40 + i)) $((300 + i)) sleep 0.04); done
  xdotool "${moves[@]}"
}
start "$work/rules.scr" /s
rules=$last
if probe find TFullscreenForm 20000; then
  sleep 3.5  # one whole mouse period: moves made by the window's own appearance are forgiven
  burst 20
  sleep 1
  if kill -0 "$rules" 2>/dev/null; then pass "20 moves within 3 seconds are forgiven"
  else fail "20 moves ended the show"; fi
  ended=""
  for attempt in 1 2 3; do
    sleep 3.2  # a fresh period; a burst split by the period's end counts as two
    burst 21
    if ends_within "$rules" 3; then ended=$attempt; break; fi
  done
  if [ -n "$ended" ]; then pass "21 moves within 3 seconds end the show (attempt $ended)"
  else fail "21 moves did not end the show"; fi
else
  fail "the mouse-move show did not open"
fi

# ---- 6. A first picture that cannot be loaded does not stop the show: the first entry of a
# content-less runtime's list is missing, and the second (green) comes up at once, long before the
# 30-second interval. A show of an earlier check that failed to end would hold the single-instance
# lock and the screen: end what is still running first.
stop_started
pids=()
cp "$bin/velmor.scr" "$work/gap.scr"
convert -size 320x240 xc:'#00ff00' "$work/gap-green.png"
printf '[Set]\r\nImageInterval=30\r\nEffectSpeed2=1\r\nKeyboardPress=1\r\n[Pictures]\r\n%s=1\r\n%s=1\r\n' \
  "$(winpath "$work/gone.jpg")" "$(winpath "$work/gap-green.png")" > "$work/gap.002"
start "$work/gap.scr" /s
gap=$last
if probe find TFullscreenForm 20000; then
  green=0
  for _ in $(seq 10); do
    sleep 1
    shot "$work/gap-shot.png"
    green=$(count_near "$work/gap-shot.png" 1280x1024+0+0 lime)
    [ "$green" -gt $((320 * 240 * 9 / 10)) ] && break
  done
  if [ "$green" -gt $((320 * 240 * 9 / 10)) ]; then pass "a missing first picture gives way to the next one ($green green pixels)"
  else fail "the show stays on the background after a missing first picture ($green green pixels)"; fi
  xdotool mousemove 640 512 key a
  ends_within "$gap" 15 || fail "the show with a missing first picture does not end on a key press"
else
  fail "the show with a missing first picture did not open"
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
