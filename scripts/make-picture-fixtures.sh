#!/usr/bin/env bash
# Makes the small picture files that the picture-loading tests decode, with ImageMagick, and the
# reference decodings they are compared with: djpeg's for every JPEG, ImageMagick's flattened BMP
# for the PNG and GIF files. Rewrites tests/data/pictures/; the results are committed, so the tests
# never need these tools.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/tests/data/pictures"
mkdir -p "$out"
cd "$out"
rm -f ./*.jpg ./*.gif ./*.png ./*.bmp ./*.ico ./*.tif ./*.webp ./*.avif

# A colourful 37 x 23 picture: odd sizes leave partial JPEG blocks at the right and bottom edges.
convert -seed 7 -size 37x23 plasma:fractal -depth 8 PNG24:plasma.png

# JPEG: baseline 4:2:0, progressive, 4:4:4 and grey; djpeg's default decoding (accurate integer DCT,
# fancy upsampling) is what the show's fixed settings must reproduce bit for bit.
convert plasma.png -sampling-factor 2x2 -quality 85 baseline.jpg
convert plasma.png -sampling-factor 2x2 -quality 85 -interlace JPEG progressive.jpg
convert plasma.png -sampling-factor 1x1 -quality 92 full-chroma.jpg
convert plasma.png -colorspace Gray -quality 85 grey.jpg
# A sequential JPEG that carries each component in a scan of its own (cjpeg with a scan script).
convert plasma.png ppm:- | cjpeg -quality 85 -scans <(printf '0;\n1;\n2;\n') > separate-scans.jpg
for f in baseline progressive full-chroma grey separate-scans; do
  djpeg -bmp "$f.jpg" > "$f.djpeg.bmp"
done

# GIF: red and blue halves with a transparent block at the bottom right; the same interlaced; a
# 6 x 4 frame placed at (1, 1) on an 8 x 6 logical screen; a two-frame animation (red, then lime).
convert -size 6x4 xc:none -fill red -draw 'rectangle 0,0 2,3' -fill blue -draw 'rectangle 3,0 5,1' \
  PNG32:halves.png
convert halves.png transparent.gif
convert halves.png -interlace GIF interlaced.gif
convert halves.png -repage 8x6+1+1 offset.gif
convert -size 4x4 xc:red xc:lime -loop 0 animated.gif
rm halves.png

# PNG: straight alpha of several strengths, a palette with a transparent entry, 16 bits per channel,
# 16-bit grey with alpha, Adam7 interlace.
convert -size 1x1 xc:'rgba(255,0,0,0)' xc:'rgba(255,0,0,0.5)' xc:'rgba(0,0,255,1)' \
  xc:'rgba(0,255,0,0.25)' xc:'rgba(255,255,255,0.75)' +append +repage PNG32:alpha.png
convert -size 3x2 xc:none -fill '#00c000' -draw 'rectangle 0,0 1,1' PNG8:palette.png
convert plasma.png -depth 16 PNG48:deep.png
convert plasma.png -colorspace Gray -alpha set -channel A -evaluate set 60% +channel -depth 16 PNG:grey-alpha.png
convert plasma.png -interlace PNG PNG24:interlaced.png

# References: each flattened onto the colour #204060 (R 0x20, G 0x40, B 0x60) as a 24-bit BMP. The
# stored grey values are taken as they are, as viewers show them (ImageMagick would otherwise treat
# a grey PNG as linear light and re-encode it).
for f in transparent.gif interlaced.gif offset.gif alpha.png palette.png deep.png grey-alpha.png \
         interlaced.png plasma.png; do
  convert "$f[0]" -set colorspace sRGB -background '#204060' -flatten -type TrueColor BMP3:"${f%.*}.${f##*.}.ref.bmp"
done

# CMYK as print workflows save it (ImageMagick writes Adobe's inverted inks), and ImageMagick's RGB
# of it.
convert plasma.png -colorspace CMYK -quality 92 cmyk.jpg
convert cmyk.jpg -colorspace sRGB -type TrueColor BMP3:cmyk.jpg.ref.bmp

# WebP (cwebp, gif2webp from the webp package): lossy with dwebp's decoding as reference, lossless
# with alpha, and the two-frame animation. AVIF (avifenc, avifdec from libavif-bin): lossy with
# avifdec's decoding as reference, lossless with alpha, and a two-frame sequence.
cwebp -quiet -q 85 plasma.png -o plasma.webp
dwebp -quiet plasma.webp -bmp -o plasma.webp.ref.bmp
cwebp -quiet -lossless -exact alpha.png -o alpha.webp
gif2webp -quiet animated.gif -o animated.webp
avifenc -j 1 -s 6 --min 20 --max 30 plasma.png plasma.avif >/dev/null
avifdec -j 1 plasma.avif avif-decoded.png >/dev/null
convert avif-decoded.png -type TrueColor BMP3:plasma.avif.ref.bmp
rm avif-decoded.png
avifenc -j 1 -l alpha.png alpha.avif >/dev/null
convert -size 4x4 xc:red PNG24:frame1.png
convert -size 4x4 xc:lime PNG24:frame2.png
avifenc -j 1 -l frame1.png frame2.png animated.avif >/dev/null
rm frame1.png frame2.png
# A taller 4:2:0 AVIF, whose colours are converted in several bands of rows.
convert plasma.png -resize '61x97!' PNG24:tall.png
avifenc -j 1 -s 6 -y 420 --min 20 --max 30 tall.png tall.avif >/dev/null
rm tall.png

# AVIF that stands upright only when its container's turn is applied (lossless, so the upright
# picture is plasma.png to the pixel): turn[-r<irot>][-m<imir>].avif holds plasma turned back by
# ImageMagick, with the rotation (quarters counter-clockwise) and mirror (0 exchanges top and bottom,
# 1 left and right) that undo it. exif6.avif holds plasma turned a quarter counter-clockwise with
# Exif orientation 6 (avifenc adds the equal rotation of its own); exif6-only.avif is the same with
# the rotation property renamed and made non-essential, so only the Exif turns it.
printf 'II*\000\010\000\000\000\001\000\022\001\003\000\001\000\000\000\006\000\000\000\000\000\000\000' > o6.tiff
for turn in "1 -" "2 -" "3 -" "- 0" "- 1" "1 0" "3 0"; do
  set -- $turn
  undo=""
  case $2 in 0) undo="-flip" ;; 1) undo="-flop" ;; esac
  case $1 in 1) undo="$undo -rotate 90" ;; 2) undo="$undo -rotate 180" ;; 3) undo="$undo -rotate 270" ;; esac
  args=""; name=turn
  if [ "$1" != - ]; then args="--irot $1"; name="$name-r$1"; fi
  if [ "$2" != - ]; then args="$args --imir $2"; name="$name-m$2"; fi
  convert plasma.png $undo PNG24:stored.png
  avifenc -j 1 -l $args stored.png "$name.avif" >/dev/null
done
convert plasma.png -rotate 270 PNG24:stored.png
avifenc -j 1 -l --exif o6.tiff stored.png exif6.avif >/dev/null
python3 - <<'PY'
import struct
d = bytearray(open('exif6.avif', 'rb').read())
at = d.index(b'ipco'); end = at - 4 + struct.unpack('>I', d[at - 4:at])[0]
p, index, irot = at + 4, 0, 0
while p < end:
    index += 1
    if d[p + 4:p + 8] == b'irot': irot = index; d[p + 4:p + 8] = b'xrot'
    p += struct.unpack('>I', d[p:p + 4])[0]
at = d.index(b'ipma'); version, flags = d[at + 4], d[at + 7]
q = at + 12
for _ in range(struct.unpack('>I', d[at + 8:at + 12])[0]):
    q += 4 if version >= 1 else 2
    count = d[q]; q += 1
    for _ in range(count):
        if flags & 1:
            if (struct.unpack('>H', d[q:q + 2])[0] & 0x7FFF) == irot: d[q] &= 0x7F
            q += 2
        else:
            if (d[q] & 0x7F) == irot: d[q] &= 0x7F
            q += 1
open('exif6-only.avif', 'wb').write(d)
PY
rm o6.tiff stored.png

# Icons for our own reader: 16, 48 and 32 pixel images (32-bit, the 48 one the largest) of a
# plasma with a transparent and a half-transparent block, and a 256 pixel PNG image beside a 16
# pixel one.
convert plasma.png -resize '48x48!' -alpha set -channel A \
  -fx '(i<8 && j<8) ? 0 : (i<16 && j<8 ? 0.5 : 1)' +channel PNG32:icon48.png
convert icon48.png -define icon:auto-resize=16,48,32 multi.ico
convert icon48.png -background '#204060' -flatten -type TrueColor BMP3:multi.ico.ref.bmp
convert -size 256x256 xc:none -fill red -draw 'rectangle 32,32 223,223' -fill blue -draw 'circle 128,128 128,64' \
  PNG32:icon256.png
convert icon256.png -define icon:auto-resize=256,16 large.ico
rm icon48.png icon256.png

# A TIFF of the plasma, for the Windows imaging codecs.
convert plasma.png -compress none plasma.tif

# An icon with a transparent corner, for the Windows decoders.
convert -size 16x16 xc:none -fill red -draw 'rectangle 4,4 11,11' icon.ico

ls -l "$out"
