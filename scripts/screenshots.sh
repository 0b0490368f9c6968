#!/usr/bin/env bash
# Takes the screenshots docs/screenshot-*.png again on a private Xvfb display.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" xvfb xauth
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVTX_BUILD_TOOLS=ON
cmake --build "$here/build" --parallel "$(nproc)" --target vtxscreenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
    "$here/build/tools/vtxscreenshots" "$here/docs"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" \
    "$here/build/tools/vtxscreenshots" "$here/docs" small
