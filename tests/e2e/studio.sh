#!/usr/bin/env bash
# The Studio's window under Wine, driven as an author drives it (keys and clicks through xdotool):
# a project from a folder of twenty pictures (File > New from folder, the folder dialog), two
# pictures swapped with Alt+Up, a caption on one, the show's order set to list order and captions to the screen's bottom on the Show tab,
# the Transitions tab's previews seen playing and styles 5 and 6 unticked there with the keyboard, built with Ctrl+B through the save dialog, saved with
# Ctrl+S, closed. Then velmor-pack finds nothing to skip in the package, the package holds the new
# order, the caption and the styles, and the runtime shows the pictures in the new order. Opened
# again in the Studio (the .scr on its command line, a new folder for the project), the same project
# comes back. Every tab is checked for controls cut or overlapping, at 96 DPI and, on the reopened
# project, at 144 DPI. Screenshots of each step stay in $VELMOR_STUDIO_SHOTS when it is set.
# Needs $WINE, $VELMOR_BIN (velmor-studio.exe, velmor.scr, wintest_forms.exe), $VELMOR_NATIVE_BIN
# (velmor-pack) and a display.
set -u
bin=${VELMOR_BIN:?}
pack=${VELMOR_NATIVE_BIN:?}/velmor-pack
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/show_watch.bash"
new_work studio

shots=${VELMOR_STUDIO_SHOTS:-$work/shots}
mkdir -p "$shots"
shot() { import -window root "$shots/$1.png" 2>/dev/null; }

# wait_title TEXT SECONDS: until a window whose title holds TEXT exists; its id in $win.
wait_title() {
  local i
  for ((i = 0; i < $2 * 5; i++)); do
    win=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
    [ -n "$win" ] && return 0
    sleep 0.2
  done
  return 1
}
# keys KEY...: to the window that has the focus, with a pause for the window to act on them.
keys() { xdotool key --delay 120 "$@"; sleep 0.6; }
# The texts of the Studio's controls (status bar, selected picture, caption field, ...).
texts() { "$WINE" "$bin/wintest_forms.exe" probe texts VelmorStudioWindow 2>/dev/null | tr -d '\r'; }
# layout_ok WHAT: nothing of the window is cut or overlaps, and it lies on the screen (the probe
# lists what it finds).
layout_ok() {
  local found
  found=$("$WINE" "$bin/wintest_forms.exe" probe layout VelmorStudioWindow 2>/dev/null | tr -d '\r')
  if grep -q "^layout ok" <<< "$found"; then pass "$1: nothing cut or overlapping"
  else fail "$1: $(head -n 4 <<< "$found" | tr '\n' ';')"; fi
}
# wait_file PATH SECONDS
wait_file() {
  local i
  for ((i = 0; i < $2 * 5; i++)); do [ -s "$1" ] && return 0; sleep 0.2; done
  return 1
}

pictures=$work/holiday
mkdir -p "$pictures"
for i in $(seq 1 20); do
  convert -size 320x240 "xc:hsl($((i * 17)),80%,50%)" "$pictures/pic$(printf %02d "$i").jpg"
done
out=$work/built/holiday.scr
mkdir -p "$work/built"

# ---- a new project from the folder --------------------------------------------------------------
"$WINE" "$bin/velmor-studio.exe" &
studio=$!
pids+=("$studio")
wait_title "Velmor Studio" 60 || { fail "the Studio's window did not appear"; exit 1; }
xdotool windowfocus "$win" 2>/dev/null
sleep 1
keys ctrl+n
if wait_title "A folder of pictures" 20; then
  xdotool type --delay 20 "$(winpath "$pictures")"
  keys Return
else
  fail "Ctrl+N did not ask for a folder"
fi
wait_title "saver.ini \*" 20 && pass "a new project from the folder" || fail "no project from the folder"
sleep 2
shot 1-new-project

# ---- reorder, caption ---------------------------------------------------------------------------
# The first row of the pictures list (the window sits at the screen's corner at 96 DPI).
xdotool mousemove 90 118 click 1
sleep 0.5
keys Down Down alt+Up          # the third picture, pic03.jpg, one place up
xdotool mousemove 90 118 click 1 # pic01.jpg, first again
sleep 0.5
keys alt+c Tab                 # its own caption, into the caption field
xdotool type --delay 20 "Sand at dusk"
keys alt+a                     # Apply to selected
shot 2-reordered-captioned
layout_ok "the Pictures tab at 96 DPI"

