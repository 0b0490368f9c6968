#!/usr/bin/env bash
# Cross-builds the editor for 64-bit Windows on Debian 12, runs every suite under Wine, and makes
# the portable zip and the setup program in build-windows/.
#
# Qt for Windows is built once from Debian's own source package of the host's Qt (the same
# version, with Debian's security patches), into a cache folder that later runs reuse:
# $VTX_CACHE_DIR, else ${XDG_CACHE_HOME:-~/.cache}/vtxevents. Its source comes from Debian's
# archive through a private apt configuration in that folder; the system's apt sources are left
# as they are. Nothing is downloaded from anywhere else.
#
# Usage: bash scripts/windows.sh [--no-tests]   (no suites and no check of the setup program)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/deps.sh"
source "$here/scripts/wine.sh"
run_tests=1
[ "${1:-}" = "--no-tests" ] && run_tests=0

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
jobs=$(nproc)
out="$here/build-windows"
mkdir -p "$out"

# --- Qt for Windows, built once ------------------------------------------------------------
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)   # e.g. 6.4.2+dfsg-10
qt_upstream=${qt_version%%+*}
qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    # Only what the editor uses. Tablet events would need wintab, which the source lacks;
    # OpenGL's dynamic form stays on unless its input is "no".
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no
    -DFEATURE_zstd=OFF
    # Qt's own copies, built for Windows, rather than the host's Linux libraries.
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF
)
qt_key=$( { echo "$qt_version"; printf '%s\n' "${qt_options[@]}";
            cat "$here/cmake/mingw-w64-x86_64.cmake"; } | sha256sum | cut -c1-12)
cache=${VTX_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vtxevents}
qt="$cache/qt-$qt_version-mingw-$qt_key"

