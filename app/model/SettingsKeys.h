/*
 * Key strings of the settings file, shared by the table rows and by anything that builds an entry
 * name. A single setting is read and written under its bare key. An indexed setting (edge modes,
 * tones, durations and the four graph keys) uses its key only as a base, and Indexed appends the
 * 1-based index. SettingsTable::Find compares keys exactly, so any change in spelling here changes
 * which file entries are found.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The keys of the settings file, spelled exactly as the file spells them. A setting is named by
// its key everywhere; indexed settings append their 1-based index in decimal ("グラフフラグ1").
struct SettingsKeys {
    // Communication
    static constexpr std::string_view kPortNumber = "ポート番号";
    static constexpr std::string_view kBaudRate = "ボーレート";
    static constexpr std::string_view kParity = "パリティ";
    static constexpr std::string_view kStopBits = "ストップビット";
    static constexpr std::string_view kDataBits = "データビット";
    static constexpr std::string_view kFlowControl = "フロー制御";

    // Subject
    static constexpr std::string_view kSubjectCount = "被験者数";
    // Subject and trial numbers are kNumber rows in the table, so the file holds them as the
    // unsigned reading of their 32 bits while the printout shows them signed.
    static constexpr std::string_view kSubjectNumber = "被験者番号";
    static constexpr std::string_view kSubjectName = "被験者名";
    // The unit in parentheses is part of the key text; an entry whose key is spelled without it,
    // or with a different unit, is a different key and reads as missing.
    static constexpr std::string_view kSubjectWeight = "被験者体重(kg)";
    static constexpr std::string_view kTrialNumber = "被験者試技番号";
    static constexpr std::string_view kSubject2Number = "被験者２番号";
    static constexpr std::string_view kSubject2Name = "被験者２名";
    static constexpr std::string_view kSubject2Weight = "被験者２体重(kg)";
    static constexpr std::string_view kSubject2TrialNumber = "被験者２試技番号";

    // Measurement pulses
    static constexpr std::string_view kPulseCount = "計測回数";
    // Indexed by pulse count in the table: entries 1 through the held pulse count are walked,
    // never more than the edge modes the settings hold.
    static constexpr std::string_view kEdgeMode = "計測パルスのエッジモード";  // indexed

    // Measurement
    static constexpr std::string_view kMeasureType = "測定タイプ";
    static constexpr std::string_view kMeasureCount = "測定回数";
    static constexpr std::string_view kMeasureTime = "測定時間(sec)";
    static constexpr std::string_view kStartBuzzerFlag = "スタートブザーフラグ";
    static constexpr std::string_view kMetronomeFlag = "メトロノームフラグ";
    static constexpr std::string_view kRhythmType = "メトロノームリズムタイプ";
    static constexpr std::string_view kRhythmValue = "メトロノームリズム値";
    static constexpr std::string_view kToneCount = "メトロノーム音階数";
    // Tone entries are counted by kToneCount and duration entries by kDurationCount, each walked
    // as its own group because their count keys differ.
    static constexpr std::string_view kTone = "メトロノーム音階(Hz)";  // indexed
    static constexpr std::string_view kToneType = "メトロノーム音階タイプ";
    static constexpr std::string_view kDurationCount = "メトロノーム継続時間数";
    static constexpr std::string_view kDuration = "メトロノーム継続時間(ms)";  // indexed
    static constexpr std::string_view kDurationType = "メトロノーム継続時間タイプ";

    // Graphs (all four indexed by the graph 1..6)
    static constexpr std::string_view kGraphCount = "グラフ数";
    // The four graph keys share kGraphCount, so they form one group walked index by index: all
    // four entries for graph 1, then all four for graph 2.
    static constexpr std::string_view kGraphFlag = "グラフフラグ";
    static constexpr std::string_view kGraphRangeType = "グラフレンジタイプ";
    static constexpr std::string_view kGraphRangeUpper = "グラフレンジ上";
    static constexpr std::string_view kGraphRangeLower = "グラフレンジ下";

    // Display
    static constexpr std::string_view kShowCurrentValues = "現在値表示フラグ";
    static constexpr std::string_view kCurrentValueFontPoint = "現在値表示フォントポイント";
    static constexpr std::string_view kShowStatistics = "統計情報表示フラグ";
    static constexpr std::string_view kStatisticsType = "統計情報タイプ";
    static constexpr std::string_view kListRowCount = "計測値情報時の一覧表示数";
    static constexpr std::string_view kListOrderType = "計測値情報時の順番タイプ";
    static constexpr std::string_view kListSortFlag = "計測値情報時のソートフラグ";
    static constexpr std::string_view kListSortItem = "計測値情報時のソート項目";
    static constexpr std::string_view kStatisticsFontPoint = "統計情報表示フォントポイント";
    static constexpr std::string_view kFontName = "フォント名称";

    // Base key followed by the index in decimal, no separator, no leading zeros.
    static std::string Indexed(std::string_view baseKey, uint32_t index) {
        // Appends ASCII digits, e.g. Indexed(kGraphFlag, 12) gives the base key followed by "12".
        // FullKey never calls this with index 0, since index 0 stands for the bare key.
        return std::string(baseKey) + std::to_string(index);
    }
};
