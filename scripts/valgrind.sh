#!/usr/bin/env bash
# Runs the window and list tests under valgrind memcheck. Any memcheck error or definite leak
# fails the run; the leaks of Qt's and the fonts' own caches are suppressed in
# tests/valgrind.supp. Builds as scripts/test.sh does, in build/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" valgrind
build=${BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Code that PCRE2 compiles at run time is opaque to memcheck and floods it with false reports.
export QT_ENABLE_REGEXP_JIT=0

memcheck() {
    echo "== valgrind: $*"
    valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --show-leak-kinds=definite --errors-for-leak-kinds=definite \
        --suppressions="$here/tests/valgrind.supp" --num-callers=40 "$@"
}

# Runs the suite's rows but those whose names hold one of the patterns after it.
memcheck_rows_but() {
    local suite=$1 rows=() patterns=()
    shift
    for pattern in "$@"; do patterns+=(-e "$pattern"); done
    mapfile -t rows < <("$suite" -datatags 2>/dev/null | grep -v "${patterns[@]}" \
        | sed -E 's/^[^ ]+ ([^ ]+)( (.*))?$/\1:\3/; s/:$//')
    memcheck "$suite" "${rows[@]}"
}

status=0
for test in tst_pages tst_hints tst_keys tst_session tst_listdocument; do
    memcheck "$build/tests/$test" || status=1
done
# Every row but those that spend their time in Qt's text document and layout, some fifty times
# slower under memcheck (the load of 35 MB with its progress, the files of 256 MiB and of 2 Mi
# lines), the file rewritten while it is read, whose two threads memcheck runs one at a time, and
# the saves of 16 MB killed part-way.
memcheck_rows_but "$build/tests/tst_files" 'longLoadShowsProgress' || status=1
memcheck_rows_but "$build/tests/tst_listfailures" '256 MiB' 'as many as a list takes' \
    'fileRewrittenWhileReadRefused' 'inPlaceSaveKilled' || status=1
exit $status
