#!/usr/bin/env bash
# Remakes the seed corpora of the fuzz targets under tests/: camera data, CAM
# files and picture properties from the program's own writers (fuzz_seeds),
# JPEG pictures with EXIF data from exiftool, further JPEG kinds from
# libjpeg-turbo's and ImageMagick's tools, schedule and host files as text.
# The files made elsewhere (the older JPEG seeds, reordered.cam, the Fuji
# camera's thumbnails) are kept.
#   tools/fuzz-seeds.sh [build folder]    (default build/test; builds fuzz_seeds)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build/test}"
cmake --build "$build" --target fuzz_seeds
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tests/fuzz_seeds" "$top/tests" "$work"

# EXIF pictures as cameras write them (EXIF first, no JFIF segment), with a
# JPEG thumbnail in the small and the large segment, with a segment that holds
# no JPEG (its end read as a raw thumbnail), behind a JFIF segment, and with a
# segment too short for a thumbnail.
exif="$top/tests/catalogue/corpus/exif"
mkdir -p "$exif"
rm -f "$exif"/*.jpg
tags=(-q -m -overwrite_original -JFIF:all= -Make=CASIO -Model=QV-10A -Orientation#=1
      -DateTimeOriginal='1996:05:17 14:03:00' -XResolution=72 -YResolution=72)
make() { # <output> <exiftool arguments...>
  local out="$1"
  shift
  cp "$work/picture.jpg" "$exif/$out"
  exiftool "$@" "$exif/$out"
}
make camera.jpg "${tags[@]}" "-ThumbnailImage<=$work/thumb.jpg"
make large.jpg "${tags[@]}" "-ThumbnailImage<=$work/thumb-large.jpg" -UserComment="$(printf 'v%.0s' {1..7000})"
make raw-thumbnail.jpg "${tags[@]}" -UserComment="$(printf '%s' {100..2700})"
make jfif-first.jpg -q -m -overwrite_original -Make=CASIO -Orientation#=6 "-ThumbnailImage<=$work/thumb.jpg"
make short.jpg "${tags[@]}"

# More JPEG kinds for the decoder.
pixel="$top/tests/pixel/fuzz-corpus"
jpegtran -arithmetic -outfile "$pixel/arithmetic.jpg" "$work/picture.jpg"
convert "$work/picture.jpg" -colorspace CMYK -quality 60 "$pixel/cmyk.jpg"
djpeg -pnm "$work/picture.jpg" | cjpeg -sample 1x1 -quality 50 -optimize -restart 2B > "$pixel/sampling-444.jpg"
jpegtran -arithmetic -progressive -outfile "$pixel/arithmetic-progressive.jpg" "$work/picture.jpg"
djpeg -pnm "$work/picture.jpg" | convert - -resize '37x23!' ppm:- | cjpeg -sample 1x2 -quality 40 > "$pixel/sampling-440-odd.jpg"
djpeg -pnm "$work/picture.jpg" | cjpeg -grayscale -progressive -quality 70 > "$pixel/grey-progressive.jpg"
djpeg -pnm "$work/picture.jpg" | cjpeg -sample 2x1 -quality 80 > "$pixel/sampling-422.jpg"
cp "$exif/camera.jpg" "$pixel/exif.jpg"
# A Fuji camera sends its pictures with EXIF data first.
cp "$exif/camera.jpg" "$top/tests/fujicamera/corpus/exif.jpg"
# Files cut off in the middle of their data, as an interrupted copy leaves them.
head -c 300 "$pixel/grey-progressive.jpg" > "$pixel/cut-progressive.jpg"
head -c 500 "$pixel/sampling-444.jpg" > "$pixel/cut-baseline.jpg"

# Schedule and host information files.
user="$top/tests/timedcapture/corpus"
mkdir -p "$user"
printf '8:00\n12:30\n18:45:30\n7:05\n' > "$user/times.sch"
printf 'AM 7:15\r\n 9:05 PM\r\n\r\n12:00AM\r\n11:59:59 pm\r\n' > "$user/ampm.sch"
printf '! Upload of the timed pictures\nHOSTNAME ftp.example.org\nUSERNAME camera\nPASSWORD not-a-secret\nDIRECTORY /incoming/shots\nFILENAME shot.jpg\nSEND Yes\n' > "$user/host.hif"
printf 'hostname h\r\nusername u\r\npassword p\r\nsend no\r\nPicture \xe9t\xe9\r\n' > "$user/illegal.hif"
printf '6:00\n6:60\n' > "$user/bad-minute.sch"
{ printf 'HOSTNAME h\nPASSWORD '; printf 'x%.0s' {1..1030}; printf '\n'; } > "$user/long-line.hif"
