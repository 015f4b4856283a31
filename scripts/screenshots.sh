#!/usr/bin/env bash
# Pictures of both editors in both languages, to check by eye: each main
# window, each of its menus and every dialog a menu or tool-bar entry opens.
#   bash scripts/screenshots.sh [OUT]   (default OUT: ./screenshots; needs ./build)
# The pictures are drawn on a real X server (Xvfb) by the window tests, which
# open every window and dialog and leave a PNG of each when SOCK_SHOTS is set.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=$(realpath -m "${1:-screenshots}")
BIN=${BUILD:-build}/tests
mkdir -p "$OUT"
for t in test_pattern_shell test_chain_editor; do
  [ -x "$BIN/$t" ] || { echo "missing $BIN/$t: build first (bash scripts/build.sh)" >&2; exit 1; }
done
export SOCK_SHOTS="$OUT" SOCK_TEST_DATA="$PWD/data" QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1600x1000x24" "$BIN/test_pattern_shell" \
  --gtest_filter='Translation.EveryDialog*:Translation.ShippedFile*' >/dev/null
xvfb-run -a -s "-screen 0 1600x1000x24" "$BIN/test_chain_editor" \
  --gtest_filter='*EveryDialog*:*ShippedTranslationFile*' >/dev/null
ls "$OUT"/*.png | wc -l | xargs echo "pictures in $OUT:"
