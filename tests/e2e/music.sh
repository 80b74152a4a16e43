#!/usr/bin/env bash
# Music with a sound device: Wine gets a null ALSA device (it plays in real time and discards the
# sound), so the wave mapper opens and the MP3 and MCI tracks really play. The Windows music tests
# then must see every track start, end and hand over to the next one (VELMOR_EXPECT_SOUND=1).
# Without such a device the same tests run from ctest and check that every entry stays silent.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
cleanup() {
  "${WINESERVER:-/usr/lib/wine/wineserver64}" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

cat > "$work/null-device.conf" <<'CONF'
pcm.!default { type null }
ctl.!default { type hw card 0 }
CONF

ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$work/null-device.conf" \
VELMOR_EXPECT_SOUND=1 VELMOR_TEST_DATA="$root/tests/data" VELMOR_BIN="$VELMOR_BIN" \
  timeout 300 "$WINE" "$VELMOR_BIN/wintest_music.exe" --gtest_brief=1 2>&1 | grep -v '^ALSA lib'
exit "${PIPESTATUS[0]}"
