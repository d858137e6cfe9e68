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
# The pictures saved on the way are kept beside the screenshots, in saved/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
model="${1:-classic}"
shots="${2:-$top/build/screenshots/camera-$model}"
source "$top/tools/sim-session.sh"
sim_prepare "$model" "COM3:" "$shots"

cat >"$sim_work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
source "$SIM_TOOLS/sim-session.sh"
start_kx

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
sim_run
