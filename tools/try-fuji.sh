#!/usr/bin/env bash
# Tries FN-Lumvane as a new user would, with the Fuji camera simulator in
# place of a camera, under Xvfb, and takes screenshots on the way:
#   1. builds FN-Lumvane and the simulator (release), starts the simulator
#      with five pictures and maps "COM2:", FN-Lumvane's first port, to the
#      device it prints, in a private ports.conf;
#   2. starts FN-Lumvane with empty settings, shows the camera's thumbnails
#      (Ctrl+T), double-clicks the first one, which is fetched and shown,
#      tests the connection on the Setup page and visits every side page;
#   3. closes the program as a user would.
# Usage: tools/try-fuji.sh [screenshot folder]   (build/screenshots/fuji/ by default)
# LUMVANE_BUILD=<build folder> uses the programs already built there.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
shots="${1:-$top/build/screenshots/fuji}"
build="${LUMVANE_BUILD:-$top/build/release}"

[ -n "${LUMVANE_BUILD:-}" ] || bash "$top/tools/install-deps.sh"
if ! command -v xdotool >/dev/null; then
  sudo=""; if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get install -y -qq --no-install-recommends xdotool
fi
if [ -z "${LUMVANE_BUILD:-}" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMVANE_TESTS=OFF -DLUMVANE_BENCH=OFF >/dev/null
  cmake --build "$build" --target fn-lumvane fujisim
fi

work="$(mktemp -d)"
sim=""
cleanup() { [ -n "$sim" ] && kill "$sim" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME/Pictures" "$XDG_CONFIG_HOME/Tarnholt" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$shots"

"$build/tools/fujisim/fujisim" --pictures 5 >"$work/fujisim.out" &
sim=$!
for _ in $(seq 50); do [ -s "$work/fujisim.out" ] && break; sleep 0.1; done
device="$(head -n1 "$work/fujisim.out")"
echo "simulated Fuji camera on $device"
echo "COM2:=$device" >"$XDG_CONFIG_HOME/Tarnholt/ports.conf"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
window() {
  for _ in $(seq 150); do
    w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)"
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.2
  done
  echo "no window $1" >&2; exit 1
}
keys() { local w="$1"; shift; xdotool windowfocus "$w" 2>/dev/null || true; sleep 0.3
         for k in "$@"; do xdotool key "$k"; sleep 0.8; done; }
shot() { sleep "${2:-1}"; import -window root "$SHOTS/$1.png"; echo "  $SHOTS/$1.png"; }
# Clicks at a point of a widget given by its position in the window.
click() { xdotool mousemove --window "$1" "$2" "$3" click --repeat "${4:-1}" 1; }

cd "$HOME/Pictures"
"$FN" -NOAUTO &
fn=$!
main="$(window '^FN-Lumvane$')"
width="$(xdotool getwindowgeometry "$main" | awk '/Geometry/ {split($2, s, "x"); print s[1]}')"
shot 1-start 3
keys "$main" ctrl+t                    # Show > Camera Thumbnails
shot 2-thumbnails 8
# The grid is the side panel's first page, on the right; its first cell
# lies below the tabs.
click "$main" $((width - 118)) 130 2   # double-click the first thumbnail
shot 3-picture 6
keys "$main" alt+v s Return            # View > Setup
click "$main" $((width - 80)) 160      # Test Communications
shot 4-setup 4
keys "$main" alt+v s s Return          # View > Save Setup
shot 5-saving 1
# The other side pages by their View items: Picture Setup, Camera Control,
# Lumvane (timed capture), Disk Browser, Orientation, Retouch, Movie Maker,
# AutoCapture.
for page in p c l d r e m u; do
  keys "$main" alt+v "$page"
  shot "6-view-$page" 1
done
kill -TERM "$fn"                       # an ordinary close request
wait "$fn" || true
SESSION
chmod +x "$work/session.sh"
FN="$build/programs/fn-lumvane" SHOTS="$shots" xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh"
echo "saved pictures:"
find "$HOME/Pictures" -type f | sed 's/^/  /'
echo "left in the download cache:"
find "$XDG_CACHE_HOME" -type f | sed 's/^/  /'
