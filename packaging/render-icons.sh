#!/usr/bin/env bash
# Renders the PNG sizes and the Windows .ico from vtxevents.svg. The results are committed, so a
# build needs no converter; run this again only after the drawing changes.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../scripts/deps.sh"
ensure_packages librsvg2-bin imagemagick
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
    rsvg-convert -w "$size" -h "$size" "$here/vtxevents.svg" -o "$here/icons/vtxevents-$size.png"
done
# Windows shows 16 to 48 in lists and 256 in large views; -strip keeps the bytes stable.
convert "$here"/icons/vtxevents-{16,24,32,48,64,256}.png -strip "$here/vtxevents.ico"