# ---- the show's order on the Show tab, two styles off on the Transitions tab ---------------------
keys ctrl+Tab ctrl+Tab         # Show; its list has the focus, ImageSequence comes first
keys Home Tab End shift+Home
xdotool type "0"
keys alt+t                     # Set
keys shift+Tab shift+Tab       # back to the list
for _ in $(seq 16); do xdotool key Down; done   # Caption / Position
keys Tab End shift+Home
xdotool type "3"               # at the bottom of the screen
keys alt+t
shot 3-show-order
layout_ok "the Show tab at 96 DPI"

# ---- the preview plays the show from the selected picture (pic01.jpg) on -------------------------
# The colour in the middle of the preview pane (right of the tabs, at the top) as "R G B".
preview_colour() {
  import -window root -crop 60x40+910+110 +repage "$work/preview.png" 2>/dev/null
  convert "$work/preview.png" -scale 1x1\! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null
}
keys alt+y                     # Play
sleep 2.5
shot 3b-preview
read -r r g b <<< "$(preview_colour)"
[ "${r:-0}" -gt 150 ] && [ "${g:-255}" -lt 140 ] && [ "${b:-255}" -lt 90 ] \
  && pass "the preview shows pic01.jpg first (orange: $r $g $b)" || fail "the preview does not show pic01.jpg: ${r:-} ${g:-} ${b:-}"
keys alt+u                     # Pause
keys alt+x                     # Next: pic03.jpg, yellow, in list order
sleep 2.5
read -r r g b <<< "$(preview_colour)"
[ "${r:-0}" -gt 150 ] && [ "${g:-0}" -gt 160 ] && [ "${b:-255}" -lt 90 ] \
  && pass "Next brings in pic03.jpg while paused (yellow: $r $g $b)" || fail "Next showed: ${r:-} ${g:-} ${b:-}"
texts | grep -qE "^Res&?ume$" && pass "Pause turned into Resume" || fail "no Resume button while paused"
keys ctrl+Tab                  # Transitions: the grid of styles has the focus, on style 1
# Each cell plays its style from the show's first picture (pic01.jpg, orange) to its second
# (pic03.jpg, yellow) in a loop of about a second and a half: shots of the first cell over a loop
# differ, and one of them shows pic01.jpg.
sleep 2
cell_shots=()
for i in $(seq 8); do
  import -window root -crop 80x48+52+92 +repage "$work/cell$i.png" 2>/dev/null
  cell_shots+=("$(convert "$work/cell$i.png" rgb:- 2>/dev/null | md5sum | cut -c1-32)")
  sleep 0.22
done
shot 4a-transitions
distinct=$(printf '%s\n' "${cell_shots[@]}" | sort -u | wc -l)
[ "$distinct" -ge 2 ] && pass "the Transitions tab plays animated previews ($distinct different frames of style 1 in 8 shots)" \
  || fail "the preview of style 1 did not move (8 identical shots)"
orange=0
for i in $(seq 8); do
  read -r r g b <<< "$(convert "$work/cell$i.png" -scale 1x1\! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null)"
  [ "${r:-0}" -gt 150 ] && [ "${g:-255}" -lt 140 ] && [ "${b:-255}" -lt 90 ] && orange=1
done
[ "$orange" -eq 1 ] && pass "the previews run on the project's own pictures (pic01.jpg seen)" \
  || fail "no preview frame showed the show's first picture"
keys Home Right Right Right Right space Right space   # untick styles 5 and 6, ticked by default
shot 4-styles
layout_ok "the Transitions tab at 96 DPI"

# ---- build, save, close -------------------------------------------------------------------------
keys ctrl+b
if wait_title "Build the screensaver" 20; then
  keys Home shift+End
  xdotool type --delay 20 "$(winpath "$out")"
  keys Return
else
  fail "Ctrl+B did not ask where to build"
fi
wait_file "$out" 60 && pass "built $(stat -c %s "$out") bytes" || fail "no package built"
sleep 1
shot 5-built
keys ctrl+s
wait_file "$pictures/saver.ini" 10 && pass "saved" || fail "Ctrl+S wrote no settings file"
keys alt+F4
ends_within "$studio" 15 && pass "closed without a question once saved" || fail "the Studio did not close"

