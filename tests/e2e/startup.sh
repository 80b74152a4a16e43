#!/usr/bin/env bash
# Start-up of velmor.scr under Wine: each switch opens the window of its run mode (found by class
# name with the probe of wintest_forms), /a with an unreadable handle ends without a window, a second
# copy ends at once, and the settings file beside the program is read but left byte for byte as it
# was when no OK was pressed. Needs $WINE, $VELMOR_BIN and a display; builds nothing.
set -u
bin=${VELMOR_BIN:?}
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"

work=$(mktemp -d)
cleanup() {
  stop_started
  rm -rf "$work"
}
trap cleanup EXIT

saver="$work/Razud Adeda.scr"
cp "$bin/velmor.scr" "$saver"
# The author's settings file: byte-order mark, CRLF and LF mixed, a line without "=", a duplicate
# key, a blank-padded key, a non-numeric number and an enormous value.
{
  printf '\xEF\xBB\xBF; written by the builder\r\n'
  printf '[set]\r\nScrName=E2E Title\r\nScrName=second copy ignored\r\n'
  printf 'stray line without equals\nImageInterval=abc\n MouseMove=1\r\n'
  printf 'Build_ReadmeText=%s\r\n' "$(head -c 200000 /dev/zero | tr '\0' 'x')"
  printf '[Caption]\r\nPosition=9\r\n'
} > "$work/Razud Adeda.002"
cp -p "$work/Razud Adeda.002" "$work/original.002"

start() {  # start ARGS...: velmor.scr in the background
  "$WINE" "$saver" "$@" &
  pids+=($!)
  last=$!
}

# No argument and /c: the settings dialog, titled from the settings file.
for args in "" "/c:4712"; do
  start $args
  if probe find TDistributeConfigForm 20000; then
    pass "'$args' opens TDistributeConfigForm"
    # The window can be found a moment before its controls have their texts: asked for a while.
    titled=no
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      probe texts TDistributeConfigForm | tr -d '\r' | grep -qx "E2E Title" && { titled=yes; break; }
      sleep 0.5
    done
    if [ "$titled" = yes ]; then
      pass "settings file read (title from ScrName, first of two)"
    else
      fail "settings dialog does not show the title of the settings file"
    fi
    probe close TDistributeConfigForm
    ends_within "$last" 15 && pass "closing the settings window ends the program" || fail "'$args' still runs after close"
  else
    fail "'$args' opened no TDistributeConfigForm"
  fi
done

# /s: the full-screen window; a second copy started meanwhile ends at once without a window.
start /s
show=$last
if probe find TFullscreenForm 20000; then
  pass "/s opens TFullscreenForm"
  start /c
  second=$last
  if ends_within "$second" 15; then pass "a second copy ends at once"; else fail "a second copy keeps running"; fi
  probe absent TDistributeConfigForm 500 && pass "the second copy showed nothing" || fail "the second copy opened a window"
  probe close TFullscreenForm
  ends_within "$show" 15 && pass "closing the full-screen window ends the program" || fail "/s still runs after close"
else
  fail "/s opened no TFullscreenForm"
fi

# /p with the handle of a window of the probe: the preview becomes its child.
if probe preview "$(cd "$work" && pwd)/Razud Adeda.scr" | tr -d '\r' | grep -q "preview child of host"; then
  pass "/p <host> puts TPreviewForm inside the host"
else
  fail "/p <host> did not make the preview a child of the host"
fi

# /a abc: no handle, no password dialog, no window; the program just ends.
start /a abc
if ends_within "$last" 15; then pass "/a abc ends at once"; else fail "/a abc keeps running"; fi
probe absent TDistributeConfigForm 300 && probe absent TFullscreenForm 300 && pass "/a abc showed nothing" \
  || fail "/a abc opened a window"

if cmp -s "$work/original.002" "$work/Razud Adeda.002"; then
  pass "runs without OK leave the settings file byte for byte"
else
  fail "the settings file changed"
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
