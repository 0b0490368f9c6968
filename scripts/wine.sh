#!/usr/bin/env bash
# Running the Windows build under Wine; sourced by the Windows scripts.
#
# Wine's ways that matter here: it hands a Windows program no QT_* variable of the environment
# unless it is written WINEQT_* (so WINEQT_QPA_PLATFORM arrives as QT_QPA_PLATFORM); Qt Test
# writes nothing to a console it does not see without QT_FORCE_STDERR_LOGGING; Debian's Wine
# does not look in /usr/share/wine/fonts, so the fonts are copied into the prefix; and every
# program pays Wine's start unless a wineserver is kept running meanwhile.
set -euo pipefail

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
# Wine, the MinGW-w64 cross compilers (posix threads, as Qt needs), NSIS, zip, Ninja, and the
# fonts and tools of the Windows checks (openbox: a window manager, so that windows take the
# focus the keys of the setup check go to).
WINDOWS_PACKAGES=(wine64 fonts-wine g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
                  binutils-mingw-w64-x86-64 nsis zip ninja-build xz-utils patch
                  xvfb xauth xdotool imagemagick openbox)

# wine_prepare PREFIX DLL_FOLDER...: a private Wine prefix, made once, and the environment that
# runs Windows programs in it with their DLLs found in the folders given.
wine_prepare() {
    local prefix=$1
    shift
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
    if [ ! -e "$prefix/system.reg" ]; then
        echo "wine.sh: making the Wine prefix $prefix"
        "$WINE" wineboot -i > /dev/null 2>&1
        "$WINESERVER" -w
    fi
    # Tahoma, without its bold face, whose glyphs Qt draws broken: bold is made from the regular.
    cp /usr/share/wine/fonts/tahoma.ttf "$prefix/drive_c/windows/Fonts/"
    rm -f "$prefix/drive_c/windows/Fonts/tahomabd.ttf"
    local dll_path="" folder
    for folder in "$@" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")" \
                  /usr/x86_64-w64-mingw32/lib; do
        dll_path+="${dll_path:+;}Z:${folder//\//\\}"
    done
    export WINEPATH=$dll_path
    export WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1
    export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'
    # One server for all the programs that follow, and Wine's own services started now, away
    # from any pipe: a service that inherits a test's output keeps ctest waiting for it.
    setsid "$WINESERVER" -p < /dev/null > /dev/null 2>&1 &
    "$WINE" cmd.exe /c exit < /dev/null > /dev/null 2>&1
}

# wine_window PATTERN: waits up to 20 s for a visible window whose name matches, gives it the
# focus where the display lets it, and prints its id; fails where none shows.
# Starts a private Xvfb on a free display and waits until it takes connections: Wine started
# before that has no display and makes no window. Sets DISPLAY and xvfb (its process).
wine_display() {
    local ready
    ready=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$ready" > /dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do
        [ -s "$ready" ] && break
        sleep 0.1
    done
    [ -s "$ready" ] || { rm -f "$ready"; echo "wine.sh: Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(cat "$ready")"
    rm -f "$ready"
}

wine_window() {
    local id=""
    for _ in $(seq 1 80); do
        id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | tail -n1) || true
        [ -n "$id" ] && break
        sleep 0.25
    done
    [ -n "$id" ] || { echo "wine.sh: no window \"$1\" showed" >&2; return 1; }
    xdotool windowactivate --sync "$id" 2> /dev/null || xdotool windowfocus "$id" 2> /dev/null || true
    echo "$id"
}

wine_stop() {
    "$WINESERVER" -k 2> /dev/null || true
}
