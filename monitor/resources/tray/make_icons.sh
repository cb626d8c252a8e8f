#!/bin/sh
# Draws the tray agent's icons (ImageMagick): a small printer glyph on a
# transparent ground, green for icon 700, amber for 701, red for 702, and the
# program's own icon (16 and 32 pixels, blue) beside the agent's sources.
# Run from this folder; the results are committed.
set -e
im=convert-im6.q16
glyph() {  # size colour out
  s=$1; k=$(( s / 16 ))
  $im -size ${s}x${s} xc:none -fill "$2" -draw "rectangle $((2*k)),$((5*k)) $((14*k-1)),$((12*k-1))" \
      -fill white -draw "rectangle $((4*k)),$((7*k)) $((12*k-1)),$((10*k-1))" \
      -fill "$2" -draw "rectangle $((4*k)),$((2*k)) $((12*k-1)),$((5*k-1))" \
      -draw "rectangle $((4*k)),$((12*k)) $((12*k-1)),$((15*k-1))" "$3"
}
glyph 16 '#2e7d32' tray_icon_700.ico
glyph 16 '#f9a825' tray_icon_701.ico
glyph 16 '#c62828' tray_icon_702.ico
glyph 16 '#1565c0' /tmp/quillon16.png
glyph 32 '#1565c0' /tmp/quillon32.png
$im /tmp/quillon16.png /tmp/quillon32.png ../../tray/quillon.ico
# The extra items' bitmaps (16 x 16, 24-bit): a coloured tile with a white
# mark, one colour per kind of item.
tile() {  # colour out
  $im -size 16x16 xc:"$1" -fill white -draw "rectangle 4,4 11,11" -fill "$1" -draw "rectangle 6,6 9,9" \
      -type TrueColor BMP3:"$2"
}
tile '#00838f' tray_item_920.bmp
tile '#00838f' tray_item_921.bmp
tile '#6a1b9a' tray_item_925.bmp
tile '#ef6c00' tray_item_926.bmp
