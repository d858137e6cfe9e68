#!/usr/bin/env bash
# Installs what FN-Lumvane needs, builds it (release) and starts it.
# Extra arguments go to the program, for example: tools/start-fn.sh -NOAUTO
exec "$(dirname "$0")/start-program.sh" fn-lumvane "$@"
