#!/usr/bin/env bash
# Builds the benchmarks (Release with debug information, for profiling) and runs them
# VTX_BENCH_RUNS times (3 by default), one run after the other. A run is the list and preview
# benchmarks, each repeated VTX_BENCH_REPETITIONS times (5 by default) and reported as medians,
# then the start-up, peak memory and command-line load comparisons of scripts/startup.sh (the
# load through the window's own open path and the first jump after a fresh load are among the
# list benchmarks, BM_LoadOpen and BM_FirstJump); each part prints its goals
# as ratios measured in that run. At the end a summary gives each goal's median and range over
# the runs, with the load average at the start and end of each run. Arguments go to the
# benchmark program, e.g. --benchmark_filter=Load, and leave out the start-up part.
# Exits 1 unless every goal was met in every run.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev xvfb xauth time jq strace
build=${BUILD_DIR:-$here/build-bench}
runs=${VTX_BENCH_RUNS:-3}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVTX_BUILD_TESTS=OFF \
    -DVTX_BUILD_BENCHMARKS=ON
cmake --build "$build" --parallel "$(nproc)" \
    --target vtxbench vtx_make_fixture vtx_startup_minimal vtx_startup_form vtx_startup_editor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The windows of the benchmarks keep unsaved lists in the state folder and read their settings:
# in a home of the run's own, not the user's.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.local/state
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"
load() { cut -d' ' -f1-3 /proc/loadavg; }

status=0
for run in $(seq "$runs"); do
    start_load=$(load)
    echo
    echo "=== run $run of $runs, load average $start_load"
    export VTX_GOALS_FILE=$work/goals-$run.jsonl
    : >"$VTX_GOALS_FILE"
    QT_QPA_PLATFORM=offscreen "$build/bench/vtxbench" \
        --benchmark_repetitions="${VTX_BENCH_REPETITIONS:-5}" \
        --benchmark_report_aggregates_only=true "$@" || status=1
    if [ $# -eq 0 ]; then
        bash "$here/scripts/startup.sh" "$build" || status=1
    fi
    jq -c --argjson run "$run" --arg start "$start_load" --arg finish "$(load)" \
        '. + {run: $run, load: {start: $start, finish: $finish}}' "$VTX_GOALS_FILE" >>"$work/goals.jsonl"
done

# Each goal's median and range over the runs, in the order the runs printed them.
echo
jq -r -s --argjson runs "$runs" '
    def median: sort | if length % 2 == 1 then .[length / 2 | floor]
                       else (.[length / 2 - 1] + .[length / 2]) / 2 end;
    def fmt: if . == null then "-" elif . >= 100 then round | tostring
             else . * 100 | round / 100 | tostring end;
    def spread($unit): "\(median | fmt)\($unit) (\(min | fmt)-\(max | fmt))";
    "Summary of \($runs) runs: median (min-max) over the runs, each run its median",
    (group_by(.run)[]
     | "  run \(.[0].run): load average \(.[0].load.start) at the start, \(.[0].load.finish) at the end"),
    "",
    (. as $all | reduce (.[].goal) as $g ([]; if index([$g]) then . else . + [$g] end) | .[]
     | . as $goal | $all | map(select(.goal == $goal))
     | .[0].unit as $unit | .[0].benchmark as $benchmark
     | "\($goal): \(map(.value) | spread($unit)), limit \(.[0].limit)\($unit), met in \(map(select(.met)) | length) of \(length) runs\(if length < $runs then ", missing from \($runs - length)" else "" end)",
       # The measurements, under the first goal of their benchmark.
       (select(first($all[] | select(.benchmark == $benchmark) | .goal) == $goal)
        | [.[].figures | to_entries[]] | group_by(.key)[]
        | "      \(.[0].key) \(map(.value) | spread(""))"))
' "$work/goals.jsonl"

# Every goal of every run must be there and met.
jq -e -s --argjson runs "$runs" '
    (group_by(.goal) | all(length == $runs)) and all(.met)' "$work/goals.jsonl" >/dev/null \
    || status=1
echo
[ $status -eq 0 ] && echo "Every goal met in every run." || echo "A goal was missed or a run failed."
exit $status
