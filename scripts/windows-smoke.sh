#!/usr/bin/env bash
# Installs the setup program silently under Wine, in a Wine prefix of its own, and uses the
# installed editor as a user would on a private X display: it loads a list named on its command
# line, takes a typed line, saves with Ctrl+S, and loads the saved list back in a second run.
# Then uninstalls. A screenshot of each run is left in build-windows/smoke/.
#
# Usage: bash scripts/windows-smoke.sh build-windows/VTXEvents-<version>-setup.exe
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/wine.sh"
setup=$(realpath "$1")
out="$here/build-windows/smoke"
rm -rf "$out"
mkdir -p "$out"

trap 'wine_stop; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
# The display first: a Wine desktop made before it, by the setup program say, has none, and a
# window made in it fails.
wine_display
wine_prepare "$out/wineprefix"
unset WINEQT_QPA_PLATFORM   # the real Windows platform, in a real window
user_home="$WINEPREFIX/drive_c/users/$(whoami)"

fail() {
    echo "windows-smoke: $*" >&2
    exit 1
}

"$WINE" "$setup" /S /CurrentUser
installed=$(find "$user_home" -name VTXEvents.exe -path '*Programs*' -print -quit)
[ -n "$installed" ] || fail "the setup program installed no VTXEvents.exe"
folder=$(dirname "$installed")
for file in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll plugins/platforms/qwindows.dll \
            translations/qtbase_ru.qm qt.conf LICENSE.txt Uninstall.exe; do
    [ -e "$folder/$file" ] || fail "the installed folder lacks $file"
done
[ -n "$(find "$user_home" -name '*.lnk' -path '*Start Menu*' -print -quit)" ] \
    || fail "the setup program made no Start-menu entry"
echo "windows-smoke: installed in $folder"

list="$out/events.txt"
printf 'trigger=start;act-say=first;title=first;\r\n' > "$list"
list_windows="Z:${list//\//\\}"


"$WINE" "$installed" "$list_windows" &
editor=$!
id=$(wine_window Ventorix)
sleep 2
import -window root "$out/first-run.png"
# The list's own area, at the end of its text: the line typed there is what Ctrl+S saves.
eval "$(xdotool getwindowgeometry --shell "$id")"   # X, Y, WIDTH, HEIGHT
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 90)) click 1
xdotool key ctrl+End
xdotool type --delay 30 'trigger=start;act-say=second;title=second;'
xdotool key Return ctrl+s
for _ in $(seq 1 20); do
    grep -q second "$list" && break
    sleep 0.5
done
grep -q 'act-say=second' "$list" || fail "Ctrl+S did not save the typed line"
xdotool key ctrl+q 2> /dev/null || true
kill "$editor" 2> /dev/null || true
wait "$editor" 2> /dev/null || true
echo "windows-smoke: saved $(wc -l < "$list") lines"

"$WINE" "$installed" "$list_windows" &
editor=$!
wine_window Ventorix > /dev/null
sleep 2
import -window root "$out/second-run.png"
settings="$user_home/AppData/Roaming/vtxevents/VTXEvents.ini"
grep -qi 'events=.*events.txt' "$settings" || fail "the second run did not load the list back"
kill "$editor" 2> /dev/null || true
wait "$editor" 2> /dev/null || true
echo "windows-smoke: loaded back"

"$WINE" "$folder/Uninstall.exe" /S /CurrentUser
for _ in $(seq 1 20); do
    [ -e "$installed" ] || break
    sleep 0.5
done
[ ! -e "$installed" ] || fail "the uninstaller left VTXEvents.exe"
echo "windows-smoke: uninstalled; screenshots in $out"
