#!/usr/bin/env bash
# Builds the libFuzzer target over the list files with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs it. Arguments go to libFuzzer; without any it runs for
# 60 seconds. The corpus grows in build-fuzz/corpus from the seeds in fuzz/corpus; a crash is
# written to build-fuzz/ as crash-<hash>, to be replayed with build-fuzz/fuzz/fuzz_listfile FILE.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" clang-14 libclang-rt-14-dev
build=${BUILD_DIR:-$here/build-fuzz}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVTX_BUILD_TESTS=OFF -DVTX_BUILD_FUZZERS=ON \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake --build "$build" --parallel "$(nproc)" --target fuzz_listfile
mkdir -p "$build/corpus"
cd "$build"
[ $# -eq 0 ] && set -- -max_total_time=60
exec "$build/fuzz/fuzz_listfile" -dict="$here/fuzz/listfile.dict" -max_len=16384 -timeout=10 \
    "$@" "$build/corpus" "$here/fuzz/corpus"
