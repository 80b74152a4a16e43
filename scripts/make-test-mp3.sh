#!/usr/bin/env bash
# Makes the music test data in tests/data/music: two short MP3 files synthesised with sox and
# encoded with lame, and beside each the raw 16-bit little-endian samples that Debian's mpg123
# decodes from it with its x86-64 SSE synthesis (the reference the decoder library must match
# sample for sample; mpg123's AVX synthesis rounds some stereo samples the other way, so the
# synthesis is named rather than left to the processor).
#   tone-mono.mp3    1.5 s, 22050 Hz, mono, a rising sweep
#   tone-stereo.mp3  0.6 s, 44100 Hz, stereo, a different tone per channel
# Run again only to change the data; the tests read the committed files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/tests/data/music"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sox -n -r 22050 -c 1 -b 16 "$tmp/mono.wav" synth 1.5 sine 200-1800 vol 0.6
sox -n -r 44100 -c 2 -b 16 "$tmp/stereo.wav" synth 0.6 sine 440 sine 660 vol 0.5
lame --quiet --noreplaygain -b 48 -m m "$tmp/mono.wav" "$out/tone-mono.mp3"
lame --quiet --noreplaygain -b 128 -m s "$tmp/stereo.wav" "$out/tone-stereo.mp3"
for f in tone-mono tone-stereo; do
  mpg123 --cpu x86-64 -q -e s16 -s "$out/$f.mp3" > "$out/$f.pcm"
done
ls -l "$out"
