#!/usr/bin/env bash
# Starts the demo screensaver full screen under Wine: on the user's display when there is one,
# otherwise in a private Xvfb display (where nobody sees it; it then ends after a minute).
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
velmor_start_display
trap velmor_stop_display EXIT
velmor_init_prefix
echo "no display: showing on Xvfb $DISPLAY for 60 seconds"
timeout 60 "$WINE" "$scr" /s || true
