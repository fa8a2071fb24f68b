#!/usr/bin/env bash
# Runs a command on an X display of its own: a fresh Xvfb server on a free
# display number with the openbox window manager, both ended with the command.
# Usage: x11session.sh COMMAND [ARGUMENT...]
set -uo pipefail

for tool in Xvfb openbox xdotool xwininfo xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "x11session: $tool is missing (scripts/setup.sh installs it)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
server=""
manager=""
command=""
cleanup() {
    for process in $command $manager $server; do
        kill "$process" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# The server takes the first free display number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "x11session: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
manager=$!
# The window manager names itself on the root window once it manages windows.
managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 100); do
    managing && break
    sleep 0.1
done
if ! managing; then
    echo "x11session: openbox did not start" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi

# In the background, so that a signal ends the session at once.
"$@" &
command=$!
wait "$command"
status=$?
command=""
exit "$status"
