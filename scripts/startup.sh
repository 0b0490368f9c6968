#!/usr/bin/env bash
# Start-up time and peak memory of the editor against a minimal Qt Widgets program of the same
# window size (a tab widget with its tabs on the left, one label of Cyrillic text), both on one
# private Xvfb display. Each program ends right after its first frame. Beside them, the floor the
# stated form sets: its widgets alone, as main.ui lays them out (form_ms, form_per_minimal,
# editor_per_form). The programs take turns, VTX_STARTUP_RUNS times each (40 by default, after
# three turns each to warm up), each turn beginning with the next, so that whatever else the
# machine does falls on all alike; the goal is the ratio of the editor's and the minimal
# program's median times to the first frame. The median processor times are
# shown beside them: on a busy machine both programs wait for a processor and for the X server,
# which brings the times closer together than the work they do. Memory: the median of five peak
# resident sizes each, taken in turns too, the editor with a generated 10 MiB events file in its
# list. Last, the 10 MiB list named on the editor's command line until it is drawn, in turns with
# the same editor loading it before its first frame (VTX_OPEN_RUNS times each, 10 by default).
# One more start of each under strace counts the access and stat calls that fail: a
# walk of an icon theme's folders, say, shows there as thousands.
# Expects the programs built by scripts/bench.sh, in the build folder given as the argument.
# With VTX_GOALS_FILE set, appends each goal to that file as a line of JSON, as vtxbench does.
# Exits 1 when a goal is missed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-${BUILD_DIR:-$here/build-bench}}
minimal=$build/bench/vtx_startup_minimal
editor=$build/bench/vtx_startup_editor
form=$build/bench/vtx_startup_form
runs=${VTX_STARTUP_RUNS:-40}
warmup=3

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
# A home of the run's own: the editor remembers its window and files, and keeps unsaved work,
# and nothing of the machine's user should reach the measurement.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.local/state
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"

