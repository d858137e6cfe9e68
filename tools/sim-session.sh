# Shared by the tools that try a program as a new user would, under Xvfb with
# a camera simulator in place of a camera (try-camera.sh and try-minilab.sh
# with KX-Lumvane and the QV simulator, try-fuji.sh and try-fn-minilab.sh with
# FN-Lumvane and the Fuji simulator). Sourced, not run.
#
# In the calling script:
#   sim_setup PROGRAM SIMULATOR SHOTS  builds the program and the simulator
#       (release; LUMVANE_BUILD=<build folder> uses the ones built there) and
#       makes a private home, "$sim_work" the folder it lies in;
#   sim_start PORT COMMAND...  starts the simulator command and maps PORT to
#       the device it prints, in a private ports.conf;
#   sim_prepare MODEL PORT SHOTS  both for KX-Lumvane and a QV camera model;
#   then writes the session script to "$sim_work/session.sh";
#   sim_run  runs it under Xvfb (KX, FN, SHOTS and SIM_TOOLS set) and keeps
#       the pictures saved on the way in SHOTS/saved;
#   sim_keep TITLE FOLDER NAME  copies what FOLDER holds to SHOTS/NAME and
#       lists the copies (the private home goes when the script ends).
# In the session script, after `source "$SIM_TOOLS/sim-session.sh"`:
#   start_kx  starts KX-Lumvane in the Pictures folder, its process id in kx;
#   start_fn  the same for FN-Lumvane, its process id in fn;
#   window TITLE  waits for the visible window whose title matches;
#   keys WINDOW KEY...  keys one by one, with time for menus to open;
#   shot NAME [SECONDS]  waits, then keeps a screenshot as SHOTS/NAME.png.

sim_setup() {
  local program="$1" simulator="$2"
  SHOTS="$(realpath -m "$3")"
  sim_top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  sim_build="${LUMVANE_BUILD:-$sim_top/build/release}"

  if [ -z "${LUMVANE_BUILD:-}" ]; then
    bash "$sim_top/tools/install-deps.sh"
  fi
  if ! command -v xdotool >/dev/null; then
    local sudo=""; if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get install -y -qq --no-install-recommends xdotool
  fi
  if [ -z "${LUMVANE_BUILD:-}" ]; then
    cmake -S "$sim_top" -B "$sim_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMVANE_TESTS=OFF -DLUMVANE_BENCH=OFF >/dev/null
    cmake --build "$sim_build" --target "$program" "$simulator"
  fi

  sim_work="$(mktemp -d)"
  sim_pid=""
  trap sim_cleanup EXIT
  export HOME="$sim_work/home" XDG_CONFIG_HOME="$sim_work/config" XDG_DATA_HOME="$sim_work/data" XDG_CACHE_HOME="$sim_work/cache"
  mkdir -p "$HOME/Pictures" "$XDG_CONFIG_HOME/Tarnholt" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  mkdir -p "$SHOTS"
}

sim_start() {
  local port="$1" device
  shift
  "$@" >"$sim_work/simulator.out" &
  sim_pid=$!
  for _ in $(seq 50); do [ -s "$sim_work/simulator.out" ] && break; sleep 0.1; done
  device="$(head -n1 "$sim_work/simulator.out")"
  echo "simulated camera on $device"
  echo "$port=$device" >"$XDG_CONFIG_HOME/Tarnholt/ports.conf"
}

sim_prepare() {
  sim_setup kx-lumvane qvsim "$3"
  sim_start "$2" "$sim_build/tools/qvsim/qvsim" --model "$1"
}

sim_cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$sim_work"
}

sim_run() {
  local session="$sim_work/session.sh"
  chmod +x "$session"
  KX="$sim_build/programs/kx-lumvane" FN="$sim_build/programs/fn-lumvane" SHOTS="$SHOTS" SIM_TOOLS="$sim_top/tools" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$session"
  sim_keep "saved pictures" "$HOME/Pictures" saved
}

sim_keep() {
  local title="$1" folder="$2" kept="$SHOTS/$3"
  rm -rf "$kept"
  mkdir -p "$kept"
  if [ -d "$folder" ]; then cp -a "$folder/." "$kept/"; fi
  echo "$title, kept in $kept:"
  if [ -z "$(find "$kept" -type f -print -quit)" ]; then
    echo "  none"
  else
    find "$kept" -type f | sort | sed 's/^/  /'
  fi
}

start_kx() {
  cd "$HOME/Pictures"
  "$KX" -NOAUTO &
  kx=$!
}

start_fn() {
  cd "$HOME/Pictures"
  "$FN" -NOAUTO &
  fn=$!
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
