/*
 * Builds, as UTF-8 strings in file order, the lines of the settings file the program writes on a
 * first start. Lines() sets the order: the version line, the fixed entries, four graph lines for
 * each metric, then the display entries. With() gives a variant with one key's line replaced or
 * removed, and HeldLines() keeps only what the document holds. Both are derived from Lines(), so a
 * change there carries through to all three.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "measurement/MetricCatalogue.h"

// The first settings file the program writes (a first start without a file, then the close), as
// UTF-8 lines in file order, and variants of it.
class FirstSettingsFile {
public:
    // The graph count follows the metric catalogue, so each metric adds four lines to the file.
    static constexpr std::size_t kGraphs = MetricCatalogue::kMetricCount;

    // Every line, the version line first.
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines = {"#V1.00.01",
                                          "ポート番号:1",
                                          "ボーレート:9600",
                                          "パリティ:0",
                                          "ストップビット:0",
                                          "データビット:8",
                                          "フロー制御:0",
                                          "被験者数:1",
                                          "被験者番号:1",
                                          "被験者名:",
                                          "被験者体重(kg):50",
                                          "被験者試技番号:1",
                                          "被験者２番号:2",
                                          "被験者２名:",
                                          "被験者２体重(kg):51",
                                          "被験者２試技番号:2",
                                          "計測回数:3",
                                          "計測パルスのエッジモード1:1",
                                          "計測パルスのエッジモード2:1",
                                          "計測パルスのエッジモード3:1",
                                          "測定タイプ:1",
                                          "測定回数:20",
                                          "測定時間(sec):10",
                                          "スタートブザーフラグ:false",
                                          "メトロノームフラグ:false",
                                          "メトロノームリズムタイプ:2",
                                          "メトロノームリズム値:1",
                                          "メトロノーム音階数:3",
                                          "メトロノーム音階(Hz)1:440",
                                          "メトロノーム音階(Hz)2:587",
                                          "メトロノーム音階(Hz)3:880",
                                          "メトロノーム音階タイプ:2",
                                          "メトロノーム継続時間数:3",
                                          "メトロノーム継続時間(ms)1:250",
                                          "メトロノーム継続時間(ms)2:500",
                                          "メトロノーム継続時間(ms)3:750",
                                          "メトロノーム継続時間タイプ:2",
                                          "グラフ数:" + std::to_string(kGraphs)};
        // Graph numbers start at 1. With kGraphs at 2, for example, the lines run グラフフラグ1 to
        // グラフレンジ下1, then the same four keys ending in 2.
        for (std::size_t k = 1; k <= kGraphs; ++k) {
            const std::string n = std::to_string(k);
            lines.insert(lines.end(),
                         {"グラフフラグ" + n + ":true", "グラフレンジタイプ" + n + ":1",
                          "グラフレンジ上" + n + ":10", "グラフレンジ下" + n + ":-10"});
        }
        lines.insert(
            lines.end(),
            {"現在値表示フラグ:true", "現在値表示フォントポイント:25", "統計情報表示フラグ:true",
             "統計情報タイプ:1", "計測値情報時の一覧表示数:8", "計測値情報時の順番タイプ:1",
             "計測値情報時のソートフラグ:false", "計測値情報時のソート項目:5",
             "統計情報表示フォントポイント:10", "フォント名称:ＭＳ Ｐゴシック"});
        return lines;
    }

    // Lines() with the line of one key replaced by line, or removed when line is empty.
    static std::vector<std::string> With(const std::string& key, const std::string& line) {
        std::vector<std::string> lines;
        for (const std::string& current : Lines()) {
            // rfind(..., 0) == 0 is a prefix test. Including the colon keeps the key グラフフラグ1 from
            // also matching グラフフラグ10. A key that matches no line leaves the list unchanged.
            if (current.rfind(key + ":", 0) == 0) {
                if (!line.empty()) {
                    lines.push_back(line);
                }
            } else {
                lines.push_back(current);
            }
        }
        return lines;
    }

    // The settings the document holds after a first start, as "saltaro-cli settings" prints
    // them: the entry lines without the keys only the file keeps.
    static std::vector<std::string> HeldLines() {
        // These keys are kept in the file but not by the document; they and the version line are
        // skipped, and the remaining lines stay in file order.
        const std::vector<std::string> fileOnly = {"フロー制御",       "被験者数",
                                                   "被験者２番号",     "被験者２名",
                                                   "被験者２体重(kg)", "被験者２試技番号"};
        std::vector<std::string> lines;
        for (const std::string& line : Lines()) {
            // The key is the text before the first colon; the version line has no colon, so its
            // whole text becomes the key, and it is dropped by its leading '#'. Lines() holds no
            // empty line, so line[0] always exists.
            const std::string key = line.substr(0, line.find(':'));
            if (line[0] == '#' ||
                std::find(fileOnly.begin(), fileOnly.end(), key) != fileOnly.end()) {
                continue;
            }
            lines.push_back(line);
        }
        return lines;
    }
};
