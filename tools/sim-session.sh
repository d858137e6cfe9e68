# Shared by the tools that try KX-Lumvane as a new user would, under Xvfb with
# the QV camera simulator in place of a camera (try-camera.sh,
# try-minilab.sh). Sourced, not run.
#
# In the calling script:
#   sim_prepare MODEL PORT SHOTS  builds KX-Lumvane and the simulator, makes a
#       private home, starts the simulator with that camera model and maps
#       PORT to the device it prints, in a private ports.conf;
#   then writes the session script to "$sim_work/session.sh";
#   sim_run  runs it under Xvfb (KX, SHOTS and SIM_TOOLS set) and lists the
#       pictures saved on the way.
# In the session script, after `source "$SIM_TOOLS/sim-session.sh"`:
#   start_kx  starts KX-Lumvane in the Pictures folder, its process id in kx;
#   window TITLE  waits for the visible window whose title matches;
#   keys WINDOW KEY...  keys one by one, with time for menus to open;
#   shot NAME [SECONDS]  waits, then keeps a screenshot as SHOTS/NAME.png.

sim_prepare() {
  local model="$1" port="$2" device
  SHOTS="$3"
  sim_top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  sim_build="$sim_top/build/release"

  bash "$sim_top/tools/install-deps.sh"
  if ! command -v xdotool >/dev/null; then
    local sudo=""; if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get install -y -qq --no-install-recommends xdotool
  fi
  cmake -S "$sim_top" -B "$sim_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMVANE_TESTS=OFF -DLUMVANE_BENCH=OFF >/dev/null
  cmake --build "$sim_build" --target kx-lumvane qvsim

  sim_work="$(mktemp -d)"
  sim_pid=""
  trap sim_cleanup EXIT
  export HOME="$sim_work/home" XDG_CONFIG_HOME="$sim_work/config" XDG_DATA_HOME="$sim_work/data" XDG_CACHE_HOME="$sim_work/cache"
  mkdir -p "$HOME/Pictures" "$XDG_CONFIG_HOME/Tarnholt" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  mkdir -p "$SHOTS"

  "$sim_build/tools/qvsim/qvsim" --model "$model" >"$sim_work/qvsim.out" &
  sim_pid=$!
  for _ in $(seq 50); do [ -s "$sim_work/qvsim.out" ] && break; sleep 0.1; done
  device="$(head -n1 "$sim_work/qvsim.out")"
  echo "simulated $model camera on $device"
  echo "$port=$device" >"$XDG_CONFIG_HOME/Tarnholt/ports.conf"
}

sim_cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$sim_work"
}

sim_run() {
  local session="$sim_work/session.sh"
  chmod +x "$session"
  KX="$sim_build/programs/kx-lumvane" SHOTS="$SHOTS" SIM_TOOLS="$sim_top/tools" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$session"
  echo "saved pictures:"
  find "$HOME/Pictures" -type f | sed 's/^/  /'
}

start_kx() {
  cd "$HOME/Pictures"
  "$KX" -NOAUTO &
  kx=$!
}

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

keys() {
  local w="$1"; shift
  xdotool windowfocus "$w" 2>/dev/null || true
  sleep 0.3
  for k in "$@"; do xdotool key "$k"; sleep 0.8; done
}

shot() { sleep "${2:-1}"; import -window root "$SHOTS/$1.png"; echo "  $SHOTS/$1.png"; }
