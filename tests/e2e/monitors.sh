#!/usr/bin/env bash
# The show on three monitors under Wine: an X server of its own (Xorg with the dummy driver, one
# screen whose RandR outputs are three monitors, which Wine lists as three monitors at their places)
# with a monitor left of the primary one and an upright one beside it that reaches above and below
# the primary's rows. Each monitor its own show (MonitorMode=2, MonitorShape=1): screenshots show a
# different picture on every monitor, the upright picture on the upright monitor, no desktop pixel
# on any monitor (the root window is painted orange to tell), and after the next change still
# three different pictures; a key ends the show. One picture across all monitors (MonitorMode=1)
# covers every monitor too. Needs $WINE, $WINEPREFIX, $VELMOR_BIN (with velmor.scr and
# wintest_forms.exe), Xorg with the dummy driver, xrandr, xsetroot and ImageMagick. The Wine
# session belongs to the display it starts on, so the show runs in a prefix of its own beside
# $WINEPREFIX, started on this script's X server and ended with it.
set -u
bin=${VELMOR_BIN:?}
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
work=$(mktemp -d)
xorg_pid=""
export WINEPREFIX="${WINEPREFIX:?}-monitors"
export WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver64}
cleanup() {
  stop_started
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "$xorg_pid" ] && { kill "$xorg_pid" 2>/dev/null; wait "$xorg_pid" 2>/dev/null; }
  rm -rf "$work"
}
trap cleanup EXIT

# ---- The X server: one dummy screen, three RandR monitors.
cat > "$work/xorg.conf" <<'CONF'
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2048
  EndSubSection
EndSection
CONF
for n in $(seq 140 170); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xorg ":$n" -config "$work/xorg.conf" -noreset -nolisten tcp -logfile "$work/xorg.log" >/dev/null 2>&1 &
  xorg_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  break
done
if [ -z "$xorg_pid" ] || ! xrandr >/dev/null 2>&1; then
  echo "FAIL: no Xorg with the dummy driver could be started"
  exit 1
fi
# Left: 1024 x 768; primary: 1280 x 1024; upright: 720 x 1280, from 200 rows above the primary's
# top to 56 below its bottom. In X coordinates everything lies right of and below (0, 0); Wine puts
# the primary at (0, 0), so the left monitor lies at negative x and the upright one at negative y.
# Wine takes the X screen's corner for the corner of all monitors together: the monitors touch the
# screen's top and left edges, or Wine would draw every window off by the gap.
xrandr --newmode upright 77.00 720 768 840 960 1280 1283 1293 1327 -hsync +vsync
xrandr --addmode DUMMY1 1024x768
xrandr --addmode DUMMY2 upright
xrandr --output DUMMY1 --mode 1024x768 --pos 0x200 --output DUMMY0 --mode 1280x1024 --pos 1024x200 --primary \
  --output DUMMY2 --mode upright --pos 2304x0
geometry=(1024x768+0+200 1280x1024+1024+200 720x1280+2304+0)  # left, primary, upright (X coordinates)
if [ "$(xrandr --listmonitors | head -n 1)" != "Monitors: 3" ]; then
  echo "FAIL: the X server shows no three monitors"
  exit 1
fi
xsetroot -solid '#ff8000'

# ---- A Wine session of this display.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  "$WINESERVER" -w || true
fi
"$WINESERVER" -p >/dev/null 2>&1 || true
"$WINE" cmd.exe /c exit >/dev/null 2>&1 </dev/null || true

