# The main job's image through ImageMagick, for an image that is not a
# binary PPM or PGM (sourced by main-job.sh, which gives `refuse` and
# `magick`).
#
# convert_image <path> <name as given> <work folder>
# writes <work>/image.ppm (or .pgm for a grey image), 8 bits a sample, of
# the image's first frame or page: turned as its EXIF orientation says,
# transparent pixels put on white (the paper, as every print path does),
# and sets program_image (its name in the work folder) and image_note (the
# turn and the frames left out, for the summary). An image ImageMagick
# cannot read is refused saying why: damaged (cut short, bad checksums)
# only when its decoder says so, in the decoder's words; too large for this
# machine's ImageMagick limits; a format the system's ImageMagick policy
# refuses; a format whose helper program is missing; empty.

# The largest side Debian's ImageMagick policy reads.
image_policy_side=16384

# What a decoder says when the data is not whole or not right.
image_damage_words='premature end|corrupt|crc|truncat|damaged|unexpected end|not enough|insufficient|read error'
image_damage_words+='|read exception|decompression error|too much image data|incomplete'

# ImageMagick's message lines without the program's name and the place in
# its source: "Premature end of JPEG file".
image_words() {
  sed -e "s/^$(basename -- "$magick"): //" -e "s/ \`[^\`]*' @ .*\$//" -e 's/ @ [a-z]*\/.*$//' \
      -e "s/ \`[^\`]*'\$//"
}

# Width and height as `file` reads them from the header ("" when it does
# not say), to tell an image too large for the policy from a damaged one.
image_header_size() {
  local text
  text=$(file -b -- "$1" 2>/dev/null) || return 0
  if [[ $text =~ width=([0-9]+) ]]; then
    local w=${BASH_REMATCH[1]}
    [[ $text =~ height=([0-9]+) ]] && echo "$w ${BASH_REMATCH[1]}"
  elif [[ $text =~ ^(.*[^0-9])?([0-9]+)\ ?x\ ?([0-9]+) ]]; then
    echo "${BASH_REMATCH[2]} ${BASH_REMATCH[3]}"
  fi
}

# Refuses an image ImageMagick read nothing from, saying why.
image_unreadable() {
  local source=$1 path=$2 name=$3 errors=$4 size words
  local cannot="$name: ImageMagick cannot read this image"
  [ -s "$path" ] || refuse "$name: the file is empty"
  size=$(image_header_size "$path")
  if grep -qi "exceeds limit" "$errors" ||
     { [ -n "$size" ] && { [ "${size% *}" -gt $image_policy_side ] || [ "${size#* }" -gt $image_policy_side ]; }; }; then
    refuse "$cannot: ${size:+it is ${size% *} x ${size#* } pixels, }over the" \
           "$image_policy_side pixels either way Debian's ImageMagick policy allows; give it as a binary PPM or" \
           "PGM, which the job reads itself"
  fi
  if grep -qi "cache resources exhausted" "$errors"; then
    refuse "$cannot: ${size:+it is ${size% *} x ${size#* } pixels, }too large for this machine's ImageMagick" \
           "limits (its pixel cache cannot be had); give it as a binary PPM or PGM, which the job reads directly"
  fi
  local format
  format=$(sed -n "s/.*not allowed by the security policy \`\([^']*\)'.*/\1/p" "$errors" | head -n 1)
  if [ -n "$format" ]; then
    refuse "$cannot: the system's ImageMagick policy does not allow reading $format files" \
           "(/etc/ImageMagick-6/policy.xml); convert it to PNG or a binary PPM another way"
  fi
  # A format ImageMagick hands to a helper program (SVG, say) writes a
  # temporary file of its own that is not there when the helper is missing.
  if grep -q "unable to open \(image\|file\) \`[^']*/magick-" "$errors"; then
    refuse "$cannot: ImageMagick reads ${path##*.} files through a helper program that is missing or" \
           "failed here; convert it to PNG or a binary PPM another way"
  fi
  # The decoder's own words are only in ImageMagick's exception log.
  words=$("$magick" -debug exception "$source" -format x info: 2>&1 | grep '^  ' | grep -v 'no images defined' |
          sed 's/^ *//' | image_words | awk '!seen[$0]++' | head -n 3 | paste -sd ';' | sed 's/;/; /g')
  [ -n "$words" ] || words=$(grep -v 'no images defined' "$errors" | head -n 1 | image_words)
  if grep -qiE "$image_damage_words" <<<"$words"; then
    refuse "$cannot: it is damaged ($words)"
  fi
  refuse "$cannot${words:+ ($words)}"
}

