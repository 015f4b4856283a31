#!/usr/bin/env bash
# Fresh machine to a running pattern editor: packages, build, start.
# When the build is current (no source newer than the program), it starts at once.
set -euo pipefail
cd "$(dirname "$0")/.."
prog=./build/bin/sockpaint
if [[ ! -x $prog || -n $(find CMakeLists.txt cmake common sockpaint sockchain tools data \
                              -newer "$prog" -type f -print -quit 2>/dev/null) ]]; then
    bash scripts/setup-debian.sh
    bash scripts/build.sh
fi
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
    echo "sockpaint needs a graphical display, and none is set (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
    echo "Start it from a desktop session, or without one: xvfb-run -a $0" >&2
    exit 1
fi
exec "$prog" "$@"
