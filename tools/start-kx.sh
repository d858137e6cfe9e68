#!/usr/bin/env bash
# Installs what KX-Lumvane needs, builds it (release) and starts it.
# Extra arguments go to the program, for example: tools/start-kx.sh -NOAUTO
exec "$(dirname "$0")/start-program.sh" kx-lumvane "$@"
