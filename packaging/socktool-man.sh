#!/usr/bin/env bash
# Writes socktool's manual page from its own help, so the two never differ.
# Usage: socktool-man.sh SOCKTOOL OUT.1
set -euo pipefail
tool=$1
out=$2
# troff takes a leading dot or quote as a request, and a backslash as an escape.
esc() { sed -e 's/\\/\\e/g' -e 's/^\([.'"'"']\)/\\\&\1/'; }
{
    echo '.TH SOCKTOOL 1 "December 2026" "socksuite 0.1" "User Commands"'
    echo '.SH NAME'
    echo 'socktool \- command-line companion of sockpaint and sockchain'
    echo '.SH SYNOPSIS'
    echo '.nf'
    "$tool" --help | esc
    echo '.fi'
    echo '.SH COMMANDS'
    for group in pattern chain action valves; do
        # Each command: its usage line(s) (continued by indented lines), then its text.
        "$tool" help "$group" | esc | awk '
            BEGIN { state = "gap" }
            /^$/ { state = "gap"; next }
            state == "gap" { print ".TP"; print ".B " $0; state = "usage"; next }
            state == "usage" && /^ / { print ".B " $0; next }
            { state = "text"; print }'
    done
    echo '.SH SEE ALSO'
    echo '.BR sockpaint (1),'
    echo '.BR sockchain (1)'
} >"$out"