# ---- what was made ------------------------------------------------------------------------------
expected_order=$(printf 'pic01.jpg\npic03.jpg\npic02.jpg\n'; for i in $(seq 4 20); do printf 'pic%02d.jpg\n' "$i"; done)
section() {  # section FILE NAME: the lines of [NAME]
  tr -d '\r' < "$1" | awk -v s="[$2]" '/^\[/{on=(tolower($0)==tolower(s)); next} on && NF'
}
saved_order=$(section "$pictures/saver.ini" Pictures | sed 's/=.*//')
[ "$saved_order" = "$expected_order" ] && pass "the saved list is in the new order" || fail "saved order: $(echo $saved_order)"
"$pack" check "$out" > "$work/check.txt" 2>&1 && grep -q "nothing would be skipped" "$work/check.txt" \
  && pass "velmor-pack check finds nothing in the package" || fail "velmor-pack check: $(cat "$work/check.txt")"
"$pack" list "$out" | grep -q "^settings: saver.ini" && pass "velmor-pack list names the settings file" || fail "velmor-pack list"
"$pack" extract "$out" "$work/extracted" > /dev/null || fail "velmor-pack extract"
ini=$work/extracted/saver.ini
[ "$(section "$ini" Pictures | sed 's/=.*//')" = "$expected_order" ] && pass "the package's list is in the new order" \
  || fail "package order: $(section "$ini" Pictures | head -n 4 | tr '\n' ' ')"
section "$ini" captions | grep -qx "pic01.jpg=Sand at dusk" && pass "the caption is in the package" || fail "no caption: $(section "$ini" captions)"
styles=$(section "$ini" set | grep -i '^useeffects=' | sed 's/^[^=]*=//')
case ",$styles" in
  *,5,* | *,6,*) fail "styles 5 and 6 still in the list: $styles" ;;
  *,7,*) pass "styles 5 and 6 left out, 7 kept" ;;
  *) fail "the style list lost style 7: $styles" ;;
esac
section "$ini" set | grep -qix "ImageSequence=0" && pass "the show's order is list order" || fail "no ImageSequence=0: $(section "$ini" set)"
section "$ini" caption | grep -qix "Position=3" && pass "captions at the bottom" || fail "no Position=3: $(section "$ini" caption)"
for i in 03 04 05; do cmp -s "$pictures/pic$i.jpg" "$work/extracted/pic$i.jpg" || fail "pic$i.jpg differs in the package"; done

# ---- the runtime shows them in the new order ----------------------------------------------------
clear_work_folder "$(work_folder)"
start_watched "$work/show.log" "$out" /s
# The first picture's caption, white at the bottom of the screen while it is shown.
if wait_transitions "$work/show.log" 1 60; then
  sleep 1.5
  shot 6-runtime-caption
  white=$(convert "$shots/6-runtime-caption.png" -crop 1280x200+0+824 +repage -fuzz 10% -fill black +opaque white \
    -fill white -opaque white -format '%[fx:int(mean*w*h)]' info: 2>/dev/null)
  [ "${white:-0}" -gt 20 ] && pass "a caption under the first picture ($white white pixels)" || fail "no caption shown under the first picture"
fi
if wait_transitions "$work/show.log" 3 60; then
  shown=$(grep -o 'velmor: transition .*' "$work/show.log" | head -n 3 | sed 's/\\n".*//; s/.*\\\\//' | tr -d '\r')
  [ "$shown" = "$(printf 'pic01.jpg\npic03.jpg\npic02.jpg')" ] && pass "the runtime shows pic01, pic03, pic02 first" \
    || fail "the runtime showed: $(echo $shown)"
  shot 6-runtime
else
  fail "the runtime started no three transitions: $(tail -n 5 "$work/show.log")"
fi
end_show "$last" || fail "the show did not end on a key"

# ---- the package opened again -------------------------------------------------------------------
# The author makes a new, empty folder for it.
mkdir -p "$work/reopened"
"$WINE" "$bin/velmor-studio.exe" "$(winpath "$out")" &
studio=$!
pids+=("$studio")
if wait_title "A new folder for the project" 60; then
  xdotool windowfocus "$win" 2>/dev/null
  xdotool type --delay 20 "$(winpath "$work/reopened")"
  keys Return
else
  fail "opening the package did not ask for a new folder"
fi
if wait_title "saver.ini - " 30; then
  xdotool windowfocus "$win" 2>/dev/null
  sleep 2
  xdotool mousemove 90 118 click 1
  sleep 1
  shot 7-reopened
  t=$(texts)
  echo "$t" | grep -qF 'Selected: pic01.jpg (320 x 240), caption "Sand at dusk"' \
    && pass "the first picture with its caption" || fail "the first picture: $(echo "$t" | grep -i selected)"
  keys Down
  texts | grep -q "^Selected: pic03.jpg" && pass "pic03.jpg second, as built" || fail "second: $(texts | grep -i selected)"
  [ "$(section "$work/reopened/saver.ini" Pictures | sed 's/=.*//')" = "$expected_order" ] && pass "the same list came back" \
    || fail "the reopened list differs"
  keys alt+F4
  ends_within "$studio" 15 || fail "the reopened Studio did not close (nothing was changed, so no question)"
