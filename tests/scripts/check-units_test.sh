#!/usr/bin/env bash
# scripts/check-units on small trees: a new cycle and a long file fail, the files split before too.
#
#   check-units_test.sh PATH_TO_CHECK_UNITS
set -euo pipefail

check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with every production folder and a store that includes its table, no cycle.
make_tree() {
    local tree=$1 folder
    rm -rf "$tree"
    for folder in measurement platform device app/model app/shell control ui tools; do
        mkdir -p "$tree/$folder"
    done
    printf '#include "app/model/SettingsTable.h"\n' >"$tree/app/model/CSaltaroIniIo.cpp"
    printf '#pragma once\n' >"$tree/app/model/CSaltaroIniIo.h"
    printf '#pragma once\n' >"$tree/app/model/SettingsTable.h"
}

# expect NAME STATUS TEXT: the run on $work/tree ends with STATUS and prints a line with TEXT.
expect() {
    local name=$1 status=$2 text=$3 output actual=0
    output=$("$check" "$work/tree" 2>&1) || actual=$?
    if [[ $actual != "$status" ]] || ! grep -qF -- "$text" <<<"$output"; then
        echo "FAILED: $name (status $actual, wanted $status and \"$text\")"
        echo "$output" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
}

make_tree "$work/tree"
expect "a tree without cycles passes" 0 "check-units: no new unit cycle"

make_tree "$work/tree"
printf '#include "app/model/CSaltaroIniIo.h"\n' >"$work/tree/app/model/SettingsTable.cpp"
expect "a table that includes its store again" 1 \
    "FAIL: unit cycle app/model/CSaltaroIniIo app/model/SettingsTable"

make_tree "$work/tree"
printf '#pragma once\n#include "ui/Panel.h"\n' >"$work/tree/ui/Chart.h"
printf '#pragma once\n' >"$work/tree/ui/Panel.h"
printf '#include "Chart.h"\n' >"$work/tree/ui/Panel.cpp"  # beside the file, as tools/ writes it
expect "a header and a source of two units that include each other" 1 "FAIL: unit cycle ui/Chart ui/Panel"

make_tree "$work/tree"
printf '#include "measurement/A.h"\n' >"$work/tree/control/C.cpp"
printf '#include "device/B.h"\n' >"$work/tree/measurement/A.cpp"
printf '#include "control/C.h"\n' >"$work/tree/device/B.cpp"
touch "$work/tree/measurement/A.h" "$work/tree/device/B.h" "$work/tree/control/C.h"
expect "a cycle through three units" 1 "FAIL: unit cycle control/C device/B measurement/A"

make_tree "$work/tree"
printf '#include "app/model/CSaltaroIniIo.h"\n' >"$work/tree/app/model/SettingsKeys.cpp"
printf '#include "app/model/SettingsKeys.h"\n' >>"$work/tree/app/model/SettingsTable.cpp"
touch "$work/tree/app/model/SettingsKeys.h"
expect "a cycle closed through a third unit" 1 \
    "FAIL: unit cycle app/model/CSaltaroIniIo app/model/SettingsKeys app/model/SettingsTable"

make_tree "$work/tree"
seq 601 | sed 's/^/\/\/ /' >"$work/tree/ui/Long.cpp"
seq 600 | sed 's/^/\/\/ /' >"$work/tree/ui/Full.cpp"
expect "a file over 600 lines" 1 "FAIL: ui/Long.cpp has 601 lines"
if "$check" "$work/tree" 2>&1 | grep -q "ui/Full.cpp"; then
    echo "FAILED: a file of exactly 600 lines is reported"
    failures=$((failures + 1))
fi

# The long files were split: none of them may grow back past the limit.
for file in ui/CSaltaroQmView.cpp ui/CCommDlg.cpp measurement/CJumpResultIo.cpp \
    measurement/CTextFileQm.cpp; do
    make_tree "$work/tree"
    seq 601 | sed 's/^/\/\/ /' >"$work/tree/$file"
    expect "$file is no longer known" 1 "FAIL: $file has 601 lines"
done

exit $((failures > 0))
