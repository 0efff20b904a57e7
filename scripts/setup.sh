#!/bin/sh
# Installs what the build needs on Debian 12 when it is missing, then configures
# and builds. Used by run.sh and test.sh.
set -eu

PACKAGES="build-essential clang-16 mold cmake ninja-build ccache pkg-config \
  qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev \
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils libsodium-dev libssl-dev libssl3 \
  libxlsxwriter-dev libfreexl-dev libminizip-dev fonts-dejavu-core poppler-utils tango-icon-theme"

missing=""
for package in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done

if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VT_BUILD_DIR:-$ROOT/build}"
# Clang reads its precompiled headers lazily, which makes the build about
# twice as cheap as with GCC.
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE="${VT_BUILD_TYPE:-Release}"
cmake --build "$BUILD" -j "$(nproc)"
