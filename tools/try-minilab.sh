#!/usr/bin/env bash
# Walks through the MiniLab wizard as a new user would, with the QV camera
# simulator in place of a camera, under Xvfb, and takes a screenshot of every
# page on the way:
#   1. starts the standalone simulator (tools/qvsim) and maps "COM2:", the
#      port KX-Lumvane starts with, to the device it prints;
#   2. opens the wizard (the MiniLab button), answers that the camera
#      is connected, loads the thumbnails, shows the range controls, takes all
#      pictures as JPG files, changes the Autosave folder in two steps, does
#      not print, and starts processing;
#   3. opens the wizard again and visits its help pages: printing, contact
#      sheets, orientation and CAM to JPEG;
#   4. shows the MiniLab button's menu and the MiniLab Default Actions
#      dialog, runs "Run MiniLab Using Defaults" (answering "Yes to All" to
#      replacing the pictures saved before), and closes the program as a
#      user would.
# Usage: tools/try-minilab.sh [screenshot folder]
# The screenshots go to build/screenshots/minilab/ unless a folder is given.
# The pictures saved on the way are kept beside the screenshots, in saved/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
shots="${1:-$top/build/screenshots/minilab}"
source "$top/tools/sim-session.sh"
sim_prepare classic "COM2:" "$shots"

cat >"$sim_work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
source "$SIM_TOOLS/sim-session.sh"
start_kx

# A click at a point of the wizard (its layout is fixed).
click() { xdotool mousemove --window "$wiz" "$1" "$2" click 1; sleep "${3:-0.8}"; }
back() { click 311 337; }
# The MiniLab button of the tool bar: a click opens the wizard, a right
# click the button's menu.
minilab() { xdotool mousemove --window "$main" 283 45 click "${1:-1}"; sleep 1; }
start() { click 57 337; }

main="$(window '^KX-Lumvane$')"
sleep 2
minilab                                # the MiniLab button
wiz="$(window 'MiniLab Wizard')"
shot 01-welcome
click 62 88                            # the camera picture
shot 02-connected
click 100 127                          # Yes
shot 03-which-pictures 2
click 190 152 8                        # Load the thumbnails and let me choose some
shot 04-thumbnails-loaded
click 190 118                          # Let me specify a range of pictures
shot 05-range
click 190 84                           # All of them
shot 06-save-kind
click 119 147                          # JPG Files
shot 07-where
click 175 242                          # Let me change the Autosave folder
shot 08-changing-folder
click 175 242                          # Use this new Autosave folder
click 175 140                          # Use this folder
shot 09-print
click 236 71                           # No
shot 10-ready
click 335 265 12                       # Start Processing
shot 11-processed 2
minilab                                # the MiniLab button
wiz="$(window 'MiniLab Wizard')"
shot 12-welcome-again
click 62 182                           # the computer picture
shot 13-help
click 127 198                          # Print Pictures
shot 14-printing-setup
click 395 270                          # Next
shot 15-printing
back; back
click 342 198                          # Make Contact Sheets
shot 16-contact-sheets
click 360 270                          # Use These Settings
shot 17-saving-sheets
click 185 195                          # Ask Me Every Time a Sheet is Full
shot 18-creating-sheets
start
click 62 182
click 127 98                           # Define Picture Orientation
shot 19-orientation
back
click 342 98                           # Convert CAM files to JPGs
shot 20-converting
click 395 270
shot 21-where-jpeg
click 395 270
shot 22-select-cam
click 413 337                          # Close
minilab 3
shot 23-minilab-menu
xdotool mousemove --window "$main" 338 148 click 1   # MiniLab Defaults...
defaults="$(window 'MiniLab Default Actions')"
shot 24-defaults
keys "$defaults" Escape
minilab 3
xdotool mousemove --window "$main" 365 126 click 1   # Run MiniLab Using Defaults
shot 25-run-using-defaults 12
# The pictures are in today's folder already: "Yes to All" replaces them.
confirm="$(window '^Confirm$')"
xdotool mousemove --window "$confirm" 208 112 click 1
shot 26-after-run-using-defaults 15
kill -TERM "$kx"
wait "$kx" || true
SESSION
sim_run
