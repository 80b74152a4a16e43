#!/usr/bin/env bash
# velmor-render end to end, natively and under Wine: a frame from generated pictures, the same frame
# from picture files (BMP in, PNG and BMP out), the contact sheet, a short timing run, and clear
# refusals of bad arguments. The Windows build must write the same frame and GIF clip bytes as the
# native one.
set -euo pipefail
work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

native="$VELMOR_NATIVE_BIN/velmor-render"
windows="$VELMOR_BIN/velmor-render.exe"
fail() { echo "render: $*" >&2; exit 1; }

"$native" frame --style 0 --progress 0 --size 160x120 --out "$work/old.bmp"     # style 0 shows the new picture
"$native" frame --style 1 --progress 0 --size 160x120 --out "$work/a.bmp"       # progress 0: the old picture
"$native" frame --style 1 --progress 100 --size 160x120 --out "$work/b.bmp"     # progress 100: the new picture
cmp -s "$work/old.bmp" "$work/b.bmp" || fail "style 0 does not show the new picture"
cmp -s "$work/a.bmp" "$work/b.bmp" && fail "the old and new test pictures are the same"

# From files: the generated pictures round-trip through BMP, so the frames match.
"$native" frame --style 51 --progress 50 --old "$work/a.bmp" --new "$work/b.bmp" --out "$work/files.png"
"$native" frame --style 51 --progress 50 --size 160x120 --out "$work/generated.png"
cmp -s "$work/files.png" "$work/generated.png" || fail "a frame from files differs from the generated one"

"$native" sheet --out "$work/sheet.png" --size 64x48
[ -s "$work/sheet.png" ] || fail "no contact sheet"

"$native" bench --size 160x120 --style 5 > "$work/bench.txt"
head -1 "$work/bench.txt" | grep -Eq $'^copy\t[0-9.]+$' || fail "bench: no copy line"
sed -n 2p "$work/bench.txt" | grep -Eq $'^5\tReveal from left\t[0-9.]+\t[0-9.]+$' || fail "bench: bad style line"

for bad in "frame --style 151 --progress 5 --out $work/x.png" \
           "frame --style 1 --progress 101 --out $work/x.png" \
           "frame --style 1 --progress 5 --out $work/x.gif" \
           "frame --style 1 --progress 5 --old $work/a.bmp --new $work/sheet.png --out $work/x.png" \
           "frame --style 1 --progress 5 --old $work/missing.bmp --new $work/b.bmp --out $work/x.png" \
           "sheet" "explode"; do
  if "$native" $bad 2>"$work/err.txt"; then fail "accepted: $bad"; fi
  [ -s "$work/err.txt" ] || fail "no message for: $bad"
done

# Asking for help is no mistake: the usage on stdout, nothing on stderr, exit status 0. After a
# command, --help or -h stands where an option would; as an option's value it is that value.
for ask in "--help" "-h" "clip --help" "frame --style 3 -h" "picture --help" "picture --in x.png -h"; do
  "$native" $ask >"$work/out.txt" 2>"$work/err.txt" || fail "asking for help fails: $ask"
  grep -q "usage" "$work/out.txt" || fail "no usage on stdout for: $ask"
  [ -s "$work/err.txt" ] && fail "a complaint on stderr for: $ask: $(cat "$work/err.txt")"
done
grep -q "velmor-render picture --in FILE" "$work/out.txt" || fail "picture -h does not show the picture command's usage"
# "-h" as the output's name is a file name without an extension, which a frame is refused for.
if "$native" frame --style 3 --progress 5 --size 16x16 --out -h >/dev/null 2>&1; then fail "--out -h asked for help"; fi
if "$native" 2>"$work/err.txt" >/dev/null; then fail "no command at all is accepted"; fi

if [ -n "${WINE:-}" ] && [ -x "$windows" ]; then
  "$WINE" "$windows" frame --style 9 --progress 37 --size 160x120 --out "$work/win.bmp"
  "$native" frame --style 9 --progress 37 --size 160x120 --out "$work/nat.bmp"
  cmp -s "$work/win.bmp" "$work/nat.bmp" || fail "the Windows build composes a different frame"
  "$WINE" "$windows" clip --style 9 --speed 2 --size 64x48 --out "$work/win.gif"
  "$native" clip --style 9 --speed 2 --size 64x48 --out "$work/nat.gif"
  cmp -s "$work/win.gif" "$work/nat.gif" || fail "the Windows build writes a different GIF clip"
fi
echo "render: ok"
