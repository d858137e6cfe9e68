#!/usr/bin/env bash
# Installs what KX-Lumvane needs, builds it (release) and starts it.
# Extra arguments go to the program, for example: tools/start-kx.sh -NOAUTO
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DLUMVANE_TESTS=OFF -DLUMVANE_BENCH=OFF
cmake --build "$top/build/release" --target kx-lumvane
exec "$top/build/release/programs/kx-lumvane" "$@"
