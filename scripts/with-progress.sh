#!/usr/bin/env bash
# Runs a build command and, while it runs, names every 45 s the files it is
# compiling: ninja prints a file only once it is compiled, and one file can take
# minutes (JUCE's GUI module under the sanitizers), so a log would otherwise
# stay silent that long. Usage: scripts/with-progress.sh COMMAND [ARGUMENTS...]
set -euo pipefail
session="$(ps -o sid= -p $$ | tr -d ' ')"
(
    sleeper=""
    trap '[ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null; exit 0' TERM
    while :; do
        sleep 45 &
        sleeper=$!
        wait "$sleeper" || true
        # Compiler drivers of this session, through ccache or not: "... -c DIR/SOURCE.cpp ...".
        files="$(ps -o args= --sid "$session" \
            | sed -n 's/.* -c \([^ ]*\/\)\{0,1\}\([^ /]*\.\(c\|cc\|cpp\|cxx\)\)\( .*\)\{0,1\}$/\2/p' \
            | sort -u | paste -sd ' ' -)" || true
        printf '... %dm%02ds: still compiling %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "${files:-(or linking)}"
    done
) &
ticker=$!
trap 'kill "$ticker" 2>/dev/null || true' EXIT
"$@"
