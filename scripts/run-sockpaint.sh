#!/usr/bin/env bash
# Fresh machine to a running pattern editor: packages, build, start.
# When the build is current (no source, data file or guide page newer than the
# last build this script made), it starts at once.
set -euo pipefail
cd "$(dirname "$0")/.."
prog=./build/bin/sockpaint
stamp=./build/.run-sockpaint-built
if [[ ! -x $prog || ! -e $stamp || -n $(find CMakeLists.txt cmake common sockpaint sockchain tools data docs/guide \
                                            -newer "$stamp" -type f -print -quit 2>/dev/null) ]]; then
    bash scripts/setup-debian.sh
    bash scripts/build.sh
    touch "$stamp"
fi
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
    echo "sockpaint needs a graphical display, and none is set (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
    echo "Start it from a desktop session, or without one: xvfb-run -a $0" >&2
    exit 1
fi
exec "$prog" "$@"
