#!/usr/bin/env bash
# The working folder's disk under Wine: a small tmpfs mounted on the prefix's Sarnix folder.
#  1. The disk fills up while the tail archive is unpacked at start and again while the show copies
#     its pictures out of the program file on demand (zipped and raw stored items): the show goes on
#     with the pictures that arrived, and every file in the working folder is complete (equal to the
#     package's own) apart from the tail archive's copy; no half item under a temporary name stays.
#  2. The disk is too small even for the tail archive's copy: nothing is left there, the show runs
#     on its background and ends on a key.
#  3. The working folder cannot be written at all (read-only mount): a packaged show runs on its
#     background and ends; a content-less runtime shows the pictures beside it as usual.
# Mounting needs root; without the right to mount the script says so and skips.
# Environment: WINE, WINEPREFIX, VELMOR_BIN (velmor.scr), VELMOR_NATIVE_BIN (velmor-pack), DISPLAY.
set -u
bin=${VELMOR_BIN:?}
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/show_watch.bash"

new_work disk
sarnix=$(work_folder)
mounted=""
unmount() {
  [ -n "$mounted" ] || return 0
  umount "$sarnix" 2>/dev/null || umount -l "$sarnix" 2>/dev/null
  mounted=""
}
after_stop() { unmount; }

clear_work_folder "$sarnix"
if ! mount -t tmpfs -o size=64k tmpfs "$sarnix" 2>/dev/null; then
  echo "skip: no right to mount a tmpfs on the working folder (not root?): the full-disk and read-only cases were not run"
  exit 0
fi
mounted=yes
unmount

# mount_work SIZE [ro]: a fresh tmpfs of SIZE on the working folder.
mount_work() {
  unmount
  mount -t tmpfs -o "size=$1" tmpfs "$sarnix" || { fail "cannot mount a tmpfs of $1"; return 1; }
  mounted=yes
  [ "${2:-}" = ro ] && mount -o remount,ro "$sarnix"
  return 0
}

# The package: four pictures of noise (about 12 KB each, zipped or not), a settings file and a 68 KB
# extra file in the tail that the disk will not hold.
mkdir -p "$work/media"
for n in 1 2 3 4; do convert -size 64x64 xc: +noise Random "bmp3:$work/media/p$n.bmp"; done
head -c 69632 /dev/urandom > "$work/extra.bin"
printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nImageSequence=0\r\nMouseMove=0\r\nKeyboardPress=1\r\n[Pictures]\r\np1.bmp=1\r\np2.bmp=1\r\np3.bmp=1\r\np4.bmp=1\r\n' \
  > "$work/disk.ini"
pack() {  # pack OUT [--store]
  "$VELMOR_NATIVE_BIN/velmor-pack" build --runtime "$bin/velmor.scr" --settings "$work/disk.ini" \
    --media "$work/media" --out "$1" --extra "$work/extra.bin" "${@:2}" > /dev/null
}
pack "$work/zipped.scr" && pack "$work/stored.scr" --store || { fail "velmor-pack build"; exit 1; }
# What each package holds, as the builder's own unpacking gives it: the working folder's files must
# equal these.
for form in zipped stored; do
  mkdir -p "$work/$form"
  "$VELMOR_NATIVE_BIN/velmor-pack" extract "$work/$form.scr" "$work/$form" > /dev/null || fail "velmor-pack extract $form"
done

