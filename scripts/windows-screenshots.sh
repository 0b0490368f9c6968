#!/usr/bin/env bash
# Takes the pictures docs/windows-*.png of the Windows build under Wine, on a private X display:
# both pages, an error box, the native Load dialog and the progress of a large load. Run
# bash scripts/windows.sh first; this uses its portable folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/wine.sh"
folder=$(find "$here/build-windows" -maxdepth 1 -type d -name 'VTXEvents-*' -print -quit)
[ -n "$folder" ] || { echo "windows-screenshots: run bash scripts/windows.sh first" >&2; exit 1; }
work="$here/build-windows/screenshots"
rm -rf "$work"
mkdir -p "$work"
trap 'wine_stop; [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true' EXIT
# The display before Wine's server starts, so that every desktop of its programs has it.
wine_display
wine_prepare "$here/build-windows/wineprefix"
unset WINEQT_QPA_PLATFORM

windows_path() { echo "Z:${1//\//\\}"; }
shot() {
    sleep "${2:-1.5}"
    import -window root -crop 720x700+150+30 +repage "$here/docs/windows-$1.png"
}

events="$work/events.txt"
printf '%s\r\n' 'trigger=v-speed-kph;v-speed-kph=60;act-say=Скорость %car-model 60;title=Шестьдесят;' \
    'trigger=power;mode=in;act-launch=com.navitel;title=Навигатор;' > "$events"
"$WINE" "$folder/VTXEvents.exe" "$(windows_path "$events")" &
editor=$!
id=$(wine_window Ventorix)
shot events
eval "$(xdotool getwindowgeometry --shell "$id")"
xdotool mousemove $((X + 10)) $((Y + 95)) click 1   # the APPS page's tab
shot apps
xdotool key ctrl+o
wine_window 'Загрузить|Load|Open|Открыть' > /dev/null
shot load-dialog
xdotool key Escape
kill "$editor" 2> /dev/null || true
wait "$editor" 2> /dev/null || true

"$WINE" "$folder/VTXEvents.exe" "$(windows_path "$work/missing.txt")" &
editor=$!
wine_window Vtxevents > /dev/null
shot error
kill "$editor" 2> /dev/null || true
wait "$editor" 2> /dev/null || true

# A list large enough that its load shows its progress for a while.
large="$work/large.txt"
awk 'BEGIN { for (i = 0; i < 2000000; ++i)
                printf "trigger=start;act-say=Доброе утро, %%city;title=Утро %d;\r\n", i }' > "$large"
"$WINE" "$folder/VTXEvents.exe" "$(windows_path "$large")" &
editor=$!
wine_window Ventorix > /dev/null
shot progress 2.5
kill "$editor" 2> /dev/null || true
wait "$editor" 2> /dev/null || true
echo "windows-screenshots: docs/windows-*.png"
