#!/usr/bin/env bash
# Whether the editor answers while it works, measured from outside as a window manager does: the
# editor starts with the file named on a private Xvfb display, in a home of its own, and
# tools/wmping asks its window every 50 ms for the given seconds, printing the longest wait for
# an answer. With a point, wmping first clicks there, so that the focus and the cursor stand in
# a control (at 350,574 the first line of the events list).
#
#   bash scripts/answer.sh FILE [SECONDS] [X Y]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$here/build}

if [ "${1:-}" = --on-display ]; then
    shift
    file=$1 seconds=$2
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_STATE_HOME=$home/.local/state \
        XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
        "$build/src/VTXEvents" "$file" 2>/dev/null &
    editor=$!
    "$build/wmping" VTXEvents "$seconds" "${@:3}"
    kill "$editor"
    exit 0
fi

. "$here/scripts/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" xvfb xauth gcc libx11-dev libxtst-dev
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target VTXEvents -j"$(nproc)" >/dev/null
gcc -O2 -Wall -o "$build/wmping" "$here/tools/wmping.c" -lX11 -lXtst
xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash "$0" --on-display "$(realpath "$1")" "${2:-20}" "${@:3}"
