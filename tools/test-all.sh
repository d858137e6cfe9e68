#!/usr/bin/env bash
# Installs every dependency, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, with libFuzzer targets) and runs every
# test through CTest.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMVANE_TEST_BUILD:-$top/build/test}"
bash "$top/tools/install-deps.sh"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths inside the checkout are hashed relative to it, so that every clone
# of the project reuses what another clone compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$top}" CCACHE_NOHASHDIR=1
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
      -DLUMVANE_SANITIZE=ON -DLUMVANE_FUZZ=ON -DLUMVANE_TESTS=ON -DLUMVANE_BENCH=ON
cmake --build "$build"
jobs="$(nproc)"
cd "$build"
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$jobs" "$@"
