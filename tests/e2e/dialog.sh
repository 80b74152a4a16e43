#!/usr/bin/env bash
# The settings dialog of velmor.scr /c under Wine, worked by the driver of wintest_dialog: it shows
# the current choices, OK stores the changed ones (in the settings file beside an unpackaged
# runtime; in HKCU\Software\Tolvenmark\<program file> for a packaged one), Cancel stores nothing,
# and the next start reads the stored choices back. Needs $WINE, $VELMOR_BIN, $VELMOR_NATIVE_BIN
# (velmor-pack) and a display.
set -u
bin=${VELMOR_BIN:?}
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
drive() { "$WINE" "$bin/wintest_dialog.exe" drive "$@" | tr -d '\r'; }

work=$(mktemp -d)
packed_key='HKCU\Software\Tolvenmark\dlgpacked.scr'
desktop_key='HKCU\Control Panel\Desktop'
# The prefix's own scaling, put back at the end: the scaling check below changes it.
old_dpi=$("$WINE" reg query "$desktop_key" /v LogPixels 2>/dev/null | tr -d '\r' | awk '$1 == "LogPixels" { print $3 }')
set_dpi() { "$WINE" reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1; }
cleanup() {
  stop_started
  "$WINE" reg delete "$packed_key" /f >/dev/null 2>&1
  if [ -n "$old_dpi" ]; then set_dpi "$((old_dpi))"; else "$WINE" reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1; fi
  rm -rf "$work"
}
trap cleanup EXIT

check() { if eval "$2"; then pass "$1"; else fail "$1"; fi; }

start() {  # start PROGRAM ARGS...: in the background
  "$WINE" "$@" >/dev/null 2>&1 &
  pids+=($!)
  last=$!
}

# The changes every OK run makes: Original Size, Shuffle, show cursor (which disables the mouse and
# keyboard boxes), interval 25, speed 5, white background.
change_choices() {
  drive click OriginalRadio click RandomizeRadio click ShowCursorCheck interval 25 speed 5 color 15 black 2
}
stored_state_ok() {  # what a new start shows after the OK of change_choices
  local s=$1
  grep -qx "OriginalRadio checked enabled" <<<"$s" && grep -qx "RandomizeRadio checked enabled" <<<"$s" &&
    grep -qx "ShowCursorCheck checked enabled" <<<"$s" && grep -qx "MouseMoveCheck unchecked disabled" <<<"$s" &&
    grep -qx "IntervalEdit=25" <<<"$s" && grep -qx "SpeedEdit=5" <<<"$s" && grep -qx "BackcolorCb=15" <<<"$s" &&
    grep -qx "MonitorsBlackEdit=2" <<<"$s"
}

# --- an unpackaged runtime and the settings file beside it
saver="$work/Lake View.scr"
cp "$bin/velmor.scr" "$saver"
printf '[Set]\r\nScrName=Lake View\r\nAuthor=Ann\r\nImageInterval=7\r\nEffectSpeed2=2\r\nImageSequence=0\r\n[Caption]\r\nPosition=0\r\n[captions]\r\na.jpg=Hello\r\n' \
  > "$work/Lake View.002"
cp "$work/Lake View.002" "$work/original.002"

start "$saver" /c
state=$(drive state)
check "the dialog is titled with the show's name" 'grep -qx "Title=Lake View" <<<"$state"'
check "the dialog shows the file's choices" \
  'grep -qx "IntervalEdit=7" <<<"$state" && grep -qx "SpeedEdit=2" <<<"$state" && grep -qx "NormalizeRadio checked enabled" <<<"$state" && grep -qx "PlayMusicCheck unchecked disabled" <<<"$state" && grep -qx "CaptionCheck checked enabled" <<<"$state" && grep -qx "Page=0" <<<"$state"'
change_choices
state=$(drive state)
check "show cursor disables the mouse and keyboard boxes" \
  'grep -qx "MouseMoveCheck unchecked disabled" <<<"$state" && grep -qx "KeyboardCheck checked disabled" <<<"$state"'
drive click Button1
check "Cancel ends the program" 'ends_within "$last" 15'
check "Cancel leaves the settings file byte for byte" 'cmp -s "$work/original.002" "$work/Lake View.002"'

start "$saver" /c
change_choices
drive click BtnOK
check "OK ends the program" 'ends_within "$last" 15'
saved=$(tr -d '\r' < "$work/Lake View.002")
check "OK writes the choices beside the program" \
  'grep -qx "ImageSize=1" <<<"$saved" && grep -qx "ImageSequence=1" <<<"$saved" && grep -qx "ShowCursor=1" <<<"$saved" && grep -qx "ImageInterval=25" <<<"$saved" && grep -qx "EffectSpeed2=5" <<<"$saved" && grep -qx "BackgroundColor=16777215" <<<"$saved"'