build_qt() {
    local work="$qt.work"
    rm -rf "$work" "$qt"
    mkdir -p "$work/apt/lists/partial" "$work/apt/parts" "$work/apt/cache/archives/partial"
    # Debian's source archive of the same release, known only to this private configuration.
    cat > "$work/apt/sources.list" <<'EOF'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian-security bookworm-security main
deb-src http://deb.debian.org/debian bookworm-updates main
EOF
    local apt=(-o "Dir::Etc::SourceList=$work/apt/sources.list"
               -o "Dir::Etc::SourceParts=$work/apt/parts"
               -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache")
    echo "windows.sh: fetching the source of qt6-base $qt_version from Debian's archive"
    apt-get "${apt[@]}" update
    (cd "$work" && apt-get "${apt[@]}" source --download-only "qt6-base=$qt_version")
    mkdir -p "$work/src"
    tar -xf "$work"/qt6-base_"${qt_upstream}"+dfsg.orig.tar.xz -C "$work/src"
    local src="$work/src/qtbase-everywhere-src-$qt_upstream"
    tar -xf "$work"/qt6-base_"${qt_version}".debian.tar.xz -C "$src"
    # Debian's security fixes; its other patches concern Debian's own packaging.
    local patch
    for patch in "$src"/debian/patches/cve-*; do
        [ -e "$patch" ] || continue
        echo "windows.sh: applying $(basename "$patch")"
        patch -d "$src" -p1 -s < "$patch"
    done
    # Qt's toolchain file loads this one on every later configure: it lives with the Qt.
    mkdir -p "$qt"
    cp "$here/cmake/mingw-w64-x86_64.cmake" "$qt/mingw-w64-x86_64.cmake"
    cmake -G Ninja -S "$src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$qt/mingw-w64-x86_64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt" "${qt_options[@]}"
    cmake --build "$work/build" --parallel "$jobs"
    cmake --install "$work/build"
    cp "$src"/LICENSES/LGPL-3.0-only.txt "$src"/LICENSES/GPL-3.0-only.txt "$qt/"
    touch "$qt/.complete"
    rm -rf "$work"
}
# One build of a Qt at a time: a second run waits for the first and then takes its Qt, rather than
# removing the folder the first still builds in. The lock goes with its holder, killed or not, so a
# half-built folder that a killed run left has no ".complete" and no holder, and is built again.
mkdir -p "$cache"
exec {qt_lock}> "$qt.lock"
if [ ! -e "$qt/.complete" ] && ! flock -n "$qt_lock"; then
    echo "windows.sh: another run builds Qt for Windows in $qt; waiting for it"
    flock "$qt_lock"
fi
if [ ! -e "$qt/.complete" ]; then
    start=$SECONDS
    build_qt
    echo "windows.sh: Qt for Windows built in $((SECONDS - start)) s, in $qt"
else
    echo "windows.sh: Qt for Windows from the cache, $qt"
fi
exec {qt_lock}>&-

# --- The editor and its suites ---------------------------------------------------------------
build="$out/build"
"$qt/bin/qt-cmake" -G Ninja -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DVTX_BUILD_TESTS=$([ $run_tests = 1 ] && echo ON || echo OFF) \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE"
cmake --build "$build" --parallel "$jobs"

if [ $run_tests = 1 ]; then
    wine_prepare "$out/wineprefix" "$qt/bin"
    trap wine_stop EXIT
    ctest --test-dir "$build" --output-on-failure --timeout 600
fi

# --- The portable folder, the zip and the setup program ---------------------------------------
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="VTXEvents-$version"
deploy="$out/$name"
rm -rf "$deploy"
mkdir -p "$deploy"
# Qt puts a Windows build's programs beside one another, where they find their DLLs.
cp "$(find "$build" -maxdepth 2 -name VTXEvents.exe -print -quit)" "$deploy/"
mkdir -p "$deploy/plugins/platforms" "$deploy/plugins/styles" "$deploy/translations"
cp "$qt/plugins/platforms/qwindows.dll" "$deploy/plugins/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$deploy/plugins/styles/"
# Qt's texts in Russian: Debian's translations are the same files on every system.
cp /usr/share/qt6/translations/qtbase_ru.qm "$deploy/translations/"
cat > "$deploy/qt.conf" <<'EOF'
[Paths]
Prefix=.
Plugins=plugins
Translations=translations
EOF
# The DLLs the executable and the plugins load, found where the cross build's run-time lives.
dll_dirs=("$qt/bin" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
          /usr/x86_64-w64-mingw32/lib)
add_dlls() {
    local binary=$1 dll dir
    for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
        [ -e "$deploy/$dll" ] && continue
        for dir in "${dll_dirs[@]}"; do
            if [ -e "$dir/$dll" ]; then
                cp "$dir/$dll" "$deploy/"
                add_dlls "$deploy/$dll"
                break
            fi
        done   # not found: a DLL of Windows itself
    done
}
for binary in "$deploy/VTXEvents.exe" "$deploy"/plugins/*/*.dll; do
    add_dlls "$binary"
done
find "$deploy" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded
cp "$here/LICENSE" "$deploy/LICENSE.txt"
cp "$qt/LGPL-3.0-only.txt" "$qt/GPL-3.0-only.txt" "$deploy/"
cat > "$deploy/Qt-SOURCE.txt" <<EOF
The Qt libraries in this folder (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the plugins) are
Qt $qt_upstream, used under the GNU Lesser General Public License version 3 (LGPL-3.0-only.txt,
which builds on GPL-3.0-only.txt). They were built from Debian's source package qt6-base
$qt_version, with Debian's security patches, which Debian publishes at
https://sources.debian.org/src/qt6-base/$qt_version/ and in its archive. Another build of the
same Qt version can take their place.
EOF

(cd "$out" && rm -f "$name-win64.zip" && zip -qr9 "$name-win64.zip" "$name")
# What the uninstaller removes: the files it put there, then their folders if left empty.
files="$out/uninstall-files.nsh"
( cd "$deploy"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) > "$files"
makensis -V2 -DVERSION="$version" -DSOURCE="$deploy" -DICON="$here/packaging/vtxevents.ico" \
    -DFILES="$files" -DOUTFILE="$out/$name-setup.exe" "$here/packaging/windows/setup.nsi"
echo "windows.sh: $out/$name-win64.zip, $out/$name-setup.exe"

if [ $run_tests = 1 ]; then
    bash "$here/scripts/windows-smoke.sh" "$out/$name-setup.exe"
fi
