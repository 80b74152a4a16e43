#!/usr/bin/env bash
# velmor-pack as an author uses it: exit codes 0 (done), 1 (refused, no output file), 2 (usage);
# build, list and extract round trip; check reports what would be skipped; the Windows build reads
# and checks a package the Linux build wrote.
# Environment: VELMOR_NATIVE_BIN (velmor-pack), and for the last check WINE and VELMOR_BIN.
set -uo pipefail
: "${VELMOR_NATIVE_BIN:?}"
pack="$VELMOR_NATIVE_BIN/velmor-pack"
work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-e2e-pack.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
pass() { echo "ok: $*"; }
# expect CODE COMMAND...: runs the command and checks its exit code.
expect() {
  local want=$1; shift
  "$@" > "$work/out.txt" 2> "$work/err.txt"
  local got=$?
  [ "$got" -eq "$want" ] || fail "$* gave $got, expected $want: $(cat "$work/err.txt")"
}

cd "$work"
mkdir media
head -c 300000 /dev/urandom | tr '#' 'x' > runtime.scr
head -c 70000 /dev/urandom > "media/sea=side.jpg"
printf 'picture two' > media/two.png
printf 'banner' > media/banner.jpg
printf '[Set]\r\nImageInterval=5\r\n[Pictures]\r\nsea**side.jpg=1\r\ntwo.png=1\r\nhttp://example.invalid/x.jpg=1\r\n(Resource) banner.jpg=1\r\n' > saver.ini
printf 'readme' > readme.txt

expect 2 "$pack"
expect 2 "$pack" build --runtime runtime.scr
expect 2 "$pack" frobnicate
expect 2 "$pack" build --runtime runtime.scr --settings saver.ini --out x.scr --bogus
pass "usage errors exit with 2"

# Help is asked for, not a mistake: the usage on standard output, exit 0, and no complaint.
for args in "--help" "-h" "build --help" "check --settings saver.ini -h"; do
  # shellcheck disable=SC2086
  expect 0 "$pack" $args
  grep -q "^usage:" out.txt || fail "velmor-pack $args printed no usage"
  [ ! -s err.txt ] || fail "velmor-pack $args complained: $(cat err.txt)"
done
pass "--help and -h print the usage and exit 0"

expect 1 "$pack" build --runtime runtime.scr --settings saver.ini --media nowhere --out missing.scr
grep -q "^entry: \[Pictures\] two.png: resolves to nothing" out.txt || fail "no line for a missing media file: $(cat out.txt)"
# The media here are bytes, not pictures: the check refuses them, one line each.
expect 1 "$pack" build --runtime runtime.scr --settings saver.ini --media media --out skips.scr
grep -q "^picture: \[Pictures\] two.png: no decoder reads it" out.txt || fail "no line for a picture nothing decodes"
grep -q "not written" err.txt || fail "a refused build does not say so"
head -c 200000 /dev/urandom > big.bin
expect 1 "$pack" build --runtime runtime.scr --settings saver.ini --media media --out big.scr --extra big.bin
grep -q "150000" err.txt || fail "no message for a tail past the window"
[ ! -e missing.scr ] && [ ! -e big.scr ] && [ ! -e skips.scr ] && [ -z "$(ls ./*.part ./*.unchecked 2>/dev/null)" ] \
  || fail "a refused build left a file"
pass "refused builds exit with 1 and leave no file"

expect 0 "$pack" build --runtime runtime.scr --settings saver.ini --media media --out my.scr --extra readme.txt --allow-skips
expect 1 "$pack" check my.scr
grep -q "problems;" out.txt || fail "check gives no summary line: $(cat out.txt)"
expect 1 "$pack" check my.scr --json
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["findings"] and all(f["where"] for f in d["findings"])' out.txt \
  || fail "check --json is not the report: $(cat out.txt)"
cmp -n 300000 runtime.scr my.scr || fail "the package does not begin with the runtime"
expect 0 "$pack" list my.scr
grep -q '^settings: saver.ini$' out.txt || fail "list shows no settings name"
grep -q 'sea\*\*side.jpg .*zipped -> sea=side.jpg' out.txt || fail "list does not describe the stored item: $(cat out.txt)"
grep -q 'readme.txt' out.txt || fail "list does not show the tail entries"
expect 0 "$pack" extract my.scr unpacked
for f in "sea=side.jpg" two.png banner.jpg; do cmp "media/$f" "unpacked/$f" || fail "extract changed $f"; done
cmp readme.txt unpacked/readme.txt || fail "extract changed readme.txt"
pass "build, list and extract round trip"

expect 0 "$pack" build --runtime runtime.scr --settings saver.ini --media media --out stored.scr --store --allow-skips
expect 0 "$pack" list stored.scr
grep -q 'sea\*\*side.jpg .* 70000 bytes raw' out.txt || fail "--store did not keep the item raw: $(cat out.txt)"
expect 1 "$pack" build --runtime my.scr --settings saver.ini --media media --out again.scr --allow-skips
grep -q "already carries a package" err.txt || fail "a packaged runtime was not refused"
pass "--store keeps items raw; a packaged runtime is refused"

if [ -n "${WINE:-}" ] && [ -x "${VELMOR_BIN:-}/velmor-pack.exe" ]; then
  "$WINE" "$VELMOR_BIN/velmor-pack.exe" list my.scr 2>/dev/null | tr -d '\r' > win.txt
  "$pack" list my.scr > native.txt
  cmp native.txt win.txt || fail "the Windows velmor-pack lists the package differently"
  pass "the Windows velmor-pack lists the package as the Linux one does"
  # The decoders differ (the system's imaging codecs on Windows), so only the findings' kinds and
  # places must agree.
  "$WINE" "$VELMOR_BIN/velmor-pack.exe" check my.scr 2>/dev/null | tr -d '\r' > win.txt
  [ "${PIPESTATUS[0]}" -eq 1 ] || fail "the Windows check does not exit with 1 for a package that skips something"
  "$pack" check my.scr > native.txt
  cmp <(grep -v '^velmor-pack check:' native.txt | cut -d: -f1-2) <(grep -v '^velmor-pack check:' win.txt | cut -d: -f1-2) \
    || fail "the Windows check finds other problems: $(cat win.txt)"
  pass "the Windows velmor-pack check finds what the Linux one finds"
fi
exit 0
