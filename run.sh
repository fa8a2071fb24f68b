#!/usr/bin/env bash
# Builds what the program needs and starts it on build/bin/Mortgage.mdb (a
# fresh file is written there only when there is none). Without a display it
# says so and writes pictures of a sample mortgage instead, then ends.
set -euo pipefail
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    BUILD_TARGETS="calvora-newdb calvora-shots" source scripts/setup.sh
    echo
    echo "No display was found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot be shown here."
    echo "Instead, pictures of the program with a sample mortgage are written to $PWD/shots:"
    # The offscreen window system's notes about what it cannot do are not for the reader.
    build/bin/calvora-shots shots 2> >(grep -v -e "This plugin does not support" -e "XDG_RUNTIME_DIR not set" >&2)
    ls -1 "$PWD"/shots/*.png
    echo
    echo "On a desktop, ./run.sh opens the window; 'build/bin/cvMortgage --help' lists its options."
    exit 0
fi

BUILD_TARGETS="cvMortgage calvora-newdb" source scripts/setup.sh
[ -e build/bin/Mortgage.mdb ] || build/bin/calvora-newdb build/bin/Mortgage.mdb
exec build/bin/cvMortgage
