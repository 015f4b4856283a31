#!/usr/bin/env bash
# Runs the libFuzzer targets of the file readers.
#
#   bash scripts/fuzz.sh [--seconds N] [--timeout S] [--jobs J] [TARGET...]
#
# Without --bin-dir it first builds them with clang into ./build-fuzz
# (-DSOCK_FUZZ=ON: AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer).
# Each target starts from seeds its own writers make, runs for N seconds
# (default 600) with at most 500 MB and S seconds per input (default 1), and
# keeps what it finds: new inputs in WORK/corpus/TARGET, crashes, leaks,
# timeouts and out-of-memory inputs in WORK/crashes/TARGET (replay one with
# `build-fuzz/fuzz/fuzz_TARGET FILE`). The picture readers get inputs up to
# 1 MB (-max_len), the size every reader must refuse or read within 1 s, so a
# slow input is a timeout like any other finding. A summary per target goes to
# WORK/summary.txt; the exit status is 1 when any target found something.
#
#   --bin-dir DIR   use the targets already built in DIR (no build)
#   --work-dir DIR  corpora, crashes and the summary (default build-fuzz/fuzz-work)
#   --jobs J        targets run side by side (default 1)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=600
timeout=1
jobs=1
bin=""
work=""
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --timeout) timeout="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --bin-dir) bin="$2"; shift 2 ;;
    --work-dir) work="$2"; shift 2 ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

if [ -z "$bin" ]; then
  build="$root/build-fuzz"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOCK_FUZZ=ON \
    -DSOCK_BUILD_TESTS=OFF -DSOCK_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  # Only the fuzz targets (and the libraries they use), not the programs.
  names=(pattern_file picture_bmp picture_jpeg undo_snapshot motif_file profile_file
         chain_file action_file valve_names pattern_json chain_json clipboard)
  [ ${#targets[@]} -gt 0 ] && names=("${targets[@]}")
  cmake --build "$build" -j"$(nproc)" --target "${names[@]/#/fuzz_}" >/dev/null
  bin="$build/fuzz"
  [ -n "$work" ] || work="$build/fuzz-work"
fi
[ -n "$work" ] || work="$bin/../fuzz-work"
mkdir -p "$work"
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$bin"/fuzz_*; do
    [ -x "$f" ] && targets+=("$(basename "$f" | sed 's/^fuzz_//')")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $bin" >&2; exit 2; }

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/cmake/lsan.supp:print_suppressions=0}"

run_one() {
  local t="$1" exe="$bin/fuzz_$1"
  local corpus="$work/corpus/$t" crashes="$work/crashes/$t" log="$work/$t.log"
  mkdir -p "$corpus" "$crashes"
  SOCK_FUZZ_SEEDS_TO="$work/seeds/$t" "$exe" >/dev/null
  local status=0 size=()
  case "$t" in
    picture_*|clipboard) size=(-max_len=1048576) ;;
  esac
  "$exe" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=500 -malloc_limit_mb=500 "${size[@]}" \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$work/seeds/$t" >"$log" 2>&1 || status=$?
  local runs cov found
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
  found=$(find "$crashes" -type f | wc -l)
  printf '%-14s %4ss  runs %-10s %-22s corpus %-5s findings %s  exit %s\n' "$t" "$seconds" "${runs:-?}" "${cov:-cov: ?}" \
    "$(find "$corpus" -type f | wc -l)" "$found" "$status" | tee -a "$work/summary.txt"
  [ "$status" -eq 0 ] && [ "$found" -eq 0 ]
}

failed=0
pids=()
for t in "${targets[@]}"; do
  [ -x "$bin/fuzz_$t" ] || { echo "no target fuzz_$t in $bin" >&2; failed=1; continue; }
  run_one "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit "$failed"
