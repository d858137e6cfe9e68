#!/usr/bin/env bash
# Tries KX-Lumvane as a new user would, with the QV camera simulator in place
# of a camera, under Xvfb, and takes screenshots on the way:
#   1. starts the standalone simulator (tools/qvsim) and maps "COM3:" to the
#      device it prints, in a private ports.conf;
#   2. starts KX-Lumvane with empty settings (its stored port is "COM2:"),
#      runs the Connection Wizard, which finds the camera on "COM3:", and keeps it;
#   3. shows the camera's thumbnails, fetches picture 1 (Show > Camera Picture
#      by Number... > Fetch), which is shown and saved, reports the battery and
#      opens the Setup page; then closes the program as a user would.
# Usage: tools/try-camera.sh [classic|newer|dcim] [screenshot folder]
# The screenshots go to build/screenshots/camera-<model>/ unless a folder is given.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
model="${1:-classic}"
shots="${2:-$top/build/screenshots/camera-$model}"
build="$top/build/release"

bash "$top/tools/install-deps.sh"
if ! command -v xdotool >/dev/null; then
  SUDO=""; if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get install -y -qq --no-install-recommends xdotool
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMVANE_TESTS=OFF -DLUMVANE_BENCH=OFF >/dev/null
cmake --build "$build" --target kx-lumvane qvsim

work="$(mktemp -d)"
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME/Pictures" "$XDG_CONFIG_HOME/Tarnholt" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -p "$shots"

"$build/tools/qvsim/qvsim" --model "$model" >"$work/qvsim.out" &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/qvsim.out" ] && break; sleep 0.1; done
device="$(head -n1 "$work/qvsim.out")"
echo "simulated $model camera on $device"
echo "COM3:=$device" >"$XDG_CONFIG_HOME/Tarnholt/ports.conf"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
cd "$HOME/Pictures"
"$KX" -NOAUTO &
kx=$!
# The visible window whose title matches; waits for it.
window() {
  local w=""
  for _ in $(seq 150); do
    w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)"
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.2
  done
  echo "no window $1" >&2
  exit 1
}
# Keys one by one into a window, with time for menus to open.
keys() {
  local w="$1"; shift
  xdotool windowfocus "$w" 2>/dev/null || true
  sleep 0.3
  for k in "$@"; do xdotool key "$k"; sleep 0.8; done
}
shot() { sleep "${2:-1}"; import -window root "$SHOTS/$1.png"; echo "  $SHOTS/$1.png"; }

main="$(window '^KX-Lumvane$')"
shot 1-start 3
keys "$main" alt+t n                   # Setup > Connection Wizard...
wizard="$(window 'Camera Connection Wizard')"
keys "$wizard" Return                  # Test All Ports (it has the focus)
shot 2-wizard 30                       # ports without a camera take a while
keys "$wizard" Return                  # Use Detected Port (the focus went there)
keys "$main" ctrl+t                    # Show > Camera Thumbnails
shot 3-thumbnails 10
keys "$main" alt+s u                   # Show > Camera Picture by Number...
bynumber="$(window 'Show Picture by Number')"
shot 4-picture-by-number 1
xdotool mousemove --window "$bynumber" 159 102 click 1   # Fetch
shot 5-picture 10
keys "$main" alt+c v                   # Camera > Report Voltage
shot 6-camera-control 3
keys "$main" alt+v s Return            # View > Setup
shot 7-setup 1
kill -TERM "$kx"                       # an ordinary close request
wait "$kx" || true
SESSION
chmod +x "$work/session.sh"
KX="$build/programs/kx-lumvane" SHOTS="$shots" \
  xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh"
echo "saved pictures:"
find "$HOME/Pictures" -type f | sed 's/^/  /'
