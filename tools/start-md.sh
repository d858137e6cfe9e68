#!/usr/bin/env bash
# Installs what MD-Lumvane needs, builds it (release) and starts it.
# Extra arguments go to the program, for example: tools/start-md.sh -NOAUTO
exec "$(dirname "$0")/start-program.sh" md-lumvane "$@"
