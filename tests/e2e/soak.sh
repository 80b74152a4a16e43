#!/usr/bin/env bash
# The show under Wine for many transitions, measured from outside. A packaged screensaver at its
# fastest (interval 1 s, speed 1, every style allowed) shows pictures of every format the runtime
# reads, from a few pixels to several times the screen, with captions, a tiled background picture
# and music playing (two MP3 tracks in a loop, to a null sound device). At the first transition,
# after the first BASE transitions and at the end, the wine process's resident memory, open file
# descriptors and threads are read from /proc, and soak_gauge reads what Windows counts for it
# (handles, GDI and USER objects, the process list's handle count, windows). Pass: after BASE no
# count grows by more than a small fixed margin, and resident memory (the lowest reading over the
# round of pictures before each point) stays within 5 %.
#   VELMOR_SOAK_TRANSITIONS  transitions in all (default 40; make soak: 1050)
#   VELMOR_SOAK_REPORT       a file that receives the table of figures
# Environment: WINE, WINEPREFIX, VELMOR_BIN (velmor.scr, mpegdll.dll, soak_gauge.exe),
# VELMOR_NATIVE_BIN (velmor-pack), DISPLAY.
set -u
bin=${VELMOR_BIN:?}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib/common.bash"
source "$root/tests/e2e/lib/show_watch.bash"

# What each count may grow by after the first BASE transitions.
declare -A margin=([rss_kb]=0 [fds]=16 [unix_threads]=4 [handles]=16 [gdi]=16 [user]=16 [handle_table]=64
                   [threads]=4 [windows]=2)

new_work soak
sarnix=$(work_folder)
clear_work_folder "$sarnix"

# ---- The package: every format at several sizes (sizes around the 1280 x 1024 screen). TIFF is
# read by the Windows imaging codecs, which the builder's check on Linux does not know. AVIF and HEIF
# are left out: Wine has no codec for them, and a skipped picture would shift the transitions at which
# the same picture comes back.
media=$work/media
mkdir -p "$media"
pictures=()
picture() {  # picture NAME SIZE MAGICK-ARGS...: makes media/NAME
  convert -size "$2" "${@:3}" "$media/$1" && pictures+=("$1")
}
picture tiny.png 16x16 xc:'#ff8000'
picture photo.jpg 1280x1024 plasma:fractal -seed 3
picture large.jpg 2600x1700 gradient:'#102030-#f0e0a0' -swirl 200
picture progressive.jpg 900x700 plasma:fractal -seed 5 -interlace Plane
picture gray.jpg 640x480 gradient:white-black -colorspace Gray
picture print.jpg 1100x800 plasma:fractal -seed 13 -colorspace CMYK
picture alpha.png 800x600 radial-gradient:'#00ff0080-#0000ff00'
picture deep.png 700x500 gradient:red-blue -depth 16
picture palette.png 1000x300 pattern:checkerboard -colors 8
picture wide.gif 3000x150 gradient:yellow-purple
picture animated.gif 300x200 -delay 10 xc:red xc:green xc:blue
picture tall.bmp 150x2400 gradient:cyan-navy
picture small.bmp 100x80 xc:'#336699' -type Palette
picture plain.bmp 1280x1024 plasma:fractal -seed 7
picture paper.tif 1024x768 plasma:fractal -seed 9
picture icon.ico 48x48 xc:'#cc3366'
picture photo.webp 1600x1200 plasma:fractal -seed 11 -quality 80
picture clear.webp 500x400 radial-gradient:'#ffcc00ff-#00000000' -define webp:lossless=true
convert -size 64x64 pattern:hexagons "$media/back.png"
cp "$root/tests/data/music/tone-mono.mp3" "$media/first.mp3"
cp "$root/tests/data/music/tone-stereo.mp3" "$media/second.mp3"
{
  printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nImageSequence=0\r\nImageSize=0\r\nMouseMove=0\r\nKeyboardPress=1\r\n'
  printf 'useeffects=%s,\r\n' "$(seq -s, 1 150)"
  printf 'Back_Mode_UseColor=0\r\nBack_Image_UseTiled=1\r\nBack_Image_Filename=back.png\r\n'
  printf 'PlayMusic=1\r\nLoopMusic=1\r\nRandomMusic=0\r\n'
  printf '[Caption]\r\nPosition=3\r\nFontSize=20\r\nFontColor=16777215\r\n'
  printf '[captions]\r\nphoto.jpg=A photograph the size of the screen\r\nwide.gif=A strip three thousand pixels wide\r\n'
  printf '[Pictures]\r\n'
  for p in "${pictures[@]}"; do printf '%s=1\r\n' "$p"; done
  printf '[Music]\r\nfirst.mp3=1\r\nsecond.mp3=1\r\n'
} > "$work/soak.ini"
"$VELMOR_NATIVE_BIN/velmor-pack" build --runtime "$bin/velmor.scr" --settings "$work/soak.ini" --media "$media" \
  --decoder "$bin/mpegdll.dll" --out "$work/velmor-soak.scr" --allow-skips > "$work/pack.log" 2>&1 \
  || { fail "velmor-pack build: $(tail -n 3 "$work/pack.log")"; exit 1; }

