#!/usr/bin/env bash
# Generates the demo screensaver's content into a folder: a dozen pictures of different sizes and
# formats (JPEG, PNG, GIF, BMP, WebP), their captions, a short music file (MP3 when lame is
# installed, WAV otherwise), a readme and the settings file velmor-demo.ini. Everything is drawn by
# ImageMagick and sox from fixed seeds, so two runs give the same pictures.
# usage: scripts/make-demo.sh OUTDIR
set -euo pipefail
out=${1:?usage: make-demo.sh OUTDIR}
mkdir -p "$out/media"
media="$out/media"

for tool in convert sox; do
  command -v "$tool" >/dev/null || { echo "make-demo: $tool is missing (make deps installs it)" >&2; exit 1; }
done

# name | size | ImageMagick source | caption
pictures=(
  "dawn.jpg|1024x768|gradient:#ff9a3c-#4a1a6b|Dawn over the bay"
  "plasma.jpg|800x600|plasma:#2a6fdb-#f2d15a|Plasma clouds"
  "seaside.jpg|1280x720|gradient:#0a3d62-#60a3bc|Sea side"
  "dunes.webp|640x480|plasma:#c68b3e-#f5deb3|Dunes"
  "radial.png|900x900|radial-gradient:#ffffff-#1b4f72|Radial light"
  "checker.png|512x384|pattern:checkerboard|Checkerboard"
  "leaves.png|1600x1200|plasma:#1e8449-#a9dfbf|Leaves"
  "bricks.gif|640x400|pattern:bricks|Bricks"
  "sunset.gif|480x320|gradient:#f39c12-#641e16|Sunset"
  "hexagons.bmp|800x500|pattern:hexagons|Hexagons"
  "night.bmp|1024x600|gradient:#000814-#003566|Night"
  "rings.jpg|720x720|radial-gradient:#f1c40f-#6c3483|Rings"
)

settings="$out/velmor-demo.ini"
{
  printf '[Set]\r\n'
  printf 'ScrName=Velmor Demo\r\n'
  printf 'Author=Velmor\r\n'
  printf 'ImageInterval=4\r\n'
  printf 'EffectSpeed2=3\r\n'
  printf 'ImageSize=0\r\n'
  printf 'ImageSequence=0\r\n'
  printf 'BackgroundColor=0\r\n'
  printf 'PlayMusic=1\r\n'
  printf 'LoopMusic=1\r\n'
  printf 'MouseMove=1\r\n'
  printf 'MousePress=1\r\n'
  printf 'KeyboardPress=1\r\n'
  printf '[Caption]\r\n'
  printf 'Position=3\r\n'
  printf 'FontName=Arial\r\n'
  printf 'FontSize=18\r\n'
  printf 'FontColor=16777215\r\n'
  printf 'FontBold=1\r\n'
  printf '[Pictures]\r\n'
} > "$settings"

captions=""
seed=1
for p in "${pictures[@]}"; do
  IFS='|' read -r name size source caption <<< "$p"
  target="$media/$name"
  # Classic BMP: a BITMAPINFOHEADER, as Windows programs of the screensaver's time write it.
  [[ $name == *.bmp ]] && target="BMP3:$target"
  case $source in
    pattern:*) convert -size "$size" "$source" -fill '#3a7bd5' -tint 60 -depth 8 "$target" ;;
    plasma:*) convert -seed "$seed" -size "$size" "$source" -blur 0x3 -depth 8 "$target" ;;
    *) convert -seed "$seed" -size "$size" "$source" -depth 8 "$target" ;;
  esac
  seed=$((seed + 1))
  # "=" cannot stand in a key: the list and the sections keyed by file name spell it "**".
  key=${name//=/**}
  printf '%s=1\r\n' "$key" >> "$settings"
  captions+="$key=$caption"$'\r\n'
done

# A short tune: three chords of sine tones with a fade, about twelve seconds.
sox -n -r 44100 -c 2 "$out/tune.wav" synth 4 sine 262 sine 330 sine 392 : synth 4 sine 294 sine 370 sine 440 \
  : synth 4 sine 262 sine 330 sine 392 fade 0.2 0 1 gain -6 2>/dev/null \
  || sox -n -r 44100 -c 2 "$out/tune.wav" synth 12 sine 330 fade 0.2 12 1 gain -6
if command -v lame >/dev/null; then
  lame --quiet -b 128 "$out/tune.wav" "$media/tune.mp3"
  music=tune.mp3
else
  cp "$out/tune.wav" "$media/tune.wav"
  music=tune.wav
fi
rm -f "$out/tune.wav"

{
  printf '[Music]\r\n%s=1\r\n' "$music"
  printf '[captions]\r\n%s' "$captions"
  printf '[intervals]\r\nplasma.jpg=6\r\n'
} >> "$settings"

cat > "$out/readme.txt" <<'EOF'
Velmor Demo

A dozen generated pictures (JPEG, PNG, GIF, BMP and WebP, from 480x320 to 1600x1200), each
brought in by one of the transition styles, with captions at the bottom of the screen and a short
tune.

Move the mouse, press a key or click to end the show.
EOF
sed -i 's/$/\r/' "$out/readme.txt"

echo "$settings"