start() {  # start PROGRAM ARGS...: a Windows program in the background; its pid in $last
  "$WINE" "$@" &
  last=$!
  pids+=("$last")
}
shot() { import -window root "$1" 2>/dev/null; }
winpath() { echo "Z:$(echo "$1" | sed 's|/|\\|g')"; }
# The colour at a point of a shot, as #rrggbb.
colour_at() { convert "$1" -format "#%[hex:u.p{$2,$3}]" info: | cut -c1-7 | tr 'A-F' 'a-f'; }
# Pixels of a crop of a shot near the given colour.
count_near() {  # count_near SHOT GEOMETRY COLOUR
  convert "$1" -crop "$2" +repage -fuzz 12% -fill black +opaque "$3" -fill white -opaque "$3" \
    -precision 12 -format '%[fx:int(mean*w*h+0.5)]' info:
}
centre() {  # centre GEOMETRY: "x y" of its middle
  local g=$1 w h x y
  w=${g%%x*}; g=${g#*x}; h=${g%%+*}; g=${g#*+}; x=${g%%+*}; y=${g#*+}
  echo "$((x + w / 2)) $((y + h / 2))"
}
# The colours the three monitors show in a shot, left, primary, upright.
monitor_colours() {
  local g
  for g in "${geometry[@]}"; do read -r cx cy < <(centre "$g"); colour_at "$1" "$cx" "$cy"; done | tr '\n' ' '
}
desktop_pixels() {  # desktop_pixels SHOT: orange pixels on all three monitors
  local g total=0
  for g in "${geometry[@]}"; do total=$((total + $(count_near "$1" "$g" '#ff8000'))); done
  echo "$total"
}

# Wide pictures in red, green and blue, upright ones in yellow and magenta.
pics=$work/pics
mkdir -p "$pics"
convert -size 320x200 xc:'#ff0000' "$pics/w1.bmp"
convert -size 320x200 xc:'#00ff00' "$pics/w2.bmp"
convert -size 320x200 xc:'#0000ff' "$pics/w3.bmp"
convert -size 200x320 xc:'#ffff00' "$pics/u1.bmp"
convert -size 200x320 xc:'#ff00ff' "$pics/u2.bmp"
settings() {  # settings MODE: the content-less runtime's settings file
  printf '[Set]\r\nMonitorMode=%s\r\nMonitorShape=1\r\nImageSize=2\r\nImageInterval=3\r\nEffectSpeed2=1\r\n' "$1"
  printf 'ImageSequence=0\r\nBackgroundColor=2105376\r\nPlayMusic=0\r\nMouseMove=0\r\nKeyboardPress=1\r\n[Pictures]\r\n'
  for name in w1 u1 w2 w3 u2; do printf '%s=1\r\n' "$(winpath "$pics/$name.bmp")"; done
}
cp "$bin/velmor.scr" "$work/monitors.scr"

# ---- 1. Each monitor its own show.
settings 2 > "$work/monitors.002"
start "$work/monitors.scr" /s
show=$last
if probe find TFullscreenForm 30000; then
  # The first pictures come once they are prepared, each monitor at its own size.
  for ((i = 0; i < 40; i++)); do
    shot "$work/first.png"
    read -r left primary upright < <(monitor_colours "$work/first.png")
    case "$left $primary $upright" in *'#202020'*|*'#ff8000'*|*'#000000'*) sleep 0.5 ;; *) break ;; esac
  done
  echo "first shot: left $left, primary $primary, upright $upright"
  if [ "$left" != "$primary" ] && [ "$left" != "$upright" ] && [ "$primary" != "$upright" ]; then
    pass "each monitor shows a picture of its own"
  else
    fail "two monitors show the same picture: left $left, primary $primary, upright $upright"
  fi
  case "$upright" in '#ffff00'|'#ff00ff') pass "the upright monitor shows an upright picture" ;;
    *) fail "the upright monitor shows $upright, not an upright picture" ;; esac
  case "$left $primary" in *'#ffff00'*|*'#ff00ff'*) fail "a wide monitor shows an upright picture: $left $primary" ;;
    *) pass "the wide monitors show wide pictures" ;; esac
  bare=$(desktop_pixels "$work/first.png")
  if [ "$bare" -eq 0 ]; then pass "every pixel of every monitor is covered, the upright one above and below the primary too"
  else fail "$bare desktop pixels show on the monitors"; fi
  # The next change: each monitor's own timer brings a new picture, still none shown twice.
  changed=""
  for ((i = 0; i < 30; i++)); do
    sleep 0.5
    shot "$work/next.png"
    read -r l2 p2 u2 < <(monitor_colours "$work/next.png")
    if [ "$l2 $p2 $u2" != "$left $primary $upright" ] && [ "$l2" != "$p2" ] && [ "$l2" != "$u2" ] && [ "$p2" != "$u2" ]; then
      case "$l2 $p2 $u2" in *'#202020'*) continue ;; esac
      changed=1; break
    fi
  done
  echo "next shot: left $l2, primary $p2, upright $u2"
  if [ -n "$changed" ]; then pass "the pictures change, three different ones again"; else fail "no change to three different pictures"; fi
  xdotool key a
  if ends_within "$show" 15; then pass "a key ends the show on every monitor"; else fail "a key did not end the show"; fi
else
  fail "the show did not open"
fi

# ---- 2. One picture across all monitors: one window over all three, no desktop anywhere.
settings 1 > "$work/monitors.002"
start "$work/monitors.scr" /s
show=$last
if probe find TFullscreenForm 30000; then
  sleep 3
  shot "$work/across.png"
  bare=$(desktop_pixels "$work/across.png")
  if [ "$bare" -eq 0 ]; then pass "one picture across all monitors covers every monitor"
  else fail "$bare desktop pixels show with one picture across all monitors"; fi
  xdotool key a
  ends_within "$show" 15 || fail "a key did not end the spanning show"
else
  fail "the spanning show did not open"
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
