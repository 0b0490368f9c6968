#!/usr/bin/env bash
# Installs the setup program silently under Wine, in a Wine prefix of its own, and uses the
# installed editor as a user would on a private X display: it loads a list named on its command
# line, takes a typed line, saves with Ctrl+S, and loads the saved list back in a second run.
# Then, with the editor running: a silent upgrade in the other language, which must stop before
# it writes anything; the same upgrade through its pages, where the close question shows, is
# answered Retry once the editor is closed; a silent uninstall, which must remove nothing; then
# the uninstall. The Start-menu entries and the registry are checked after each step.
# Screenshots of the runs and of the setup's pages are left in build-windows/smoke/.
#
# Usage: bash scripts/windows-smoke.sh build-windows/VTXEvents-<version>-setup.exe
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/wine.sh"
setup=$(realpath "$1")
out="$here/build-windows/smoke"
rm -rf "$out"
mkdir -p "$out"

trap 'wine_stop; kill "${window_manager:-}" 2>/dev/null || true; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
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

# A window manager, so that the setup's windows take the keys sent to them.
openbox > /dev/null 2>&1 &
window_manager=$!

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VTXEvents'
reg_value() {
    "$WINE" reg query "$1" /v "$2" 2> /dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { print $3 }'
}
key_exists() {
    "$WINE" reg query "$1" > /dev/null 2>&1
}
# The Start-menu entries, one a line, by name.
entries() {
    find "$user_home" -path '*Start Menu*' -name 'Ventorix*.lnk' -printf '%f\n' | sort
}
expect_entries() {
    local now
    now=$(entries)
    [ "$now" = "$1" ] || fail "$2: the Start-menu entries are \"$now\", not \"$1\""
}
# Nothing of the setup's own outside its Apps and features entry.
expect_no_own_key() {
    ! key_exists 'HKCU\Software\vtxevents' || fail "$1: the setup left HKCU\\Software\\vtxevents"
}
start_editor() {
    "$WINE" "$installed" "$@" &
    editor=$!
    wine_window Ventorix > /dev/null
}
stop_editor() {
    kill "$editor" 2> /dev/null || true
    wait "$editor" 2> /dev/null || true
    # Until its mutex is gone with it.
    sleep 1
}
shot() {
    sleep "${2:-1}"
    import -window root "$out/$1.png"
}

"$WINE" "$setup" /S /CurrentUser /Language=1033
installed=$(find "$user_home" -name VTXEvents.exe -path '*Programs*' -print -quit)
[ -n "$installed" ] || fail "the setup program installed no VTXEvents.exe"
folder=$(dirname "$installed")
for file in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll plugins/platforms/qwindows.dll \
            translations/qtbase_ru.qm qt.conf LICENSE.txt Uninstall.exe; do
    [ -e "$folder/$file" ] || fail "the installed folder lacks $file"
done
expect_entries "Ventorix Event Editor.lnk" "the install"
size=$(reg_value "$uninstall_key" EstimatedSize)
[ -n "$size" ] && [ $((size)) -gt 1000 ] || fail "the Apps and features entry shows no size ($size)"
[ "$(reg_value "$uninstall_key" Language)" = 1033 ] || fail "the install's language is not kept"
expect_no_own_key "the install"
echo "windows-smoke: installed in $folder, $((size)) KB"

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
# Save As opens Windows' own dialog in the list's folder, with its name, whatever the working
# folder is.
xdotool key ctrl+shift+s
wine_window 'Сохранить|Save' > /dev/null
shot save-as-dialog 2
xdotool key Escape
settings="$user_home/AppData/Roaming/vtxevents/VTXEvents.ini"
grep -qi 'events=.*events.txt' "$settings" || fail "the second run did not load the list back"
kill "$editor" 2> /dev/null || true
wait "$editor" 2> /dev/null || true
echo "windows-smoke: loaded back"

