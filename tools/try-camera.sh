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
win=""
for _ in $(seq 100); do
  win="$(xdotool search --name '^KX-Lumvane' 2>/dev/null | head -n1 || true)"
  [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || { echo "no KX-Lumvane window" >&2; exit 1; }
sleep 3
shot() { sleep "${2:-1}"; import -window root "$SHOTS/$1.png"; echo "  $SHOTS/$1.png"; }
keys() { xdotool windowfocus --sync "$win" 2>/dev/null || true; xdotool key --delay 150 "$@"; }

shot 1-start
keys alt+t n                      # Setup > Connection Wizard...
sleep 1
xdotool key Return                # Test All Ports (it has the focus)
shot 2-wizard 6
xdotool key Return                # Use Detected Port
sleep 1
keys ctrl+t                       # Show > Camera Thumbnails
shot 3-thumbnails 8
keys alt+s u                      # Show > Camera Picture by Number...
sleep 2
shot 4-picture-by-number 0
xdotool key Return                # Fetch
shot 5-picture 8
keys alt+c v                      # Camera > Report Voltage
shot 6-camera-control 3
keys alt+t c                      # Setup > Communications
shot 7-setup 2
kill -TERM "$kx"                  # an ordinary close request
wait "$kx" || true
SESSION
chmod +x "$work/session.sh"
KX="$build/programs/kx-lumvane" SHOTS="$shots" \
  xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh"
echo "saved pictures:"
find "$HOME/Pictures" -type f | sed 's/^/  /'
