#!/usr/bin/env bash
# Files that change under a running show, under Wine; the show is watched through its debug output
# (one line per transition, naming the picture).
#  1. The program file, from which the show copies its pictures on demand, is cut short, rewritten
#     in place by the bare runtime, or replaced by another file renamed over it: the pictures
#     already copied out go on showing, an item whose bytes are no longer there is skipped, and
#     every file in the working folder is complete. A file renamed over it leaves the open one as
#     it was: every picture still arrives.
#  2. A content-less show's pictures are deleted, overwritten with other bytes, cut short or
#     replaced by another picture after the list was read, and a folder entry's folder disappears:
#     the show goes on with what can still be shown and never shows what is gone.
# Environment: WINE, WINEPREFIX, VELMOR_BIN (velmor.scr), VELMOR_NATIVE_BIN (velmor-pack), DISPLAY.
set -u
bin=${VELMOR_BIN:?}
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/show_watch.bash"

new_work files
sarnix=$(work_folder)
pack=$VELMOR_NATIVE_BIN/velmor-pack

# ---- 1. The program file changes while the show runs.
mkdir -p "$work/media" "$work/other"
for n in 1 2 3 4; do convert -size 64x64 xc: +noise Random "bmp3:$work/media/p$n.bmp"; done
convert -size 64x64 xc:red "bmp3:$work/other/p1.bmp"
settings='[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nImageSequence=0\r\nMouseMove=0\r\nKeyboardPress=1\r\n[Pictures]\r\np1.bmp=1\r\np2.bmp=1\r\np3.bmp=1\r\np4.bmp=1\r\n'
printf "$settings" > "$work/files.ini"
"$pack" build --runtime "$bin/velmor.scr" --settings "$work/files.ini" --media "$work/media" --out "$work/files.scr" > /dev/null \
  && "$pack" build --runtime "$bin/velmor.scr" --settings "$work/files.ini" --media "$work/other" --out "$work/other.scr" \
    --allow-skips > /dev/null || { fail "velmor-pack build"; exit 1; }
mkdir -p "$work/reference"
"$pack" extract "$work/files.scr" "$work/reference" > /dev/null || fail "velmor-pack extract"
# Where the third picture's block begins: cutting the file there takes the last two away.
third=$("$pack" list "$work/files.scr" | awk '$1 == "p3.bmp" {print $2}')

for change in cut rewritten renamed; do
  clear_work_folder "$sarnix"
  cp "$work/files.scr" "$work/$change.scr"
  log="$work/$change.log"
  start_watched "$log" "$work/$change.scr" /s
  show=$last
  if ! wait_transitions "$log" 1 40; then
    fail "$change: the show made no transition"
    end_show "$show"
    continue
  fi
  case $change in
    cut) truncate -s "$third" "$work/$change.scr" ;;
    # The same inode, new bytes and a new size, as a copy over it leaves it. Written over in place and
    # then cut to size rather than emptied first: Wine maps the running program's headers straight
    # from this file, so a moment at zero length is a state of the running image that Windows, where
    # a running program's file cannot be written at all, never has.
    rewritten) dd if="$bin/velmor.scr" of="$work/$change.scr" conv=notrunc status=none \
                 && truncate -s "$(stat -c %s "$bin/velmor.scr")" "$work/$change.scr" ;;
    renamed) cp "$work/other.scr" "$work/new.scr" && mv -f "$work/new.scr" "$work/$change.scr" ;;
  esac
  at=$(transitions "$log")
  wait_transitions "$log" $((at + 8)) 40
  now=$(transitions "$log")
  if [ "$now" -ge $((at + 8)) ] && kill -0 "$show" 2>/dev/null; then pass "$change: the show goes on ($((now - at)) transitions after the change)"
  else
    fail "$change: the show stopped after the change ($at then $now transitions, $(kill -0 "$show" 2>/dev/null && echo running || echo gone))"
    log_trouble "$log"
  fi
  pictures=$(ls "$sarnix"/p?.bmp 2>/dev/null | wc -l)
  if [ "$change" = renamed ]; then
    # The open program file is the one renamed away: its pictures all still arrive.
    if [ "$pictures" -eq 4 ]; then pass "$change: every picture still arrives from the open program file"
    else fail "$change: $pictures of 4 pictures arrived"; fi
  else
    if [ "$pictures" -lt 4 ]; then pass "$change: the pictures that are no longer there are skipped ($pictures of 4 arrived)"
    else fail "$change: all 4 pictures arrived from a changed program file"; fi
  fi
  bad=$(incomplete_files "$sarnix" "$work/reference")
  if [ -z "$bad" ]; then pass "$change: every file in the working folder is complete"
  else fail "$change: files in the working folder that are not the package's: $bad"; fi
  left=$(temporary_files "$sarnix" files.ini)
  [ -z "$left" ] || fail "$change: temporary files left: $left"
  # Only pictures that are there are shown (the first lines may still be of the moment of change).
  for name in $(shown_after "$log" $((at + 1))); do
    [ -f "$sarnix/$name" ] || fail "$change: $name was shown but is not in the working folder"
  done
  if end_show "$show"; then pass "$change: a key ends the show"; else fail "$change: the show did not end on a key"; fi
