#!/usr/bin/env bash
# Pictures of both editors in both languages, to check by eye: each main
# window, each of its menus and every dialog a menu or tool-bar entry opens.
#   bash scripts/screenshots.sh [OUT]   (default OUT: ./screenshots; needs ./build)
# The pictures are drawn on a real X server (Xvfb) by the window tests, which
# open every window and dialog and leave a PNG of each when SOCK_SHOTS is set.
#
#   bash scripts/screenshots.sh --docs
# makes the two small pictures of the README again instead: docs/sockpaint.png
# and docs/sockchain.png, each editor in English with an example open
# (data/examples), on Xvfb, taken with ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--docs" ]; then
  BIN=${BUILD:-build}/bin
  for p in sockpaint sockchain; do
    [ -x "$BIN/$p" ] || { echo "missing $BIN/$p: build first (bash scripts/build.sh)" >&2; exit 1; }
  done
  for t in xvfb-run import convert xdotool; do
    command -v "$t" >/dev/null || { echo "missing $t (packages xvfb, imagemagick, xdotool)" >&2; exit 1; }
  done
  # A portable copy of the editors: their settings stay in this scratch folder.
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  cp -a data/. "$WORK/"
  cp -a "$BIN/sockpaint" "$BIN/sockchain" "$WORK/"
  printf '[Langule]\nEnglangule=1\n' > "$WORK/config.ini"
  sed -i '/^English=/d; s/^\[Language\]\r\?$/&\nEnglish=1/' "$WORK/ZAraduvidi.ini"
  export WORK DOCS="$PWD/docs" QT_QPA_PLATFORM=xcb
  mkdir -p "$DOCS"
  xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    set -eu
    shot() {   # PROGRAM FILE OUT.png: the main window, once its title names FILE
      "$WORK/$1" "$WORK/examples/$2" >/dev/null 2>&1 & pid=$!
      win=
      for _ in $(seq 60); do
        win=$(xdotool search --name "${2%.*}" 2>/dev/null | head -1) && [ -n "$win" ] && break
        sleep 0.5
      done
      [ -n "$win" ] || { kill $pid; echo "$1 showed no window for $2" >&2; return 1; }
      sleep 2   # the first paint
      import -window "$win" "$WORK/shot.png"
      kill $pid; wait $pid 2>/dev/null || true
      convert "$WORK/shot.png" -resize "800x>" -strip -colors 256 "PNG8:$3"
      echo "$3"
    }
    shot sockpaint striped-sock.hly "$DOCS/sockpaint.png"
    shot sockchain plain-sock.Ca7 "$DOCS/sockchain.png"
  '
  exit 0
fi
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
