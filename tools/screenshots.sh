#!/usr/bin/env bash
# Starts KX-Lumvane under Xvfb on a folder of generated pictures, drives it
# as a new user would (menus, double-click, zoom, turn, save) and saves a
# screenshot of each step as PNG.
#   tools/screenshots.sh [output folder]     (default: build/screenshots/frame)
# Uses the release build (build/release), a private HOME and private XDG
# folders, and never touches the user's own settings.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$top/build/screenshots/frame}")"
bash "$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DLUMVANE_TESTS=OFF -DLUMVANE_BENCH=OFF >/dev/null
cmake --build "$top/build/release" --target kx-lumvane >/dev/null
program="$top/build/release/programs/kx-lumvane"

work="$(mktemp -d /tmp/lumvane-shots.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$out"
rm -f "$out"/*.png

# A folder of pictures as a camera would leave them, and one subfolder.
pics="$work/home/Pictures/Holiday"
mkdir -p "$pics/Beach" "$work/home/Pictures/Saved"
make_picture() { # name width height colour1 colour2 caption
  convert -size "$2x$3" "gradient:$4-$5" \
    -fill 'rgba(255,255,255,0.55)' -draw "circle $(($2*3/4)),$(($3/4)) $(($2*3/4+$3/8)),$(($3/4))" \
    -fill 'rgba(30,60,30,0.8)' -draw "polygon 0,$3 $(($2/3)),$(($3*3/5)) $(($2*2/3)),$(($3*4/5)) $2,$(($3*3/5)) $2,$3" \
    -fill white -pointsize $(($3/12)) -gravity southwest -annotate +12+10 "$6" \
    -quality 90 "$pics/$1"
}
make_picture "CIMG0001.JPG" 640 480 skyblue white "Harbour"
make_picture "CIMG0002.JPG" 640 480 orange gold "Sunset"
make_picture "CIMG0003.JPG" 480 640 steelblue lightcyan "Lighthouse"
make_picture "CIMG0004.JPG" 1280 960 darkseagreen beige "Meadow"
make_picture "CIMG0005.JPG" 640 480 plum lavender "Evening"
make_picture "CIMG0006.JPG" 320 240 tomato mistyrose "Kite"
make_picture "CIMG0007.JPG" 640 480 slategray gainsboro "Rain"
make_picture "Beach/CIMG0010.JPG" 640 480 khaki lightyellow "Sand"

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
program="$1"; out="$2"; pics="$3"
cd "$pics"
"$program" -NOAUTO &
pid=$!
win=""
for _ in $(seq 1 120); do
  win="$(xdotool search --onlyvisible --name '^KX-Lumvane$' 2>/dev/null | tail -1)" && [ -n "$win" ] && break
  sleep 0.5
done
[ -n "$win" ] || { echo "KX-Lumvane did not start"; kill "$pid"; exit 1; }
xdotool windowfocus --sync "$win" || true
sleep 3
shot() { sleep 0.8; import -window "$win" "$out/$1.png"; echo "  $1.png"; }
key() { xdotool key --window "$win" --clearmodifiers "$@"; sleep 0.5; }
click() { # x y within the window
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"; sleep 0.5; }
menu() { # alt letter, item letter (pressed again for a later item with the
         # same letter), Return where letters repeat
  key "alt+$1"; shift; for k in "$@"; do key "$k"; done; }

shot 01-browse
menu v d; shot 02-files-page
menu v t; shot 03-camera-page
menu v s Return; shot 04-setup-page
menu v p; shot 05-image-page
menu v s s Return; shot 06-saving-page
menu v l; shot 07-lumvane-page
menu v r; shot 08-rotate-page
menu v e; shot 09-touch-page
menu v u; shot 10-autocapture-page
menu v c; shot 10b-camera-control-page
menu v o; shot 10c-correction-page
menu v m; shot 10d-movie-page
menu v d
# Open the first picture with a double-click on its thumbnail.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $(( X + 205 )) $(( Y + 165 )) click --repeat 2 --delay 80 1; sleep 1.5
shot 11-picture
# The picture page's buttons, left to right: stretch, fit, actual size,
# zoom out, zoom in, turn counter-clockwise, turn clockwise.
button() { click $(( 19 + 26 * $1 )) 115; }
button 4; button 4; shot 12-zoomed-in
button 1; shot 13-fit
button 6; shot 14-turned
key Right; sleep 1; shot 15-next-picture
# Save As: the dialog opens with the shown name; save under a new one.
key ctrl+s; sleep 1.5
import -window root "$out/16-save-dialog.png"; echo "  16-save-dialog.png"
xdotool type --delay 40 "$pics/Turned"; key Return; sleep 1
menu v d; click 45 115; shot 17-browse-after-save
# The retouch page: a click on the picture chooses the preview area; a click
# on a slider's track moves it by 10; then Apply.
xdotool mousemove $(( X + 205 )) $(( Y + 165 )) click --repeat 2 --delay 80 1; sleep 1.5
menu v e; click 330 280; click 625 236; click 625 236; click 625 338; click 625 338; shot 18-touch-adjusted
click 522 447; sleep 1; shot 19-touch-applied
# Colour correction on the Image page, then de-fringe, colour expand and
# resizing to half size on the resize-and-correction page.
menu v p; click 562 356; sleep 1; shot 20-autocorrect
menu v o; click 526 128; sleep 1; click 620 191; click 562 211; sleep 1; shot 21-defringe-expand
click 562 262; for _ in 1 2 3 4 5 6; do xdotool key Down; sleep 0.1; done; xdotool key Return; sleep 0.5
click 526 319; sleep 1.5; shot 22-resized
# A mini movie of the selected pictures cut 2x2: stepped, played and stopped.
menu v d; click 204 167; xdotool mousemove $(( X + 364 )) $(( Y + 167 )) keydown shift click 1 keyup shift; sleep 0.5
menu v m; click 498 344; click 562 205; sleep 1; click 619 113; click 619 113; shot 23-movie-step
click 562 158 & sleep 2; shot 24-movie-playing
click 542 113; sleep 1; shot 25-movie-stopped
menu v d
click 377 8; key a; sleep 1
import -window root "$out/26-about.png"; echo "  26-about.png"
key Return
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
DRIVE
chmod +x "$work/drive.sh"
echo "Screenshots in $out:"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1024x768x24" "$work/drive.sh" "$program" "$out" "$pics"
