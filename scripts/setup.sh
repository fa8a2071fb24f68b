#!/usr/bin/env bash
# Installs the Debian packages the build needs (when any is missing) and
# configures and builds the project in build/. Sourced by run.sh and test.sh.
set -euo pipefail

# The tools: the icon rendered at build time (rsvg-convert), the install's
# checks (desktop-file-validate, appstreamcli, man, lexgrog), the Debian
# package (dpkg-shlibdeps and file for its dependencies), and for the tests
# under a real window manager an X server, openbox and xdotool.
PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev qt6-charts-dev libqt6opengl6-dev
          libxcb1-dev poppler-utils
          librsvg2-bin desktop-file-utils appstream man-db dpkg-dev file
          xvfb xauth fonts-liberation fonts-dejavu-core
          openbox xdotool x11-utils)

missing=()
for package in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${CMAKE_EXTRA_ARGS:-}
# BUILD_TARGETS names what to build (all when empty), so that starting the
# program does not wait for the tests and the benchmark.
targets=()
for target in ${BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"
