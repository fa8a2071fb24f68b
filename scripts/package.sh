#!/usr/bin/env bash
# Builds the Debian package: the build of scripts/setup.sh (in build/, or
# BUILD_DIR), then CPack's DEB generator over the project's install rules,
# which writes $BUILD_DIR/calvora_<version>_<architecture>.deb with stripped
# binaries and the dependencies dpkg-shlibdeps finds in them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

rm -f "$BUILD_DIR"/calvora_*.deb
cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake"
