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
rm -f ./*.jpg ./*.gif ./*.png ./*.bmp ./*.ico ./*.tif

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

# A TIFF of the plasma, for the Windows imaging codecs.
convert plasma.png -compress none plasma.tif

# An icon with a transparent corner, for the Windows decoders.
convert -size 16x16 xc:none -fill red -draw 'rectangle 4,4 11,11' icon.ico

ls -l "$out"