# --- An upgrade while the editor runs -------------------------------------------------------
# A file the upgrade would write tells whether it wrote anything.
printf 'marked\r\n' >> "$folder/LICENSE.txt"
start_editor
status=0
"$WINE" "$setup" /S /CurrentUser /Language=1049 || status=$?
[ "$status" = 2 ] || fail "a silent upgrade with the editor running ended with $status, not 2"
grep -q marked "$folder/LICENSE.txt" || fail "the upgrade stopped by the running editor wrote files"
expect_entries "Ventorix Event Editor.lnk" "the stopped upgrade"
kill -0 "$editor" 2> /dev/null || fail "the stopped upgrade ended the editor"
echo "windows-smoke: a silent upgrade waits for the running editor and changes nothing"

# Through its pages, in Russian: welcome, licence, for whom, folder, then the close question.
"$WINE" "$setup" /Language=1049 &
setup_run=$!
wine_window 'Ventorix Event Editor' > /dev/null
shot setup-welcome
xdotool key Return   # Далее
sleep 1
xdotool key Return   # Принимаю
shot setup-mode
xdotool key Return   # Далее
sleep 1
xdotool key Return   # Установить
shot setup-editor-running 2
grep -q marked "$folder/LICENSE.txt" || fail "the upgrade wrote files before the editor was closed"
stop_editor
xdotool key Return   # Повтор
shot setup-finish 3
xdotool key Return   # Готово, with «Запустить» checked
wait "$setup_run" || fail "the upgrade through its pages failed"
wine_window 'Ventorix Редактор' > /dev/null || fail "the finish page did not start the editor"
shot started-by-setup
# The editor of this prefix only: other Wine programs of the machine are none of this check's.
for pid in $(pgrep -f 'Programs.VTXEvents.VTXEvents\.exe'); do
    tr '\0' '\n' < "/proc/$pid/environ" 2> /dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" \
        && kill "$pid"
done
editor=""
stop_editor
cmp -s "$folder/LICENSE.txt" "$here/LICENSE" \
    || fail "the upgrade after Retry did not write the files"
expect_entries "Ventorix Редактор Событий.lnk" "the upgrade in Russian"
[ "$(reg_value "$uninstall_key" Language)" = 1049 ] || fail "the upgrade's language is not kept"
expect_no_own_key "the upgrade"
echo "windows-smoke: the upgrade after Retry replaced the files; one Start-menu entry, in Russian"

# --- An uninstall while the editor runs -----------------------------------------------------
start_editor
status=0
# In place (_?=), so that its result is its own rather than that of the copy it starts.
in_place="C:${folder#"$WINEPREFIX/drive_c"}"
"$WINE" "$folder/Uninstall.exe" /S "_?=${in_place//\//\\}" || status=$?
[ "$status" = 2 ] || fail "an uninstall with the editor running ended with $status, not 2"
[ -e "$installed" ] && [ -e "$folder/Qt6Core.dll" ] && [ -e "$folder/Uninstall.exe" ] \
    || fail "the uninstall stopped by the running editor removed files"
key_exists "$uninstall_key" || fail "the uninstall stopped by the running editor removed its entry"
expect_entries "Ventorix Редактор Событий.lnk" "the stopped uninstall"
stop_editor
echo "windows-smoke: an uninstall waits for the running editor and removes nothing"

"$WINE" "$folder/Uninstall.exe" /S
for _ in $(seq 1 20); do
    [ -e "$installed" ] || break
    sleep 0.5
done
[ ! -e "$installed" ] || fail "the uninstaller left VTXEvents.exe"
[ ! -e "$folder" ] || fail "the uninstaller left $(find "$folder" | head -5)"
expect_entries "" "the uninstall"
for _ in $(seq 1 20); do
    key_exists "$uninstall_key" || break
    sleep 0.5
done
! key_exists "$uninstall_key" || fail "the uninstaller left its Apps and features entry"
expect_no_own_key "the uninstall"
echo "windows-smoke: uninstalled; screenshots in $out"