# Sets cpu_ms to the processor time of every child so far, user and system, in milliseconds.
# Runs in this shell, as `times` in a subshell would count that subshell's children only.
children_cpu() {
    local user system um us uf sm ss sf
    times >"$work/times"
    { read -r _; read -r user system; } <"$work/times"
    read -r um us uf <<<"${user//[ms.]/ }"
    read -r sm ss sf <<<"${system//[ms.]/ }"
    cpu_ms=$(( (10#$um + 10#$sm) * 60000 + (10#$us + 10#$ss) * 1000 + 10#$uf + 10#$sf ))
}

# Microseconds from start to exit, appended to the file name_us, and the processor time in
# milliseconds to name_cpu_ms; bash's clocks need no process of their own.
run_timed() {
    local name=$1
    shift
    local before start
    children_cpu
    before=$cpu_ms
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; echo "failed: $*" >&2; exit 1; }
    echo $(( ${EPOCHREALTIME/./} - start )) >>"${name}_us"
    children_cpu
    echo $(( cpu_ms - before )) >>"${name}_cpu_ms"
}

# Peak resident set size in KiB, appended to the named file.
run_peak() {
    local out=$1
    shift
    /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/stderr" \
        || { cat "$work/stderr" >&2; echo "failed: $*" >&2; exit 1; }
    cat "$work/rss" >>"$out"
}

# Sets failed_access and failed_stat to the failed calls of one start of the command, its
# children's included.
count_failed_lookups() {
    strace -f -c -o "$work/strace" "$@" >/dev/null 2>"$work/stderr" \
        || { cat "$work/stderr" >&2; echo "failed: strace $*" >&2; exit 1; }
    # A row of the table: % time, seconds, usecs/call, calls, errors (only where some), syscall.
    read -r failed_access failed_stat < <(awk 'NF == 6 {
            if ($6 ~ /^(access|faccessat|faccessat2)$/) a += $5
            else if ($6 ~ /^(stat|lstat|fstat|newfstatat|statx)$/) s += $5
        } END { print a + 0, s + 0 }' "$work/strace")
}

median() {
    sort -n "$1" | awk '{ v[NR] = $1 }
        END { printf "%.1f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Runs the commands in turns, each turn beginning with the next, so that each comes first as
# often as the others.
take_turns() {
    local turns=$1 turn i
    shift
    local commands=("$@")
    for turn in $(seq "$turns"); do
        for i in "${!commands[@]}"; do
            ${commands[(turn + i) % ${#commands[@]}]}
        done
    done
}
time_minimal() { run_timed "$work/minimal" "$minimal"; }
time_form() { run_timed "$work/form" "$form"; }
time_editor() { run_timed "$work/editor" "$editor"; }
peak_minimal() { run_peak "$work/minimal_kib" "$minimal"; }
peak_editor() { run_peak "$work/editor_kib" "$editor" "$work/events.txt"; }

take_turns "$warmup" time_minimal time_editor time_form
rm "$work"/minimal_* "$work"/editor_* "$work"/form_*
take_turns "$runs" time_minimal time_editor time_form
count_failed_lookups "$minimal"
minimal_failed_access=$failed_access minimal_failed_stat=$failed_stat
count_failed_lookups "$editor"

"$build/bench/vtx_make_fixture" "$work/events.txt"
file_kib=$(( $(stat -c %s "$work/events.txt") / 1024 ))
take_turns 5 peak_minimal peak_editor

# The 10 MiB list named on the editor's own command line, until it is loaded and drawn, against
# the same editor loading it just before its first frame with no progress (the bare load).
time_opened() { run_timed "$work/opened" "$editor" --open "$work/events.txt"; }
time_bare() { run_timed "$work/bare" "$editor" "$work/events.txt"; }
take_turns 2 time_opened time_bare
rm "$work"/opened_* "$work"/bare_*
take_turns "${VTX_OPEN_RUNS:-10}" time_opened time_bare

jq -n -c --argjson minimal_us "$(median "$work/minimal_us")" \
    --argjson editor_us "$(median "$work/editor_us")" --argjson runs "$runs" \
    --argjson form_us "$(median "$work/form_us")" \
    --argjson form_cpu_ms "$(median "$work/form_cpu_ms")" \
    --argjson minimal_cpu_ms "$(median "$work/minimal_cpu_ms")" \
    --argjson editor_cpu_ms "$(median "$work/editor_cpu_ms")" \
    --argjson minimal_kib "$(median "$work/minimal_kib")" \
    --argjson editor_kib "$(median "$work/editor_kib")" --argjson file_kib "$file_kib" \
    --argjson editor_failed_access "$failed_access" --argjson editor_failed_stat "$failed_stat" \
    --argjson minimal_failed_access "$minimal_failed_access" \
    --argjson minimal_failed_stat "$minimal_failed_stat" \
    --argjson opened_us "$(median "$work/opened_us")" --argjson bare_us "$(median "$work/bare_us")" \
    --argjson opened_cpu_ms "$(median "$work/opened_cpu_ms")" \
    --argjson bare_cpu_ms "$(median "$work/bare_cpu_ms")" '
    {goal: "5. start-up / minimal program, in turns", benchmark: "start-up", turns: $runs,
     value: ($editor_us / $minimal_us), limit: 1.3, unit: "x",
     figures: {editor_ms: ($editor_us / 1000), minimal_ms: ($minimal_us / 1000),
               editor_cpu_ms: $editor_cpu_ms, minimal_cpu_ms: $minimal_cpu_ms,
               cpu_ratio: ($editor_cpu_ms / $minimal_cpu_ms),
               form_ms: ($form_us / 1000), form_cpu_ms: $form_cpu_ms,
               form_per_minimal: ($form_us / $minimal_us),
               editor_per_form: ($editor_us / $form_us),
               editor_failed_access: $editor_failed_access,
               editor_failed_stat: $editor_failed_stat,
               minimal_failed_access: $minimal_failed_access,
               minimal_failed_stat: $minimal_failed_stat}},
    {goal: "6. peak memory above the minimal program / the file", benchmark: "peak memory",
     value: (($editor_kib - $minimal_kib) / $file_kib), limit: 8, unit: "x",
     figures: {editor_kib: $editor_kib, minimal_kib: $minimal_kib, file_kib: $file_kib}},
    {goal: "13. 10 MiB list from the command line until drawn / loaded before the first frame",
     benchmark: "command line", value: ($opened_us / $bare_us), limit: 1.1, unit: "x",
     figures: {opened_ms: ($opened_us / 1000), bare_ms: ($bare_us / 1000),
               opened_cpu_ms: $opened_cpu_ms, bare_cpu_ms: $bare_cpu_ms}}
    | . + {met: (.value <= .limit)}' >"$work/goals.jsonl"

echo
jq -r '"\(.goal): \(.value * 100 | round / 100)x, limit \(.limit)x, \(if .met then "met" else "MISSED" end)",
    "   " + (.figures | to_entries | map("\(.key) \(.value * 10 | round / 10)") | join(", "))' \
    "$work/goals.jsonl"
[ -n "${VTX_GOALS_FILE:-}" ] && cat "$work/goals.jsonl" >>"$VTX_GOALS_FILE"
jq -e -s 'all(.met)' "$work/goals.jsonl" >/dev/null
