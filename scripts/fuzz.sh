#!/usr/bin/env bash
# Builds a libFuzzer target with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and
# runs it: the list files by default, the event and launcher lines with VTX_FUZZ_TARGET=eventline.
# Arguments go to libFuzzer; without any it runs for 60 seconds. The corpus grows in
# build-fuzz/corpus-<target> from the seeds in fuzz/; a crash is written to build-fuzz/ as
# crash-<hash>, to be replayed with build-fuzz/fuzz/fuzz_<target> FILE.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" clang-14 libclang-rt-14-dev
build=${BUILD_DIR:-$here/build-fuzz}
target=${VTX_FUZZ_TARGET:-listfile}
case "$target" in
# Past the longest line a list takes, so that its refusal is reached too.
listfile) seeds="$here/fuzz/corpus" max_len=20480 ;;
eventline) seeds="$here/fuzz/corpus-eventline" max_len=4096 ;;
*) echo "VTX_FUZZ_TARGET is listfile or eventline" >&2; exit 2 ;;
esac
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVTX_BUILD_TESTS=OFF -DVTX_BUILD_FUZZERS=ON \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake --build "$build" --parallel "$(nproc)" --target "fuzz_$target"
mkdir -p "$build/corpus-$target"
cd "$build"
[ $# -eq 0 ] && set -- -max_total_time=60
exec "$build/fuzz/fuzz_$target" -dict="$here/fuzz/$target.dict" -max_len=$max_len -timeout=10 \
    "$@" "$build/corpus-$target" "$seeds"
