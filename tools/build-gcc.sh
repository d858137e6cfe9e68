#!/usr/bin/env bash
# Builds every target (programs, tools, tests, benchmarks) with GCC in a
# build folder of its own, without sanitizers or fuzzing and without
# optimisation (the quickest GCC build); a warning fails the build. The tests
# themselves run in the clang build (tools/test-all.sh).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMVANE_GCC_BUILD:-$top/build/gcc}"
bash "$top/tools/install-deps.sh"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths inside the checkout are hashed relative to it, so that every clone
# of the project reuses what another clone compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$top}" CCACHE_NOHASHDIR=1
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= \
      -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
      -DCMAKE_C_FLAGS=-Werror -DCMAKE_CXX_FLAGS=-Werror \
      -DLUMVANE_SANITIZE=OFF -DLUMVANE_FUZZ=OFF -DLUMVANE_TESTS=ON -DLUMVANE_BENCH=ON
cmake --build "$build" "$@"
