#!/usr/bin/env bash
# Installs what the programs need, builds one of them (release) and starts it
# in the user's pictures folder:
# tools/start-program.sh <kx-lumvane|md-lumvane|fn-lumvane> [arguments...]
set -euo pipefail
program="$1"
shift
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DLUMVANE_TESTS=OFF -DLUMVANE_BENCH=OFF
cmake --build "$top/build/release" --target "$program"
# The program starts in the user's pictures folder, as a desktop launcher
# would start it in the home folder: until other folders are chosen, the
# browser shows the folder a program starts in and KX- and FN-Lumvane save
# there, so nothing they save lands in the checkout.
pictures="$(xdg-user-dir PICTURES 2>/dev/null || true)"
if [ -z "$pictures" ] || [ "$pictures" = "$HOME" ]; then
  pictures="$HOME/Pictures"
fi
mkdir -p "$pictures"
cd "$pictures"
exec "$top/build/release/programs/$program" "$@"
