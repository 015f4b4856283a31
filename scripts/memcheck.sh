#!/usr/bin/env bash
# Runs the picture readers (BMP, JPEG, the clipboard) under valgrind's
# memcheck: each fuzz target's seeds and a short fixed set of mutations of
# them. Any pixel a decoder leaves unset is reported where it is used, as is
# any bad read or write; the exit status is then 1 (77: no valgrind).
#
#   bash scripts/memcheck.sh [BIN_DIR]    (default build/fuzz of scripts/build.sh)
#
# SOCK_FUZZ_ROUNDS sets the number of mutations per target (default 150).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/fuzz}"
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 77; }
export QT_QPA_PLATFORM=offscreen
export SOCK_FUZZ_ROUNDS="${SOCK_FUZZ_ROUNDS:-150}"
failed=0
for t in picture_bmp picture_jpeg clipboard; do
  exe="$bin/fuzz_smoke_$t"
  [ -x "$exe" ] || { echo "no $exe: build with scripts/build.sh first" >&2; failed=1; continue; }
  if valgrind --tool=memcheck --error-exitcode=1 --track-origins=yes --quiet "$exe" >/dev/null; then
    echo "memcheck $t: clean"
  else
    echo "memcheck $t: FAILED" >&2
    failed=1
  fi
done
exit "$failed"
