#!/usr/bin/env bash
# Starts the demo screensaver full screen under Wine on the user's display. Without a display the
# show runs in a private Xvfb display where nobody could see it, so it is recorded instead: the
# screen is taken every moment for half a minute, and the pictures, each lasting until the next was
# taken, become build/demo-show.webp (velmor-render animate), whose path is printed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/wine-env.sh"
scr="$root/build/win64/bin/velmor-demo.scr"
[ -f "$scr" ] || scr="$root/build/win64/bin/velmor.scr"
if [ -n "${DISPLAY:-}" ]; then
  VELMOR_USE_DISPLAY=1
  velmor_init_prefix
  exec "$WINE" "$scr" /s
fi

seconds=${VELMOR_RECORD_SECONDS:-30}
out="$root/build/demo-show.webp"
frames=$(mktemp -d "${TMPDIR:-/tmp}/velmor-record.XXXXXX")
cleanup() { velmor_stop_display; rm -rf "$frames"; }
trap cleanup EXIT
velmor_start_display || exit 1
velmor_init_prefix
echo "no display: recording the demo show on Xvfb $DISPLAY for $seconds seconds"
"$WINE" "$scr" /s >/dev/null 2>&1 &
show=$!
# Wine takes a while to start; the recording begins with the show's window (its first picture
# comes 0.1 s after it).
for _ in $(seq 600); do
  xdotool search --onlyvisible --class "$(basename "$scr")" >/dev/null 2>&1 && break
  kill -0 "$show" 2>/dev/null || break
  sleep 0.2
done
sleep 1
now_ms() { date +%s%3N; }
list="$frames/list.txt"
: > "$list"
n=0 previous="" previous_ms=0
stop=$(( $(now_ms) + seconds * 1000 ))
while [ "$(now_ms)" -lt "$stop" ] && kill -0 "$show" 2>/dev/null; do
  shot="$frames/$(printf '%05d' "$n").png"
  taken=$(now_ms)
  import -silent -window root -resize 50% "png24:$shot" 2>/dev/null || continue
  [ -n "$previous" ] && echo "$previous $((taken - previous_ms))" >> "$list"
  previous=$shot previous_ms=$taken n=$((n + 1))
done
[ -n "$previous" ] && echo "$previous 1000" >> "$list"
kill "$show" 2>/dev/null
[ "$n" -gt 0 ] || { echo "nothing was recorded" >&2; exit 1; }
"$root/build/native/bin/velmor-render" animate --frames "$list" --out "$out" || exit 1
echo "recorded $n pictures of the demo show: $out"