check "without music PlayMusic is stored false; captions are placed at the top" \
  'grep -qx "PlayMusic=0" <<<"$saved" && grep -qx "Position=4" <<<"$saved" && grep -qx "ForceHide=0" <<<"$saved"'
check "the author's lines stay" 'grep -qx "Author=Ann" <<<"$saved"'

start "$saver" /c
state=$(drive state)
check "the next start shows the stored choices" 'stored_state_ok "$state"'
drive click Button1
ends_within "$last" 15

# --- a packaged screensaver: the choices go to the user's registry key
mkdir -p "$work/media"
convert -size 64x48 xc:'#336699' "$work/media/one.jpg"
printf '[Set]\r\nScrName=Packed\r\nImageInterval=7\r\nEffectSpeed2=2\r\n[Pictures]\r\none.jpg=1\r\n' > "$work/packed.ini"
"$VELMOR_NATIVE_BIN/velmor-pack" build --runtime "$bin/velmor.scr" --settings "$work/packed.ini" \
  --media "$work/media" --out "$work/dlgpacked.scr" >/dev/null || fail "velmor-pack build"
"$WINE" reg delete "$packed_key" /f >/dev/null 2>&1

start "$work/dlgpacked.scr" /c
change_choices
drive click Button1
ends_within "$last" 15
check "Cancel creates no registry key" '! "$WINE" reg query "$packed_key" >/dev/null 2>&1'

start "$work/dlgpacked.scr" /c
state=$(drive state)
check "the packaged dialog shows the package's choices" 'grep -qx "IntervalEdit=7" <<<"$state"'
check "the packaged dialog is titled with the package's show name" 'grep -qx "Title=Packed" <<<"$state"'
change_choices
drive click BtnOK
check "OK ends the packaged program" 'ends_within "$last" 15'
reg=$("$WINE" reg query "$packed_key" 2>/dev/null | tr -d '\r')
value() { awk -v n="$1" '$1 == n { print $3 }' <<<"$reg"; }
# The picture show's sixteen choices: the exit and cursor boxes, colour, interval, size, order, speed,
# music, captions, upright turning, the caption source and the two monitor choices; and the monitors
# kept black, a list, as text.
check "OK writes the sixteen values and the black monitors under the program's key" \
  '[ "$(value ImageInterval)" = 0x19 ] && [ "$(value EffectSpeed2)" = 0x5 ] && [ "$(value ImageSize)" = 0x1 ] && [ "$(value ImageSequence)" = 0x1 ] && [ "$(value ShowCursor)" = 0x1 ] && [ "$(value BackgroundColor)" = 0xffffff ] && [ "$(value AutoRotate)" = 0x1 ] && [ "$(value CaptionSource)" = 0x0 ] && [ "$(value MonitorMode)" = 0x0 ] && [ "$(grep -c REG_DWORD <<<"$reg")" -eq 16 ] && grep -q "MonitorsBlack *REG_SZ *2$" <<<"$reg"'

start "$work/dlgpacked.scr" /c
state=$(drive state)
check "the next start of the package reads the stored choices" 'stored_state_ok "$state"'
drive interval 99 click Button1
ends_within "$last" 15
check "Cancel leaves the registry values" '[ "$(value ImageInterval)" = 0x19 ] && "$WINE" reg query "$packed_key" /v ImageInterval 2>/dev/null | grep -q 0x19'

# --- the monitor's scaling: at 100 %, 150 % and 200 % the dialog is laid out for its font (the
# texts themselves are checked at every scaling by wintest_dialog); its client area grows with it.
for dpi in 96 144 192; do
  set_dpi "$dpi"
  start "$saver" /c
  drive state > /dev/null  # waits for the dialog
  layout=$("$WINE" "$bin/wintest_forms.exe" probe layout TDistributeConfigForm 2>/dev/null | tr -d '\r')
  check "at $dpi dots per inch nothing of the dialog is cut or overlaps" 'grep -q "^layout ok" <<<"$layout" || { echo "$layout" | head -n 4; false; }'
  client=$(drive client click Button1 | sed -n 's/^Client=//p')
  ends_within "$last" 15
  check "at $dpi dots per inch the dialog grows with its font ($client)" \
    '[ -n "$client" ] && [ $(( ${client%x*} * 96 * 100 / dpi )) -ge $(( 503 * 95 )) ] && [ $(( ${client#*x} * 96 * 100 / dpi )) -ge $(( 350 * 95 )) ]'
done
if [ -n "$old_dpi" ]; then set_dpi "$((old_dpi))"; else "$WINE" reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1; fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
