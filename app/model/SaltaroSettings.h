#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "measurement/MetricCatalogue.h"

// Every setting the document holds, one value each, named after its key in SettingsKeys. The
// member initialisers are what the document holds after a first start without a settings file,
// and what a new file holds (SettingsTable writes them), except that a new file has the start
// buzzer and the metronome on while the document holds both off after every start. Indexed
// settings live in fixed arrays: setting n (1-based) is element n - 1.
struct SaltaroSettings {
    static constexpr std::size_t kMaxPulses = 12;
    static constexpr std::size_t kMaxTones = 3;
    static constexpr std::size_t kMaxDurations = 3;
    static constexpr std::size_t kMaxGraphs = MetricCatalogue::kMetricCount;  // one per metric
    static constexpr std::size_t kFirstGraphCount = 6;  // the graphs of the first settings files

    static constexpr uint8_t kMeasureByCount = 1;  // 測定タイプ
    static constexpr uint8_t kMeasureByTime = 2;
    static constexpr uint8_t kRhythmBpm = 1;  // メトロノームリズムタイプ
    static constexpr uint8_t kRhythmHz = 2;
    static constexpr uint8_t kRangeAutoScale = 1;  // グラフレンジタイプ
    static constexpr uint8_t kRangeUnit = 2;       // fixed 0 to 1
    static constexpr uint8_t kRangeManual = 3;
    static constexpr uint8_t kListStatistics = 1;  // 統計情報タイプ
    static constexpr uint8_t kListMeasured = 2;
    static constexpr uint8_t kOrderAscending = 1;  // 計測値情報時の順番タイプ
    static constexpr uint8_t kOrderDescending = 2;

    // Communication
    uint8_t portNumber = 1;    // ポート番号
    uint32_t baudRate = 9600;  // ボーレート
    uint8_t parity = 0;        // パリティ
    uint8_t stopBits = 0;      // ストップビット
    uint8_t dataBits = 8;      // データビット

    // Subject
    int32_t subjectNumber = 1;    // 被験者番号
    std::string subjectName;      // 被験者名 (UTF-8)
    float subjectWeight = 50.0f;  // 被験者体重(kg)
    int32_t trialNumber = 1;      // 被験者試技番号

    // Measurement pulses. pulseCount is held as read, even above 12; loops over pulses run over
    // PulsesHeld() only.
    uint8_t pulseCount = 3;                                                         // 計測回数
    std::array<uint8_t, kMaxPulses> edgeModes{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // エッジモードn

    // Measurement
    uint8_t measureType = kMeasureByCount;  // 測定タイプ
    uint32_t measureCount = 20;             // 測定回数
    uint32_t measureTime = 10;              // 測定時間(sec)
    bool startBuzzerFlag = false;           // スタートブザーフラグ
    bool metronomeFlag = false;             // メトロノームフラグ
    uint8_t rhythmType = kRhythmHz;         // メトロノームリズムタイプ
    uint32_t rhythmValue = 1;               // メトロノームリズム値
    uint8_t toneCount = 3;                  // メトロノーム音階数 (at most 3)
    std::array<uint32_t, kMaxTones> tones{440, 587, 880};  // メトロノーム音階(Hz)n
    uint8_t toneType = 2;                                  // メトロノーム音階タイプ
    uint8_t durationCount = 3;  // メトロノーム継続時間数 (at most 3)
    std::array<uint32_t, kMaxDurations> durations{250, 500, 750};  // メトロノーム継続時間(ms)n
    uint8_t durationType = 2;  // メトロノーム継続時間タイプ

    // Graphs, in metric order (MetricCatalogue). The manual limits are in display units; the
    // effective range is not persisted.
    uint8_t graphCount = kMaxGraphs;                                               // グラフ数
    std::array<bool, kMaxGraphs> graphFlags = MetricCatalogue::EveryMetric(true);  // グラフフラグk
    std::array<uint8_t, kMaxGraphs> graphRangeTypes =
        MetricCatalogue::EveryMetric<uint8_t>(1);  // グラフレンジタイプk
    std::array<float, kMaxGraphs> graphRangeUppers =
        MetricCatalogue::EveryMetric(10.0f);  // グラフレンジ上k
    std::array<float, kMaxGraphs> graphRangeLowers =
        MetricCatalogue::EveryMetric(-10.0f);  // グラフレンジ下k
    std::array<float, kMaxGraphs> effectiveUppers = MetricCatalogue::EveryMetric(1.0f);
    std::array<float, kMaxGraphs> effectiveLowers = MetricCatalogue::EveryMetric(-1.0f);

    // Display
    bool showCurrentValues = true;             // 現在値表示フラグ
    int32_t currentValueFontPoint = 25;        // 現在値表示フォントポイント
    bool showStatistics = true;                // 統計情報表示フラグ
    uint8_t statisticsType = kListStatistics;  // 統計情報タイプ
    uint8_t listRowCount = 8;                  // 計測値情報時の一覧表示数
    uint8_t listOrderType = kOrderAscending;   // 計測値情報時の順番タイプ
    bool listSortFlag = false;                 // 計測値情報時のソートフラグ
    uint8_t listSortItem = 5;          // 計測値情報時のソート項目 (metric index + 1)
    int32_t statisticsFontPoint = 10;  // 統計情報表示フォントポイント
    std::string fontName = "ＭＳ Ｐゴシック";  // フォント名称 (UTF-8)

    // Number of pulses that loops run over: 計測回数, but never more than the 12 edge modes held.
    std::size_t PulsesHeld() const { return pulseCount < kMaxPulses ? pulseCount : kMaxPulses; }

    // Sets the effective range of graph index (0-based) from its range type: auto-scale start
    // (1, -1), fixed (1, 0) or the manual limits. Any other type writes nothing and gives false.
    bool ApplyRangeType(std::size_t graphIndex);
};
