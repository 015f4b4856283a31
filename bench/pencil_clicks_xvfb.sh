#!/bin/sh
# Twenty pencil clicks on a 5000 x 5000 pattern in the editor under Xvfb,
# each timed until it shows; then undo back and compare the saved bytes.
#   bench/pencil_clicks_xvfb.sh [BUILD_DIR]   (default: build-rel beside this folder)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-rel}
exec xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb "$build/bench/bench_clicks"
