#!/usr/bin/env bash
# Starts each editor on a virtual X server (the desktop platform, where Qt
# opens its session-bus connection through libdbus), quits it through its own
# menu or key and checks that it ends with status 0. In a sanitizer build a
# leak report at exit turns that status into a failure, so this shows that
# the suppressions built into the programs hold when they are run by hand.
# Usage: check_clean_exit.sh BIN_DIR   (exit 77: no Xvfb or xdotool, skipped)
set -u
bin=${1:?usage: check_clean_exit.sh BIN_DIR}
command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 || { echo "no xvfb-run or xdotool"; exit 77; }
if [ -z "${SOCK_CLEAN_EXIT_INNER:-}" ]; then
    exec env SOCK_CLEAN_EXIT_INNER=1 xvfb-run -a -s '-screen 0 1600x1000x24' bash "$0" "$@"
fi
# As a user starts them: the options compiled into the programs, a desktop platform.
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS QT_QPA_PLATFORM
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
failed=0
for prog in sockpaint sockchain; do
    "$bin/$prog" >"$work/$prog.log" 2>&1 &
    pid=$!
    wid=
    for _ in $(seq 1 600); do
        wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
        [ -n "$wid" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$wid" ]; then
        echo "$prog: no window"; cat "$work/$prog.log"
        kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
        failed=1; continue
    fi
    sleep 1
    xdotool windowfocus --sync "$wid"
    case $prog in
        sockpaint) xdotool key --clearmodifiers alt+f; sleep 0.5; xdotool key x ;;   # 文件(&F) / 退出(&X)
        sockchain) xdotool key --clearmodifiers ctrl+q ;;
    esac
    for _ in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "$prog: still running after its quit command"
        kill "$pid"; wait "$pid" 2>/dev/null
        failed=1; continue
    fi
    wait "$pid"
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "$prog: exit status $status"; cat "$work/$prog.log"
        failed=1
    else
        echo "$prog: exit status 0"
    fi
done
exit $failed
