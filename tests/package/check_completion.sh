#!/usr/bin/env bash
# socktool's bash completion offers the commands and the options of each.
# Usage: check_completion.sh COMPLETION_FILE
set -uo pipefail
source "$1"
status=0
complete_line() {   # EXPECTED WORDS... : completes the last word
    local expected=$1; shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _socktool
    local got="${COMPREPLY[*]}"
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$*' -> '$got', expected '$expected'" >&2
        status=1
    fi
}
complete_line "pattern" socktool pat
complete_line "check" socktool pattern ch
complete_line "render" socktool pattern r
complete_line "resample" socktool chain re
complete_line "--zoom" socktool pattern render a.hly b.png --z
complete_line "--grid" socktool pattern render a.hly b.png --g
complete_line "0 1 2 3 4 5 all" socktool pattern render a.hly b.png --layer ''
complete_line "0 1 2 3 4 5" socktool pattern export a.hly b.bmp --layer ''
complete_line "ca7 ca7-saveas 7f" socktool chain load a.json --format ''
complete_line "6 7" socktool pattern new --machine ''
complete_line "--english" socktool valves temp7.CFG --e
complete_line "render" socktool help pattern re
exit $status
