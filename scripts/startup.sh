#!/usr/bin/env bash
# Start-up time and peak memory of the editor against a minimal Qt Widgets program of the same
# window size (a tab widget with its tabs on the left, one label of Cyrillic text), both on one
# private Xvfb display in one run. Each program ends right after its first frame. Start-up:
# hyperfine's median of VTX_STARTUP_RUNS runs (30 by default). Memory: the median of five peak
# resident sizes, the editor with a generated 10 MiB events file in its list. Expects the
# programs built by scripts/bench.sh, in the build folder given as the argument.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-${BUILD_DIR:-$here/build-bench}}
minimal=$build/bench/vtx_startup_minimal
editor=$build/bench/vtx_startup_editor
runs=${VTX_STARTUP_RUNS:-30}

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

hyperfine --shell=none --warmup 3 --runs "$runs" --export-json "$work/startup.json" \
    --command-name minimal "$minimal" --command-name editor "$editor"

"$build/bench/vtx_make_fixture" "$work/events.txt"
file_kib=$(( $(stat -c %s "$work/events.txt") / 1024 ))
# The median of five peak resident set sizes, in KiB.
peak() {
    for _ in 1 2 3 4 5; do
        /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
        cat "$work/rss"
    done | sort -n | sed -n 3p
}
minimal_kib=$(peak "$minimal")
editor_kib=$(peak "$editor" "$work/events.txt")

jq -r --argjson minimal "$minimal_kib" --argjson editor "$editor_kib" --argjson file "$file_kib" '
    (.results[0].median) as $m | (.results[1].median) as $e |
    ($e / $m) as $startup | (($editor - $minimal) / $file) as $memory |
    "",
    "start-up: editor \($e * 1000 | round) ms, minimal \($m * 1000 | round) ms (medians)",
    "peak memory: editor with the file \($editor) KiB, minimal \($minimal) KiB, file \($file) KiB",
    "",
    "5. start-up / minimal program: \($startup * 100 | round / 100)x, limit 1.5x, \(if $startup <= 1.5 then "met" else "MISSED" end)",
    "6. peak memory above the minimal program: \($memory * 100 | round / 100)x the file, limit 8x, \(if $memory <= 8 then "met" else "MISSED" end)",
    (if $startup <= 1.5 and $memory <= 8 then empty else error("a goal is missed") end)
' "$work/startup.json"
