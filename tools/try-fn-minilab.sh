#!/usr/bin/env bash
# Tries FN-Lumvane's disk page and MiniLab wizard as a new user would, with
# the Fuji camera simulator in place of a camera and a folder in place of a
# SmartMedia card, under Xvfb, and takes a screenshot at every step:
#   1. builds FN-Lumvane and the simulator (release), starts the simulator
#      with five pictures and maps "COM2:", FN-Lumvane's first port, to the
#      device it prints; makes a card of nested and hidden JPEG files and maps
#      it as drive "A:" (private ports.conf and drives.conf);
#   2. starts FN-Lumvane with empty settings, shows the disk page with its
#      folder tree, chooses drive "A:" in the drive box, opens a folder of the
#      card in the tree and goes back with "Today";
#   3. MiniLab, camera branch: the camera is connected, all pictures, this
#      folder, Start Processing (every camera picture fetched and saved);
#   4. MiniLab, card branch: looks for pictures on drive "A:", copies all of
#      them, deletes the copied ones from the card;
#   5. closes the program as a user would.
# Usage: tools/try-fn-minilab.sh [screenshot folder]
# The screenshots go to build/screenshots/fn-minilab/ unless a folder is given.
# The pictures saved on the way are kept beside the screenshots, in saved/,
# what is left on the card in card/.
# LUMVANE_BUILD=<build folder> uses the programs already built there.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
shots="${1:-$top/build/screenshots/fn-minilab}"
source "$top/tools/sim-session.sh"
sim_setup fn-lumvane fujisim "$shots"

# The card: pictures in nested folders, one of them hidden.
card="$sim_work/card"
mkdir -p "$card/DCIM/100FUJI" "$card/MISC"
for i in 1 2 3; do
  convert -size 640x480 "gradient:rgb($((i * 70)),90,30)-navy" "$card/DCIM/100FUJI/DSCF010$i.JPG"
done
convert -size 320x240 xc:seagreen "$card/MISC/note.jpg"
convert -size 320x240 xc:orange "$card/MISC/.hidden.jpg"
echo "A:=$card" >"$XDG_CONFIG_HOME/Tarnholt/drives.conf"

sim_start "COM2:" "$sim_build/tools/fujisim/fujisim" --pictures 5

cat >"$sim_work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
source "$SIM_TOOLS/sim-session.sh"
# A click at a point of a window.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep "${4:-1}"; }

start_fn
main="$(window '^FN-Lumvane$')"
width="$(xdotool getwindowgeometry "$main" | awk '/Geometry/ {split($2, s, "x"); print s[1]}')"
shot 01-start 3
keys "$main" alt+v d                   # View > Disk Browser
shot 02-disk-page
# The drive box tops the side panel; "a:" is its first entry.
click "$main" $((width - 85)) 110
click "$main" $((width - 85)) 91 2
shot 03-drive-a
click "$main" $((width - 147)) 152 1   # open DCIM
click "$main" $((width - 104)) 152 2   # choose DCIM
shot 04-dcim
click "$main" 127 115 2                # Today
shot 05-today

minilab() { click "$main" 284 42 2; wiz="$(window 'MiniLab Wizard')"; }
minilab
shot 06-welcome
click "$wiz" 62 88                     # the camera
shot 07-connected
click "$wiz" 100 127 3                 # Yes
shot 08-which-pictures
click "$wiz" 190 84                    # All of them
shot 09-where
click "$wiz" 175 139                   # Use this folder
shot 10-ready
click "$wiz" 334 264 15                # Start Processing
shot 11-processed

minilab
click "$wiz" 62 182                    # the card
shot 12-card-drive
click "$wiz" 229 154 3                 # Look for Pictures >
shot 13-card-pictures
click "$wiz" 123 62 5                  # Copy All Pictures
shot 14-copied
click "$wiz" 234 103 2                 # Yes, Delete the pictures I have copied
shot 15-delete-question
xdotool key Return; sleep 2            # Yes
shot 16-deleted
click "$wiz" 413 337                   # Close
shot 17-closed
kill -TERM "$fn"                       # an ordinary close request
wait "$fn" || true
SESSION
sim_run
sim_keep "left on the card" "$card" card