# Frames or pages of the image, without decoding them (1 when ImageMagick
# does not say).
image_frames() {
  local count
  count=$("$magick" -ping "$1" -format '%n\n' info: 2>/dev/null | head -n 1) || true
  [[ $count =~ ^[0-9]+$ ]] && echo "$count" || echo 1
}

# The turn an EXIF orientation asks for, in words, into image_turn.
image_turns() {
  case "$1" in
    TopRight) image_turn="mirrored left to right" ;;
    BottomRight) image_turn="turned 180 degrees" ;;
    BottomLeft) image_turn="mirrored top to bottom" ;;
    LeftTop) image_turn="turned 90 degrees clockwise and mirrored" ;;
    RightTop) image_turn="turned 90 degrees clockwise" ;;
    RightBottom) image_turn="turned 90 degrees counter-clockwise and mirrored" ;;
    LeftBottom) image_turn="turned 90 degrees counter-clockwise" ;;
    *) image_turn= ;;
  esac
}

convert_image() {
  local path=$1 name=$2 work=$3
  [ -n "$magick" ] || refuse "$name: not a binary PPM or PGM, and ImageMagick is not installed"
  # ImageMagick reads syntax of its own in a file's name (a frame "[0]", a
  # format "png:"): it reads a link of a plain name, with the extension
  # that may tell it the format.
  local ext=img
  [[ ${path##*/} =~ \.([A-Za-z0-9]{1,8})$ ]] && ext=${BASH_REMATCH[1]}
  ln -s -- "$path" "$work/source.$ext"
  local source="$work/source.$ext[0]" info
  # One decoding: the colour space and the orientation as read, then the
  # pixels turned and put on white, as PPM.
  if ! info=$("$magick" "$source" -print '%[colorspace] %[orientation]' -auto-orient -background white \
              -alpha remove -alpha off -depth 8 "ppm:$work/image.ppm" 2>"$work/read-error"); then
    ! grep -q 'no images defined' "$work/read-error" || image_unreadable "$source" "$path" "$name" "$work/read-error"
    refuse "$name: ImageMagick cannot convert this image: $(head -n 1 "$work/read-error" | image_words)"
  fi
  local space=${info% *} image_turn
  image_turns "${info#* }"
  local turn=$image_turn
  # Only the first frame (an animation) or page (a TIFF) is printed: said.
  local frames left_out=
  frames=$(image_frames "$work/source.$ext")
  if [ "$frames" -gt 1 ]; then
    local unit=frames
    [[ $(file -b -- "$path") != *TIFF* ]] && [[ $(file -b -- "$path") != *PDF* ]] || unit=pages
    left_out="the first of its $frames $unit only"
  fi
  local notes=$turn${turn:+ as its EXIF orientation says}
  [ -z "$left_out" ] || notes+=${notes:+, }$left_out
  local kind=ppm
  if [ "$space" = Gray ]; then
    kind=pgm
    "$magick" "$work/image.ppm" -colorspace Gray -depth 8 "pgm:$work/image.pgm" 2>>"$work/read-error"
    rm -f -- "$work/image.ppm"
  fi
  local damage=
  [ ! -s "$work/read-error" ] ||
    damage=$(grep -iE "$image_damage_words" "$work/read-error" | image_words | awk '!seen[$0]++' | head -n 3 |
             paste -sd ';' | sed 's/;/; /g')
  [ -z "$damage" ] || refuse "$name: the image is damaged: $damage; nothing printed"
  # Other warnings (about metadata, say) are passed on.
  [ ! -s "$work/read-error" ] || image_words <"$work/read-error" | sed "s|^|main-job: $name: ImageMagick: |" >&2
  echo "== image $name, converted by ImageMagick to a binary ${kind^^}${notes:+, $notes}"
  program_image=image.$kind
  image_note=${notes:+ ($notes)}
}