# The pictures come in list order, so the same picture is brought in at transitions 1, 1 + P, 1 + 2P
# and so on (P pictures): the measurements are taken at such transitions, with the same picture in
# memory each time. BASE is the first of them after 50 transitions (after a quarter of a short run).
count=${#pictures[@]}
cycles=$(( (${VELMOR_SOAK_TRANSITIONS:-40} - 1 + count - 1) / count ))
total=$((1 + cycles * count))
wanted=$((total / 4 < 50 ? total / 4 : 50))
base=$((1 + ((wanted - 1 + count - 1) / count) * count))

# ---- The measurements: one line "name=value ..." per moment.
measure() {  # measure PID: prints the counts of the running show
  local status fds gauge
  status=$(cat "/proc/$1/status" 2>/dev/null) || return 1
  fds=$(ls "/proc/$1/fd" 2>/dev/null | wc -l)
  gauge=$("$WINE" "$bin/soak_gauge.exe" velmor-soak.scr 2>/dev/null | tr -d '\r' | sed 's/^pid=[0-9]* //')
  [ -n "$gauge" ] || return 1
  printf 'rss_kb=%s fds=%s unix_threads=%s %s\n' "$(awk '/^VmRSS:/{print $2}' <<< "$status")" "$fds" \
    "$(awk '/^Threads:/{print $2}' <<< "$status")" "$gauge"
}
value() { tr ' ' '\n' <<< "$1" | awk -F= -v k="$2" '$1 == k {print $2}'; }

cat > "$work/null-device.conf" <<'CONF'
pcm.!default { type null }
ctl.!default { type hw card 0 }
CONF
log=$work/soak.log
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$work/null-device.conf"
start_watched "$log" "$work/velmor-soak.scr" /s
show=$last
started=$SECONDS

# Resident memory is also sampled twice a second. A single reading can land on a moment when a big
# picture is being decoded or a worker composes a frame (several MB that are gone a second later), so
# the figure compared is the lowest reading over the last round of pictures before each point: it
# rises only when memory stays taken.
samples=$work/rss-samples
( while kill -0 "$show" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/{print $2}' "/proc/$show/status" 2>/dev/null) && [ -n "$rss" ] \
      && echo "$(transitions "$log") $rss"
    sleep 0.5
  done ) > "$samples" &
sampler=$!
rss_range() {  # rss_range POINT: the lowest and highest reading over the round ending at POINT
  awk -v from=$(($1 - count + 1)) -v to="$1" '$1 >= from && $1 <= to {
      if (low == "" || $2 < low) low = $2; if ($2 > high) high = $2 }
    END {if (low != "") print low, high}' "$samples"
}

declare -A at=()
for point in 1 "$base" "$total"; do
  # Up to 10 s per transition: big pictures under emulation take seconds each.
  if ! wait_transitions "$log" "$point" $((30 + 10 * point)); then
    fail "the show reached only $(transitions "$log") of $point transitions"
    break
  fi
  at[$point]=$(measure "$show") || { fail "could not measure the show at transition $point"; break; }
  if [ "$point" -gt 1 ]; then
    read -r low high <<< "$(rss_range "$point")"
    if [ -n "$low" ]; then
      echo "resident memory over transitions $((point - count + 1)) to $point: $low KB to $high KB"
      at[$point]=$(sed "s/rss_kb=[0-9]*/rss_kb=$low/" <<< "${at[$point]}")
    fi
  fi
  echo "at transition $point ($((SECONDS - started)) s): ${at[$point]}"
done
seconds=$((SECONDS - started))
kill "$sampler" 2>/dev/null; wait "$sampler" 2>/dev/null
kill -0 "$show" 2>/dev/null || fail "the show ended by itself"

# ---- What it showed.
styles=$(grep -o 'velmor: transition [0-9]* style [0-9]*' "$log" | awk '$5 > 0 {print $5}' | sort -u | wc -l)
shown=$(shown_after "$log" 0 | wc -l)
echo "$(transitions "$log") transitions in $seconds s, $styles different styles, $shown of ${#pictures[@]} pictures"
[ "$shown" -eq "${#pictures[@]}" ] || fail "only $shown of ${#pictures[@]} pictures were shown: $(shown_after "$log" 0 | tr '\n' ' ')"
[ "$total" -lt 1000 ] || [ "$styles" -ge 140 ] || fail "only $styles of 150 styles in $total transitions"
if [ -f "$sarnix/first.mp3" ] && [ -f "$sarnix/second.mp3" ]; then pass "the music played through both tracks"
else fail "the music did not reach both tracks: $(ls "$sarnix" | tr '\n' ' ')"; fi

# ---- Nothing grows after the first BASE transitions.
if [ -n "${at[$total]:-}" ] && [ -n "${at[$base]:-}" ]; then
  report="| count | at transition 1 | after $base | after $total | allowed growth |"$'\n'"|---|---|---|---|---|"
  for key in rss_kb fds unix_threads handles gdi user handle_table threads windows; do
    first=$(value "${at[1]}" "$key"); mid=$(value "${at[$base]}" "$key"); end=$(value "${at[$total]}" "$key")
    if [ "$key" = rss_kb ]; then
      allowed="5 %"
      [ "$end" -le $((mid + mid / 20)) ] || fail "resident memory grew from $mid KB to $end KB (more than 5 %)"
    else
      allowed=${margin[$key]}
      [ "$end" -le $((mid + allowed)) ] || fail "$key grew from $mid to $end (more than $allowed)"
    fi
    report+=$'\n'"| $key | $first | $mid | $end | $allowed |"
  done
  echo "$report"
  [ -z "${VELMOR_SOAK_REPORT:-}" ] || printf '%s\n\n%s transitions in %s s, %s different styles, %s pictures\n' \
    "$report" "$(transitions "$log")" "$seconds" "$styles" "$shown" > "$VELMOR_SOAK_REPORT"
  [ "$failures" -eq 0 ] && pass "after $base transitions nothing grew over $((total - base)) more"
fi

if end_show "$show"; then pass "a key ends the show"; else fail "the show did not end on a key"; fi
left=$(find "$sarnix" -type f | wc -l)
[ "$left" -eq 0 ] || fail "$left files left in the working folder"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
