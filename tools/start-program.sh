#!/usr/bin/env bash
# Installs what the programs need, builds one of them (release) and starts it:
# tools/start-program.sh <kx-lumvane|md-lumvane|fn-lumvane> [arguments...]
set -euo pipefail
program="$1"
shift
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DLUMVANE_TESTS=OFF -DLUMVANE_BENCH=OFF
cmake --build "$top/build/release" --target "$program"
exec "$top/build/release/programs/$program" "$@"
