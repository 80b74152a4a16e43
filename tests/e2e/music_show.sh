#!/usr/bin/env bash
# Music in a packaged screensaver: velmor-pack stores two MP3 tracks and the decoder library;
# started with /s under a null sound device (Wine plays in real time and discards the sound), the
# show extracts the library and the first track, plays it to its end, and then extracts and starts
# the second. Ending the show empties the working folder again.
# Environment: WINE, VELMOR_BIN (Windows build), VELMOR_NATIVE_BIN (velmor-pack), DISPLAY, WINEPREFIX.
set -uo pipefail
: "${WINE:?}" "${VELMOR_BIN:?}" "${VELMOR_NATIVE_BIN:?}" "${DISPLAY:?}" "${WINEPREFIX:?}"
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/e2e/lib/common.bash"

work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-e2e-music.XXXXXX")
cleanup() {
  stop_started
  rm -rf "$work"
}
trap cleanup EXIT
die() { echo "FAIL: $*"; exit 1; }
wait_for() {  # wait_for COMMAND SECONDS
  local i
  for i in $(seq $(($2 * 5))); do eval "$1" && return 0; sleep 0.2; done
  return 1
}

mkdir -p "$work/media"
convert -size 320x240 gradient:'#203a43-#2c5364' "$work/media/one.jpg"
cp "$root/tests/data/music/tone-mono.mp3" "$work/media/first.mp3"
cp "$root/tests/data/music/tone-stereo.mp3" "$work/media/second.mp3"
printf '[Set]\r\nImageInterval=2\r\nPlayMusic=1\r\nLoopMusic=1\r\nRandomMusic=0\r\nKeyboardPress=1\r\n[Pictures]\r\none.jpg=1\r\n[Music]\r\nfirst.mp3=1\r\nsecond.mp3=1\r\n' \
  > "$work/music.ini"
"$VELMOR_NATIVE_BIN/velmor-pack" build --runtime "$VELMOR_BIN/velmor.scr" --settings "$work/music.ini" \
  --media "$work/media" --decoder "$VELMOR_BIN/mpegdll.dll" --out "$work/music.scr" >/dev/null \
  || die "velmor-pack build"

temp_win=$("$WINE" cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')
temp_unix=$("$WINE" winepath -u "$temp_win" 2>/dev/null | tr -d '\r')
[ -n "$temp_unix" ] || die "cannot find the Wine temporary folder"
sarnix="${temp_unix%/}/Sarnix"
find "$sarnix" -maxdepth 2 -type f -exec chmod u+w {} + -exec rm -f {} + 2>/dev/null

cat > "$work/null-device.conf" <<'CONF'
pcm.!default { type null }
ctl.!default { type hw card 0 }
CONF
ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$work/null-device.conf" "$WINE" "$work/music.scr" /s >/dev/null 2>&1 &
show=$!; pids+=("$show")

wait_for '[ -f "$sarnix/first.mp3" ]' 30 || die "the first track was not extracted"
pass "the first track was extracted on demand"
wait_for 'ls "$sarnix" | grep -qi "^mpegdll.dll$"' 10 || die "the decoder library was not extracted into the working folder"
pass "the decoder library lies in the working folder"
# The first track lasts about 1.6 s; its end is noticed within one poll.
wait_for '[ -f "$sarnix/second.mp3" ]' 20 || die "the second track did not start after the first ended"
pass "after the first track ended the second was extracted and started"
kill -0 "$show" 2>/dev/null || die "the show ended by itself"

for _ in 1 2 3; do
  xdotool key --clearmodifiers space 2>/dev/null
  ends_within "$show" 10 && break
done
kill -0 "$show" 2>/dev/null && die "the show did not end on a key"
left=$(find "$sarnix" -maxdepth 2 -type f 2>/dev/null)
[ -z "$left" ] || die "files left in the working folder: $left"
pass "the show ended on a key and emptied the working folder"
exit 0
