#!/usr/bin/env bash
# scripts/check-translations on small trees: a new untranslated text, an unfinished translation,
# placeholders that differ and a Japanese literal outside the catalogue fail; a finished catalogue,
# comments and the known format files pass.
#
#   check-translations_test.sh PATH_TO_CHECK_TRANSLATIONS
set -euo pipefail

check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with every production folder, one wrapped text of the toolkit-free code, one of a Qt
# class, a comment in Japanese and a known format file, and its finished catalogue.
make_tree() {
    local tree=$1 folder
    rm -rf "$tree"
    for folder in measurement platform device app/model app/shell control ui tools; do
        mkdir -p "$tree/$folder"
    done
    cat >"$tree/measurement/Metric.h" <<'CPP'
#pragma once
#include "platform/UserText.h"
// 跳躍高 is the jump's height.
inline const char* const kTitle = USER_TEXT_NOOP("Metric", "跳躍高");
inline std::string Count(int n) { return FormatText(UserText("Metric", "%d 回"), n); }
CPP
    cat >"$tree/ui/Panel.cpp" <<'CPP'
#include "ui/Panel.h"
Panel::Panel() { setWindowTitle(tr("履歴")); label = tr("%1 件").arg(3); }
CPP
    cat >"$tree/ui/Panel.h" <<'CPP'
#pragma once
class Panel : public QWidget {
    Q_OBJECT
public:
    Panel();
};
CPP
    printf 'constexpr const char* kKey = "被験者名";\n' >"$tree/app/model/SettingsKeys.h"
    mkdir -p "$tree/resources/translations"
    catalogue "$tree" '%d jumps' '%1 items' ''
}

# catalogue TREE COUNT_TRANSLATION ITEMS_TRANSLATION EXTRA_MESSAGE_XML
catalogue() {
    cat >"$1/resources/translations/saltaroqm_en.ts" <<TS
<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>Metric</name>
    <message><source>跳躍高</source><translation>Jump height</translation></message>
    <message><source>%d 回</source><translation>$2</translation></message>
$4
</context>
<context>
    <name>Panel</name>
    <message><source>履歴</source><translation>History</translation></message>
    <message><source>%1 件</source><translation>$3</translation></message>
</context>
</TS>
TS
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
expect "a finished catalogue passes" 0 "check-translations: 4 texts, 0 faults"

make_tree "$work/tree"
printf 'inline std::string Note() { return UserText("Metric", "新しい文"); }\n' \
    >>"$work/tree/measurement/Metric.h"
expect "a new text without its English" 1 "FAIL: no finished English text for [Metric] '新しい文'"

make_tree "$work/tree"
printf 'inline const char* const kOther = USER_TEXT_NOOP("Other", "滞空時間");\n' \
    >>"$work/tree/measurement/Metric.h"
expect "a new text in a table, marked only" 1 "FAIL: no finished English text for [Other] '滞空時間'"

make_tree "$work/tree"
catalogue "$work/tree" '%d jumps' '%1 items' \
    '<message><source>新しい文</source><translation type="unfinished">A new text</translation></message>'
printf 'inline std::string Note() { return UserText("Metric", "新しい文"); }\n' \
    >>"$work/tree/measurement/Metric.h"
expect "an unfinished translation" 1 "FAIL: no finished English text for [Metric] '新しい文'"

make_tree "$work/tree"
catalogue "$work/tree" '%s jumps' '%1 items' ''
expect "a printf placeholder that changed its type" 1 "FAIL: placeholders differ in [Metric] '%d 回'"

make_tree "$work/tree"
catalogue "$work/tree" 'jumps' '%1 items' ''
expect "a printf placeholder left out" 1 "FAIL: placeholders differ in [Metric] '%d 回'"

make_tree "$work/tree"
catalogue "$work/tree" '%d jumps' 'items' ''
expect "a Qt placeholder left out" 1 "FAIL: placeholders differ in [Panel] '%1 件'"

make_tree "$work/tree"
printf 'void Warn() { Show("計測を停止してください。"); }\n' >"$work/tree/control/Warn.cpp"
expect "a Japanese literal outside the catalogue" 1 \
    "FAIL: control/Warn.cpp:1: Japanese text outside the catalogue: \"計測を停止してください。\""

make_tree "$work/tree"
printf 'constexpr const char* kTitleKey = "被験者番号";\n' >>"$work/tree/app/model/SettingsKeys.h"
expect "a format file's literals are known" 0 "known: app/model/SettingsKeys.h: every literal"

if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
fi
