#!/bin/sh
# Regenerates the committed fixtures and their expected pixels. Needs cjpeg,
# djpeg (libjpeg-turbo-progs), ImageMagick and python3; the tests need none.
# Expected JPEG pixels are djpeg's own output; expected PNG and GIF pixels come
# from ImageMagick, a decoder independent of the library's.
set -e
cd "$(dirname "$0")"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
NOCHUNKS="-define png:exclude-chunks=date,time,gAMA,cHRM,bKGD,sRGB,iCCP,vpAg,tIME,zTXt,tEXt"

convert -size 67x45 -seed 7 plasma:fractal "$T/src.ppm"
cjpeg -quality 85 -sample 2x2 "$T/src.ppm" > yuv420.jpg
cjpeg -quality 85 -sample 2x1 "$T/src.ppm" > yuv422.jpg
cjpeg -quality 85 -sample 1x1 "$T/src.ppm" > yuv444.jpg
cjpeg -quality 85 -grayscale "$T/src.ppm" > grey.jpg
cjpeg -quality 85 -progressive "$T/src.ppm" > progressive.jpg
cjpeg -quality 85 -restart 1B "$T/src.ppm" > restart_markers.jpg
convert "$T/src.ppm" -colorspace CMYK -quality 90 cmyk_adobe.jpg
python3 make_exif.py yuv420.jpg exif_thumbnail.jpg
for f in yuv420 yuv422 yuv444 progressive restart_markers exif_thumbnail; do djpeg -pnm $f.jpg > $f.ppm; done
djpeg -pnm grey.jpg > grey.pgm
for s in 2 4 8; do djpeg -pnm -scale 1/$s yuv420.jpg > yuv420_1_$s.ppm; done
# Cut inside the frame header, and inside the entropy-coded data.
head -c 180 yuv420.jpg > truncated_in_header.jpg
head -c 900 yuv420.jpg > truncated_mid_scan.jpg
printf 'This is a text file, not a picture.\n' > text_named.jpg
python3 make_exif.py --huge yuv420.jpg huge_declared_size.jpg

convert -size 37x23 -seed 3 plasma:fractal "$T/small.ppm"
convert "$T/small.ppm" -interlace PNG $NOCHUNKS PNG24:interlaced.png
convert "$T/small.ppm" -alpha set -channel A -evaluate set 40% +channel -depth 16 $NOCHUNKS PNG64:rgba16.png
convert "$T/small.ppm" +dither -colors 8 "$T/q.ppm"
c=$(convert "$T/q.ppm" -format '%[pixel:p{0,0}]' info:)
convert "$T/q.ppm" -transparent "$c" $NOCHUNKS PNG8:palette_trns.png
convert "$T/small.ppm" -colorspace gray -depth 8 -define png:color-type=0 $NOCHUNKS grey8.png
convert "$T/small.ppm" -colorspace gray -depth 2 -define png:color-type=0 -define png:bit-depth=2 $NOCHUNKS grey2.png
g=$(convert grey8.png -format '%[pixel:p{0,0}]' info:)
convert grey8.png -transparent "$g" -define png:color-type=0 $NOCHUNKS grey_trns.png
convert grey8.png -alpha set -channel A -evaluate set 70% +channel -define png:color-type=4 $NOCHUNKS grey_alpha.png
for f in interlaced palette_trns grey8 grey2 grey_trns grey_alpha; do convert $f.png -alpha off -depth 8 ppm:$f.ppm; done
convert rgba16.png -alpha off -depth 16 ppm:rgba16.ppm
head -c 200 interlaced.png > truncated_idat.png

convert "$T/small.ppm" +dither -colors 64 plain.gif
convert "$T/small.ppm" +dither -colors 64 -interlace GIF interlaced.gif
convert plain.gif -set comment abc comment.gif
for f in plain interlaced; do convert $f.gif ppm:$f.gif.ppm; done
python3 make_exif.py --gif-defects plain.gif
