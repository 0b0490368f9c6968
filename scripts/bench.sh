#!/usr/bin/env bash
# Builds the benchmarks (Release with debug information, for profiling) and runs them: the list
# and preview benchmarks, each repeated (VTX_BENCH_REPETITIONS, 5 by default) and reported as
# medians, then the start-up and peak memory comparison of scripts/startup.sh. Each part prints
# its goals as ratios measured in that one run. Arguments go to the benchmark program, e.g.
# --benchmark_filter=Load. Exits 1 when a goal is missed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev hyperfine xvfb xauth time jq
build=${BUILD_DIR:-$here/build-bench}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVTX_BUILD_TESTS=OFF \
    -DVTX_BUILD_BENCHMARKS=ON
cmake --build "$build" --parallel "$(nproc)" \
    --target vtxbench vtx_make_fixture vtx_startup_minimal vtx_startup_editor

status=0
QT_QPA_PLATFORM=offscreen "$build/bench/vtxbench" \
    --benchmark_repetitions="${VTX_BENCH_REPETITIONS:-5}" --benchmark_report_aggregates_only=true \
    "$@" || status=1
[ $# -gt 0 ] && exit $status
bash "$here/scripts/startup.sh" "$build" || status=1
exit $status