done

# ---- 2. Pictures and a folder of a content-less show change after the list was read.
pics=$work/pics
mkdir -p "$pics/folder"
convert -size 120x90 xc:'#00ff00' "$pics/a.png"
convert -size 120x90 gradient:red-blue "$pics/b.jpg"
convert -size 120x90 xc:'#0000ff' "bmp3:$pics/c.bmp"
convert -size 120x90 xc:'#ff00ff' "$pics/d.gif"
convert -size 120x90 xc:'#ffff00' "$pics/e.png"
convert -size 40x40 xc:'#ffffff' "$pics/folder/f.png"
cp "$bin/velmor.scr" "$work/plain.scr"
{
  printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nImageSequence=0\r\nMouseMove=0\r\nKeyboardPress=1\r\n[Pictures]\r\n'
  for name in a.png b.jpg c.bmp d.gif e.png; do printf '%s=1\r\n' "$(winpath "$pics/$name")"; done
  printf '%s\\=1\r\n' "$(winpath "$pics/folder")"
} > "$work/plain.002"
log="$work/plain.log"
start_watched "$log" "$work/plain.scr" /s
show=$last
if wait_transitions "$log" 1 40; then
  rm -f "$pics/b.jpg"
  head -c 5000 /dev/urandom > "$pics/c.bmp"
  truncate -s $(($(stat -c %s "$pics/d.gif") / 2)) "$pics/d.gif"
  convert -size 300x200 xc:'#00ffff' "$pics/e.png"
  rm -rf "$pics/folder"
  at=$(transitions "$log")
  wait_transitions "$log" $((at + 8)) 40
  now=$(transitions "$log")
  if [ "$now" -ge $((at + 8)) ] && kill -0 "$show" 2>/dev/null; then pass "changed pictures: the show goes on ($((now - at)) transitions after the change)"
  else fail "changed pictures: the show stopped ($at then $now transitions)"; fi
  shown=" $(shown_after "$log" $((at + 1)) | tr '\n' ' ')"
  case $shown in *" a.png "*) pass "changed pictures: the unchanged one is still shown" ;; *) fail "changed pictures: a.png no longer shown:$shown" ;; esac
  case $shown in *" e.png "*) pass "changed pictures: the one replaced by another picture is shown" ;; *) fail "changed pictures: e.png no longer shown:$shown" ;; esac
  for gone in b.jpg c.bmp; do
    case $shown in *" $gone "*) fail "changed pictures: $gone was shown after it was gone" ;; esac
  done
else
  fail "changed pictures: the show made no transition"
fi
if end_show "$show"; then pass "changed pictures: a key ends the show"; else fail "changed pictures: the show did not end on a key"; fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
