#!/usr/bin/env bash
# Installs every build, test and run-time dependency from Debian's packages.
# Safe to run again: apt skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  clang-14 libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools qt6-multimedia-dev
  libqt6opengl6-dev libgl-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs
  libcurl4-openssl-dev
  libsodium-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev ffmpeg
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-dejavu-core
  xvfb xauth x11-utils imagemagick xdotool
  libvips-tools libvips-dev
  libimage-exiftool-perl
  python3 python3-pyftpdlib python3-dbusmock dbus-daemon
  cups cups-bsd cups-client printer-driver-cups-pdf poppler-utils
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