else
  fail "the package did not open as a project"
fi

# ---- at 150 % -----------------------------------------------------------------------------------
# The reopened project at 144 DPI: the window (larger than the 1280 x 1024 screen at its natural
# size) is shrunk onto the screen and every tab keeps its controls whole.
desktop_key='HKCU\Control Panel\Desktop'
old_dpi=$("$WINE" reg query "$desktop_key" /v LogPixels 2>/dev/null | tr -d '\r' | awk '$1 == "LogPixels" { print $3 }')
set_dpi() { "$WINE" reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1; }
restore_dpi() {
  if [ -n "$old_dpi" ]; then set_dpi "$((old_dpi))"; else "$WINE" reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1; fi
}
after_stop() { restore_dpi; }
set_dpi 144
if [ -f "$work/reopened/saver.ini" ]; then
  "$WINE" "$bin/velmor-studio.exe" "$(winpath "$work/reopened/saver.ini")" &
  studio=$!
  pids+=("$studio")
  if wait_title "saver.ini - " 60; then
    xdotool windowfocus "$win" 2>/dev/null
    sleep 3
    for tab in Pictures Music Show Transitions; do
      shot "8-150-$tab"
      layout_ok "the $tab tab at 144 DPI"
      keys ctrl+Tab
    done
    # The pictures as a grid of large thumbnails (View menu), kept for the next start.
    orange_pixels() {  # pic01.jpg's colour in the left part of the screen (the tabs, not the preview)
      local colour
      colour=$(convert "$pictures/pic01.jpg" -scale 1x1\! -format '#%[hex:u.p{0,0}]' info: 2>/dev/null)
      convert "$shots/$1.png" -crop 800x1024+0+0 +repage -fuzz 8% -fill black +opaque "$colour" -fill white -opaque "$colour" \
        -format '%[fx:int(mean*w*h)]' info: 2>/dev/null
    }
    shot 8-150-details
    keys alt+v t
    sleep 2
    shot 8-150-grid
    before=$(orange_pixels 8-150-details) after=$(orange_pixels 8-150-grid)
    [ "${after:-0}" -gt $((4 * ${before:-0})) ] && [ "${after:-0}" -gt 15000 ] \
      && pass "View > thumbnails shows pic01.jpg large ($before pixels of it as a list, $after as a grid)" \
      || fail "no large thumbnails: pic01.jpg covers ${before:-?} pixels as a list and ${after:-?} as a grid"
    layout_ok "the thumbnails grid at 144 DPI"
    "$WINE" reg query 'HKCU\Software\Velmor\Studio' /v PicturesView 2>/dev/null | tr -d '\r' | grep -q "0x1$" \
      && pass "the grid is kept for the next start" || fail "the choice of the grid was not kept"
    keys alt+v d
    # A change not saved: closing asks (a task dialog: Save, Don't save, Cancel). Esc keeps the
    # window open; Don't save closes it and leaves the settings file as it was.
    saved_sum=$(md5sum < "$work/reopened/saver.ini")
    xdotool mousemove 90 140 click 1
    sleep 0.5
    keys alt+Down
    keys alt+F4
    if wait_title "^Velmor Studio$" 10; then
      shot 9-question
      pass "closing with a change not saved asks first"
      keys Escape
      sleep 1
      kill -0 "$studio" 2>/dev/null && pass "Cancel keeps the Studio open" || fail "Cancel closed the Studio"
      keys alt+F4
      wait_title "^Velmor Studio$" 10 && keys Tab Return
      ends_within "$studio" 15 && pass "Don't save closes the Studio" || fail "Don't save did not close the Studio"
      [ "$(md5sum < "$work/reopened/saver.ini")" = "$saved_sum" ] && pass "Don't save leaves the settings file as it was" \
        || fail "the settings file changed although the author chose not to save"
    else
      fail "closing with a change not saved did not ask"
      keys alt+F4
    fi
    ends_within "$studio" 15 || fail "the Studio at 144 DPI did not close"
  else
    fail "the Studio did not open the project at 144 DPI"
  fi
fi
restore_dpi

[ "$failures" -eq 0 ] && echo "studio: all passed" || echo "studio: $failures failed"
[ "$failures" -eq 0 ]
