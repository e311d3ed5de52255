#!/usr/bin/env bash
# Runs a build command and, while it runs, names every 45 s the files it is
# compiling: ninja prints a file only once it is compiled, and one file can take
# minutes (JUCE's GUI module under the sanitizers), so a log would otherwise
# stay silent that long. Usage: scripts/with-progress.sh COMMAND [ARGUMENTS...]
set -euo pipefail
script=$$
(
    sleeper=""
    trap '[ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null; exit 0' TERM
    while :; do
        sleep 45 &
        sleeper=$!
        wait "$sleeper" || true
        # Compiler drivers below this script, through ccache or not: "... -c DIR/SOURCE.cpp ...".
        files="$(ps -e -o pid=,ppid=,args= | awk -v root="$script" '
                { pid[NR] = $1; parent[NR] = $2; line[NR] = $0 }
                END {
                    below[root] = 1
                    do {
                        grown = 0
                        for (i = 1; i <= NR; i++)
                            if (!(pid[i] in below) && (parent[i] in below)) { below[pid[i]] = 1; grown = 1 }
                    } while (grown)
                    for (i = 1; i <= NR; i++) if (pid[i] in below) print line[i]
                }' \
            | sed -n 's/.* -c \([^ ]*\/\)\{0,1\}\([^ /]*\.\(c\|cc\|cpp\|cxx\)\)\( .*\)\{0,1\}$/\2/p' \
            | sort -u | paste -sd ' ' -)" || true
        printf '... %dm%02ds: still compiling %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "${files:-(or linking)}"
    done
) &
ticker=$!
trap 'kill "$ticker" 2>/dev/null || true' EXIT
"$@"
