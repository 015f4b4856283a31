#!/usr/bin/env bash
# Checks the shipped examples: every pattern passes the editor's save checks
# (`socktool pattern check`) and every chain program reads and validates
# (`socktool chain dump`, then `chain load` of that JSON into a scratch file).
#   bash scripts/check-examples.sh [SOCKTOOL]   (default: build/bin/socktool)
set -euo pipefail
cd "$(dirname "$0")/.."
SOCKTOOL=$(realpath "${1:-${SOCKTOOL:-build/bin/socktool}}")
[ -x "$SOCKTOOL" ] || { echo "missing $SOCKTOOL" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail=0 count=0
for f in data/examples/*; do
  count=$((count + 1))
  case "${f,,}" in
    *.hly|*.cdf)
      if ! "$SOCKTOOL" pattern check "$f" >"$WORK/out" 2>&1; then
        echo "FAIL $f:"; cat "$WORK/out"; fail=1; fi ;;
    *.ca7|*.cat)
      if ! "$SOCKTOOL" chain dump "$f" >"$WORK/chain.json" 2>"$WORK/out" ||
         ! "$SOCKTOOL" chain load "$WORK/chain.json" "$WORK/again.Ca7" >>"$WORK/out" 2>&1 ||
         ! cmp -s "$f" "$WORK/again.Ca7"; then
        echo "FAIL $f:"; cat "$WORK/out"; fail=1; fi ;;
    *) echo "FAIL $f: not an example type (.hly, .cdf, .Ca7, .Cat)"; fail=1 ;;
  esac
done
[ "$count" -gt 0 ] || { echo "FAIL: no examples in data/examples" >&2; exit 1; }
[ "$fail" = 0 ] && echo "examples: $count files pass"
exit "$fail"