# ---- 1. Full while unpacking the tail and while extracting on demand.
for form in zipped stored; do
  mount_work 128k || continue
  log="$work/$form.log"
  start_watched "$log" "$work/$form.scr" /s
  show=$last
  # The first picture, then long enough for the show to have reached every entry twice.
  if wait_transitions "$log" 1 40; then
    start=$(transitions "$log")
    wait_transitions "$log" $((start + 8)) 40
    now=$(transitions "$log")
    pictures=$(ls "$sarnix"/p?.bmp 2>/dev/null | wc -l)
    if [ "$now" -ge $((start + 8)) ] && kill -0 "$show" 2>/dev/null; then
      pass "$form: the show goes on on a full disk ($((now - start)) transitions with $pictures of 4 pictures)"
    else
      fail "$form: the show stopped on a full disk ($start then $now transitions)"
    fi
    if [ "$pictures" -ge 1 ] && [ "$pictures" -lt 4 ]; then pass "$form: the disk filled up during extraction on demand"
    else fail "$form: $pictures of 4 pictures arrived: the disk did not fill up during the show"; fi
    [ -f "$sarnix/disk.ini" ] || fail "$form: the settings file did not arrive"
    [ -f "$sarnix/extra.bin" ] && fail "$form: the extra file fitted: the disk did not fill up at start"
    bad=$(incomplete_files "$sarnix" "$work/$form")
    if [ -z "$bad" ]; then pass "$form: every file in the working folder is complete"
    else fail "$form: incomplete files in the working folder: $bad"; fi
    left=$(temporary_files "$sarnix" disk.ini)
    if [ -z "$left" ]; then pass "$form: no half item under a temporary name"
    else fail "$form: temporary files left: $left"; fi
    # The tail archive's copy is the package's last bytes, whole.
    tail -c "$(stat -c %s "$sarnix/disk.ini~")" "$work/$form.scr" | cmp -s - "$sarnix/disk.ini~" \
      || fail "$form: the tail archive's copy is not the package's tail"
    shown=$(shown_after "$log" "$start" | tr '\n' ' ')
    for name in $shown; do [ -f "$sarnix/$name" ] || fail "$form: $name was shown but is not in the working folder"; done
  else
    fail "$form: no transition on a full disk"
  fi
  if end_show "$show"; then pass "$form: a key ends the show"; else fail "$form: the show did not end on a key"; fi
  files=$(find "$sarnix" -type f | wc -l)
  [ "$files" -eq 0 ] || fail "$form: $files files left in the working folder after the end"
done

# A packaged show that gets nothing out of its package: it runs on its background, holds on, and ends
# on a key. Leaves the working folder's files in $files.
background_show() {  # background_show WHAT
  local show
  start_watched "$work/background.log" "$work/zipped.scr" /s
  show=$last
  if probe find TFullscreenForm 30000; then
    sleep 3
    if kill -0 "$show" 2>/dev/null; then pass "$1: the packaged show runs on its background"
    else fail "$1: the packaged show ended by itself"; fi
  else
    fail "$1: no full-screen window"
  fi
  files=$(find "$sarnix" -type f | sed "s|$sarnix/||" | tr '\n' ' ')
  end_show "$show" || fail "$1: the packaged show did not end on a key"
}

# ---- 2. Too small for the tail archive's copy: nothing arrives, nothing is left.
if mount_work 64k; then
  background_show "a disk too small for the tail"
  if [ -z "$files" ]; then pass "a disk too small for the tail: nothing is left in the working folder"
  else fail "a disk too small for the tail: files left: $files"; fi
fi

# ---- 3. A working folder that cannot be written at all.
if mount_work 64k ro; then
  background_show "read-only working folder"
  # The content-less runtime needs no working folder for its pictures.
  cp "$bin/velmor.scr" "$work/plain.scr"
  {
    printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nMouseMove=0\r\nKeyboardPress=1\r\n[Pictures]\r\n'
    for n in 1 2 3; do printf '%s=1\r\n' "$(winpath "$work/media/p$n.bmp")"; done
  } > "$work/plain.002"
  log="$work/plain.log"
  start_watched "$log" "$work/plain.scr" /s
  show=$last
  if wait_transitions "$log" 4 40; then pass "read-only working folder: the content-less show changes pictures ($(transitions "$log") transitions)"
  else fail "read-only working folder: the content-less show made $(transitions "$log") transitions"; fi
  end_show "$show" || fail "read-only working folder: the content-less show did not end on a key"
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
