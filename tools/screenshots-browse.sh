#!/usr/bin/env bash
# Starts KX-Lumvane under Xvfb on a folder of generated pictures and takes
# screenshots of the Browse page with its folder tree, of Delete Empty
# Folders and of a slide show.
#   tools/screenshots-browse.sh [output folder]   (default: build/screenshots/browse)
# Uses the release build (build/release; LUMVANE_PROGRAM names another
# build of kx-lumvane), a private HOME and private XDG folders.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$top/build/screenshots/browse}")"
program="${LUMVANE_PROGRAM:-}"
if [ -z "$program" ]; then
  bash "$top/tools/install-deps.sh"
  cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DLUMVANE_TESTS=OFF -DLUMVANE_BENCH=OFF >/dev/null
  cmake --build "$top/build/release" --target kx-lumvane >/dev/null
  program="$top/build/release/programs/kx-lumvane"
fi

work="$(mktemp -d /tmp/lumvane-browse.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$out"
rm -f "$out"/*.png

# Pictures with a few subfolders, some of them empty.
pics="$work/home/Pictures"
mkdir -p "$pics/Holiday/Beach" "$pics/Holiday/Old" "$pics/Holiday/New Folder" "$pics/Holiday/Empty" \
         "$pics/Garden"
make_picture() { # path width height colour1 colour2 caption
  convert -size "$2x$3" "gradient:$4-$5" \
    -fill 'rgba(255,255,255,0.55)' -draw "circle $(($2*3/4)),$(($3/4)) $(($2*3/4+$3/8)),$(($3/4))" \
    -fill white -pointsize $(($3/10)) -gravity southwest -annotate +12+10 "$6" \
    -quality 90 "$pics/$1"
}
make_picture "Holiday/CIMG0001.JPG" 640 480 skyblue white "Harbour"
make_picture "Holiday/CIMG0002.JPG" 640 480 orange gold "Sunset"
make_picture "Holiday/CIMG0003.JPG" 480 640 steelblue lightcyan "Lighthouse"
make_picture "Holiday/CIMG0004.JPG" 640 480 darkseagreen beige "Meadow"
make_picture "Holiday/CIMG0005.JPG" 640 480 plum lavender "Evening"
make_picture "Holiday/Beach/CIMG0010.JPG" 640 480 khaki lightyellow "Sand"
make_picture "Garden/CIMG0020.JPG" 640 480 olivedrab palegreen "Roses"

cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
program="$1"; out="$2"; pics="$3"
cd "$pics/Holiday"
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
shot() { sleep 0.8; import -window root "$out/$1.png"; echo "  $1.png"; }
key() { xdotool key --clearmodifiers "$@"; sleep 0.5; }
# A menu item by its place: the menu's Alt letter, then Down n times.
item() { xdotool windowfocus --sync "$win" || true; key "alt+$1"; for _ in $(seq 1 "$2"); do key Down; done; key Return; }

menu_v_d() { key alt+v; key d; }
menu_v_d; shot 01-browse-with-tree
# File > Delete Empty Folders (the twelfth item): the Holiday folder.
item f 11; sleep 1
key ctrl+a; xdotool type --delay 20 "$pics/Holiday"; sleep 0.3
shot 02-delete-empty-folders
key Return; shot 03-delete-empty-folders-done
key Escape; sleep 1; shot 04-browse-after-delete
# Show > Slide Show - All Disk Pictures (the seventh item).
item s 6; sleep 2; shot 05-slide-show
# "Forward" on the tool bar: the next slide at once.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 87)) $((Y + 45)) click 1; sleep 1.5; shot 06-slide-show-next
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
DRIVE
chmod +x "$work/drive.sh"
echo "Screenshots in $out:"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1024x768x24" "$work/drive.sh" "$program" "$out" "$pics"
