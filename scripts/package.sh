#!/usr/bin/env bash
# Builds the editor in Release and makes its Debian package with CPack.
# Usage: bash scripts/package.sh [build folder]   (default: build-package/)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$here/build-package}")
source "$here/scripts/deps.sh"
# dpkg-shlibdeps (from dpkg-dev) and file work out which Debian packages the executable needs.
ensure_packages "${BUILD_PACKAGES[@]}" dpkg-dev file
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVTX_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)" --target VTXEvents
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build"
