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
# The pictures saved on the way are kept beside the screenshots, in saved/,
# what is left in the download cache in cache/.
# LUMVANE_BUILD=<build folder> uses the programs already built there.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
shots="${1:-$top/build/screenshots/fuji}"
source "$top/tools/sim-session.sh"
sim_setup fn-lumvane fujisim "$shots"

sim_start "COM2:" "$sim_build/tools/fujisim/fujisim" --pictures 5

cat >"$sim_work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
source "$SIM_TOOLS/sim-session.sh"
# Clicks at a point of a widget given by its position in the window.
click() { xdotool mousemove --window "$1" "$2" "$3" click --repeat "${4:-1}" 1; }

start_fn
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
sim_run
sim_keep "left in the download cache" "$XDG_CACHE_HOME" cache
